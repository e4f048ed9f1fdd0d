#pragma once
// The glyph matrix and centring offset of an adornment glyph (a kenten mark, a ruby glyph): the
// glyph is turned in vertical text and centred in its cell as the text's own glyphs are.

#include "TERecords.h"

#include <cstdint>

namespace TE {
class IFont;
class IFontInstance;
}  // namespace TE

// What the centring reads of the adornment font: its bounding box at unit size and the glyph's
// advances in the horizontal and vertical instances (an absent instance has none).
struct MarkGlyphFontMetrics {
    TE::Rect unitBounds;
    bool hasHorizontal = false;
    bool hasVertical = false;
    double horizontalAdvance = 0.0;
    double verticalAdvance = 0.0;
};

// M leaves as the identity, turned by -90 degrees in vertical text; with a glyph (not 0xFFFFFFFF)
// the offset centres it at the size and scales.
void ComputeMarkGlyphMatrix(TE::IFont* font, TE::IFontInstance* horizontal, TE::IFontInstance* vertical,
                            double size, double horizontalScale, double verticalScale, bool verticalText,
                            uint32_t glyph, TE::Matrix* M, double offset[2]);
void ComputeMarkGlyphMatrix(const MarkGlyphFontMetrics& font, double size, double horizontalScale,
                            double verticalScale, bool verticalText, uint32_t glyph, TE::Matrix* M,
                            double offset[2]);
