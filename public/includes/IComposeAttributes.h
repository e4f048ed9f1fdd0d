#pragma once
// The few attribute interfaces that the compose request's users read of the attribute object in
// force at a position (the drawing style the compose scanner hands out).

#include "IBulletNumbering.h"
#include "IVXUnknown.h"
#include "VXString.h"
#include "WideString.h"
#include "VXComposeIDs.h"

#include <cstdint>

// Bullets and numbering of a paragraph.
class IBulletNumberAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBULLETNUMBERATTRIBUTES;
    // 0 none, 1 bullets, 2 numbering.
    virtual int32_t GetBulletNumberType() const = 0;
    // Alignment of the bullet and of the number in their room: 0 start, 1 centre, 2 end.
    virtual int32_t GetBulletAlignment() const = 0;
    virtual int32_t GetNumberAlignment() const = 0;
    // The character style of the bullet (kind 1) or of the number (any other kind); id 0: none.
    virtual VXCharStyleRecord GetCharStyle(int32_t kind) const = 0;
    // How the bullet is given: 0 not at all, 1 as a character, 2 as a glyph of the bullet font.
    virtual int32_t GetBulletRepresentation() const = 0;
    // The bullet font: its family id in the document's font list (0: the text's own font), its
    // style name and its value list (design-axis values, 16.16 fixed). GetBulletFontValues
    // answers the count and, with a buffer, copies at most `capacity` values.
    virtual uint32_t GetBulletFontFamily() const = 0;
    virtual VXString GetBulletFontStyleName() const = 0;
    virtual int32_t GetBulletFontValues(uint32_t* buffer, int32_t capacity) const = 0;
    // The bullet's character, or its glyph id in the bullet font.
    virtual uint32_t GetBulletValue() const = 0;

protected:
    ~IBulletNumberAttributes() = default;
};

// The utilities that keep bullet and number texts up to date.
class IBulletNumberUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBULLETNUMBERUTILS;
    // Renumbers the numbered paragraph at pos and those that follow it in its list.
    virtual void UpdateNumbering(IVXUnknown* composeScanner, int32_t pos, int32_t flags) = 0;
    // Brings the bullet or number text of the paragraph at pos up to date.
    virtual void UpdateBulletText(IVXUnknown* composeScanner, int32_t pos, int32_t flags) = 0;
    // The bullet or number text of the paragraph at pos.
    virtual WideString GetBulletNumberText(IVXUnknown* composeScanner, int32_t pos, int32_t a, int32_t b) = 0;

protected:
    ~IBulletNumberUtils() = default;
};
