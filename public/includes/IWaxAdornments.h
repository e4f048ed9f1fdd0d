#pragma once
// What a composer hangs on a wax line's first run for the host to draw with the line: paragraph
// rules (rule data under the adornment class of its side), and the request's and parcels'
// answers that place a rule across the frame area at its height.
//
// A composer makes rule data with CreateObject (kWaxRuleDataClass, IID_IWAXRULEDATA), takes the
// 32-bit value of an adornment object of the side's class (IID_IADORNMENTVALUE) and hands the
// run the data's IID_IADORNMENTDATA interface.

#include "IVXUnknown.h"
#include "VXGeometry.h"
#include "VXReal.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

inline constexpr VXInterfaceID IID_IADORNMENTVALUE = 603;   // 0x25B
inline constexpr VXInterfaceID IID_IADORNMENTDATA = 605;    // 0x25D
inline constexpr VXInterfaceID IID_IWAXRULEDATA = 7016;     // 0x1B68
inline constexpr VXInterfaceID IID_IREQUESTPARCELS = 637;   // 0x27D
inline constexpr VXInterfaceID IID_IPARCELTILES = 516;      // 0x204

inline constexpr VXClassID kWaxRuleDataClass = 7150;        // 0x1BEE
inline constexpr VXClassID kRuleAboveAdornmentClass = 0x287;
inline constexpr VXClassID kRuleBelowAdornmentClass = 0x28B;

// An adornment object asked only for the 32-bit value a run keeps beside the adornment.
class IAdornmentValue : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IADORNMENTVALUE;
    virtual std::uint32_t GetValue() const = 0;

protected:
    ~IAdornmentValue() = default;
};

// The data of one adornment, as a run keeps it.
class IAdornmentData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IADORNMENTDATA;

protected:
    ~IAdornmentData() = default;
};

// A paragraph rule above or below a line. Each stroke is followed by its geometry; a rule drawn
// per segment receives one pair per segment.
class IWaxRuleData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRULEDATA;

    // From the first run's frame to the line's.
    virtual void SetMatrix(const VXMatrix& matrix) = 0;
    virtual VXMatrix GetMatrix() const = 0;
    // The rule's stroke: side, paint (swatch, colour 0xRRGGBBAA, tint in percent), weight,
    // stroke value (type in the low half, the on switch above it) and the gap paint.
    virtual void Stroke(bool16 above, std::uint32_t swatch, VXReal colour, VXReal weight,
                        std::uint16_t tint, std::uint64_t stroke, std::uint32_t gapSwatch,
                        VXReal gapColour, std::uint16_t gapTint) = 0;
    // Where the last stroke goes: from (x, y) in the line's frame, `length` along the line.
    virtual void SetGeometry(VXReal x, VXReal y, VXReal length) = 0;

protected:
    ~IWaxRuleData() = default;
};

// Asked of the request: the parcel key of the lines when the paragraph has none, and the parcels.
class IRequestParcels : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IREQUESTPARCELS;
    virtual std::uint32_t GetDefaultParcelKey() const = 0;
    // The parcel of the key (a reference for the caller; null for none).
    virtual IVXUnknown* QueryParcel(std::uint32_t key) = 0;

protected:
    ~IRequestParcels() = default;
};

// One text tile of a band: the stretch of it where text may stand.
struct VXTextTile {
    VXReal left = 0.0;
    VXReal right = 0.0;
};

// A parcel's text tiles: the band from y down `height` deep, cut by the text wraps into tiles
// at least `minimumWidth` wide.
class IParcelTiles : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARCELTILES;
    // Writes at most `capacity` tiles from the left and answers how many the band has.
    virtual std::int32_t GetTextTiles(VXReal y, VXReal height, VXReal minimumWidth, std::int32_t a,
                                      std::int32_t b, std::int32_t linePosition, VXTextTile* tiles,
                                      std::int32_t capacity) = 0;

protected:
    ~IParcelTiles() = default;
};
