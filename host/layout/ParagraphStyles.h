#pragma once
// The host's paragraph styles and tab-stop attributes as the right-indent tab conversion reads
// them (IParagraphStyles.h).

#include "IParagraphStyles.h"
#include "text/Story.h"

namespace host {

// The class of a story's runs of paragraph styles (their attributes answer the style's index).
inline constexpr VXClassID kParagraphStyleRunClass = 0x7E0311;
inline constexpr VXClassID kTabStopAttributeBoss = kTabStopAttributeClass;
inline constexpr VXImplementationID kHostTabStopAttributeImpl = 0x7D040A;
inline constexpr VXImplementationID kHostParagraphStyleTableImpl = 0x7D040B;
inline constexpr VXImplementationID kHostStoryParagraphsImpl = 0x7D040C;
inline constexpr VXImplementationID kHostStoryWaxDataImpl = 0x7D040D;

// A new tab-stop attribute (class 6953) holding the stops, with one reference.
IVXUnknown* NewTabStopAttribute(const TabStopTable& stops);
// The index a run of paragraph styles names; -1 for none.
int32_t StyleIndexOf(IVXUnknown* runAttribute);
IVXUnknown* NewStyleIndex(int32_t index);
// How often a story's wax data was switched into update mode.
int WaxUpdateModeCount();

}  // namespace host
