#pragma once
// Ruby drawn with a wax run: a composer makes one ruby data object per segment of a ruby group
// (a run of ruby characters set one way, or an upright group of half-width characters in
// vertical ruby) and hangs it on the wax run that holds the group's start, under the ruby
// adornment class.
//
// Ruby data is made with CreateObject (kWaxRubyDataClass, IID_IWAXRUBYDATA). Besides its own
// interface it answers IID_IWAXRUN (its origin from the wax run's, its vertical flag and its
// width), IID_IWAXGLYPHDATA (the ruby glyphs with their pen positions and spacings, the glyph
// matrix and offset of the run and of each glyph) and IID_IWAXDRAWINGATTRIBUTES (the ruby's
// font matrix and paints); it is handed to the wax run through IID_IADORNMENTDATA.

#include "IVXUnknown.h"
#include "VXReal.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IWaxRun;

inline constexpr VXInterfaceID IID_IWAXRUBYDATA = 7019;   // 0x1B6B
inline constexpr VXClassID kWaxRubyDataClass = 7152;      // 0x1BF0
inline constexpr VXClassID kRubyAdornmentClass = 692;     // 0x2B4

class IWaxRubyData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUBYDATA;

    // The wax run the ruby is drawn with (not counted: the run holds the ruby data).
    virtual void SetWaxRun(IWaxRun* run) = 0;
    virtual IWaxRun* GetWaxRun() const = 0;
    // Code points of the whole ruby text of the group.
    virtual void SetCharacterCount(std::int32_t count) = 0;
    virtual std::int32_t GetCharacterCount() const = 0;
    // The ruby font: a family id of the document's font-family list, the size in points and the
    // style name.
    virtual void SetFont(std::uint32_t family, VXReal size, const VXString& style) = 0;
    virtual std::uint32_t GetFontFamily() const = 0;
    virtual VXReal GetFontSize() const = 0;
    virtual VXString GetFontStyle() const = 0;
    // The segment's extent across its own direction: one ruby em box's height at the ruby's
    // vertical size.
    virtual void SetLength(VXReal length) = 0;
    virtual VXReal GetLength() const = 0;
    // How the ruby was fitted to its base (the fitting stage in the low bits; 0x10000 no
    // overhang was allowed, 0x20000 the base took no spacing).
    virtual void SetResultFlags(std::uint32_t flags) = 0;
    virtual std::uint32_t GetResultFlags() const = 0;

protected:
    ~IWaxRubyData() = default;
};
