/*
 * Makes up for a missing width feature by measuring the character's glyph in the style's font and
 * scaling it to a fixed fraction of the em.
 */
#include "japanese/WidthFeatureScale.h"

#include "TEDrawingStyle.h"
#include "TEFont.h"

#include <cmath>

namespace {
constexpr uint32_t Tag(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(c) << 8) |
           static_cast<uint32_t>(d);
}
}  // namespace

double GetWidthFeatureScale(uint32_t codePoint, TE::IDrawingStyle* style, uint32_t tag) {
    double fraction = 0.0;
    if (tag == Tag('h', 'w', 'i', 'd')) fraction = 0.5;
    else if (tag == Tag('t', 'w', 'i', 'd')) fraction = 1.0 / 3.0;
    else if (tag == Tag('q', 'w', 'i', 'd')) fraction = 0.25;
    if (fraction == 0.0 || !style) return 1.0;
    TE::IFontInstance* instance = style->GetFontInstance(false);
    if (!instance) return 1.0;
    const double advance = instance->GetGlyphWidth(instance->GetGlyphForChar(codePoint));
    // Written as a negation so that NaN fails as well.
    if (!(advance > 0.0) || !std::isfinite(advance)) return 1.0;
    // For 'hwid' with an em of 12 and an advance of 8, this is 6 / 8 = 0.75.
    return style->GetEmSize(false) * fraction / advance;
}
