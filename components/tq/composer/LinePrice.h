#pragma once
// The scale of line prices. Real demerits stay far below the sentinels, and each sentinel ranks
// above the next: an impossible line above a rejected one above one after a prohibited break.

namespace LinePrice {
// A line that cannot be set, or a node that no later line may start from.
inline constexpr double kImpossible = 9.99e99;
// A line the policies take only when nothing else is left (a hyphen too close to the start, a
// hyphen beyond the consecutive-hyphen limit that another break avoids).
inline constexpr double kRejected = 9.99e8;
// A line that starts after a break inside no-break text.
inline constexpr double kProhibitedStart = 9.99e6;
// A hyphenation switch that is on; a last line that holds nothing.
inline constexpr double kSwitchOn = 99900.0;
// A line that starts after a right-indent tab (U+0008).
inline constexpr double kAfterRightIndentTab = 10000.0;
// A hyphen beyond the consecutive-hyphen limit on a line that cannot end elsewhere.
inline constexpr double kUnavoidableHyphenLimit = 9990.0;
// Below this two widths are one (1/2048 pt).
inline constexpr double kWidthTolerance = 0.000488;
}  // namespace LinePrice
