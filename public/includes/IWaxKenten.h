#pragma once
// Kenten (emphasis marks) as a composer hangs them on a wax run for the host to draw: kenten data
// is a boss that is itself run-like (IID_IWAXRUN for its origin and vertical flag, IID_IWAXGLYPHDATA
// for one mark entry per glyph of the adorned run and the marks' glyph transform,
// IID_IWAXDRAWINGATTRIBUTES for their matrix and paints) and answers IID_IWAXKENTENDATA for the
// rest. A composer makes it with CreateObject (kWaxKentenDataClass, IID_IWAXKENTENDATA), takes the
// 32-bit value of an adornment object of kKentenAdornmentClass (IID_IADORNMENTVALUE) and hands the
// run its IID_IADORNMENTDATA interface under kKentenAdornmentClass. A run carries at most one.

#include "IVXUnknown.h"
#include "VXReal.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IDataBase;
class IHostFont;
class IWaxRun;

inline constexpr VXInterfaceID IID_IWAXKENTENDATA = 7018;  // 0x1B6A
inline constexpr VXClassID kWaxKentenDataClass = 7151;      // 0x1BEF
inline constexpr VXClassID kKentenAdornmentClass = 689;     // 0x2B1

class IWaxKentenData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXKENTENDATA;

    // The kenten kind over `count` characters of the run from `start`.
    virtual void SetKenten(std::int32_t kind, std::int32_t start, std::int32_t count) = 0;
    // A further stretch of the run receives marks: `count` more characters.
    virtual void AddCharacters(std::int32_t count) = 0;
    // The mark font: family id of the document's font-family list, size in points, style name.
    virtual void SetFont(std::uint32_t family, VXReal size, const VXString& style) = 0;
    // The mark font found in the database's font families (counted; null when there is none).
    virtual IHostFont* QueryFont(IDataBase* database) = 0;
    // The wax run the marks adorn (not counted: the run owns its adornments).
    virtual void SetWaxRun(IWaxRun* run) = 0;
    // The marks' extent across the line.
    virtual void SetMarkLength(VXReal length) = 0;

protected:
    ~IWaxKentenData() = default;
};
