#pragma once
// The few attribute interfaces that the compose request's users read of the attribute object in
// force at a position (the drawing style the compose scanner hands out).

#include "IVXUnknown.h"
#include "VXComposeIDs.h"

#include <cstdint>

// Bullets and numbering of a paragraph.
class IBulletNumberAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBULLETNUMBERATTRIBUTES;
    // 0 none, 1 bullets, 2 numbering.
    virtual int32_t GetBulletNumberType() const = 0;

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

protected:
    ~IBulletNumberUtils() = default;
};
