#pragma once
// Attribute overrides: attributes that apply themselves (562) to an attribute object, as a host
// hands them to a preview of a line with some attributes changed.

#include "IBulletNumbering.h"
#include "VXClassIDs.h"

#include <string>

namespace host::attributes {

// The classes of the overrides in an AttributeBossList.
inline constexpr VXClassID kPointSizeOverrideClass = 0x7E0801;
inline constexpr VXClassID kFontOverrideClass = 0x7E0802;
inline constexpr VXClassID kTrackingOverrideClass = 0x7E0803;
inline constexpr VXClassID kHorizontalScaleOverrideClass = 0x7E0804;

// Adds the override a setting names to the list: "size=18" (points), "font=Family" or
// "font=Family/Style", "tracking=0.05" (em), "hscale=1.2". False, with nothing added, for a
// setting it does not know or a value that is not a finite number (a size or scale must be
// above 0).
bool AddOverride(AttributeBossList& list, const std::string& setting);

}  // namespace host::attributes
