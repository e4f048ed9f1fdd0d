/*
 * Builds the matrix that turns an adornment glyph for vertical text and the offset that centres it
 * in its cell. The first overload reads the bounding box and advances from the font objects into a
 * plain metrics record. The second does the arithmetic on that record alone and leaves the final
 * centring to ComputeGlyphCentringOffset.
 */
#include "japanese/MarkGlyphMatrix.h"

#include "TEFont.h"
#include "japanese/CJKGlyphMetrics.h"

#include <algorithm>

namespace {
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
}

void ComputeMarkGlyphMatrix(TE::IFont* font, TE::IFontInstance* horizontal, TE::IFontInstance* vertical,
                            double size, double horizontalScale, double verticalScale, bool verticalText,
                            uint32_t glyph, TE::Matrix* M, double offset[2]) {
    MarkGlyphFontMetrics metrics;
    if (glyph != kNoGlyph) {
        if (font) font->GetBounds(metrics.unitBounds);
        metrics.hasHorizontal = horizontal != nullptr;
        metrics.hasVertical = vertical != nullptr;
        if (horizontal) metrics.horizontalAdvance = horizontal->GetGlyphWidth(glyph);
        // In horizontal text the vertical advance stays 0 even when a vertical instance exists.
        if (vertical && verticalText) metrics.verticalAdvance = vertical->GetGlyphWidth(glyph);
    }
    ComputeMarkGlyphMatrix(metrics, size, horizontalScale, verticalScale, verticalText, glyph, M, offset);
}

void ComputeMarkGlyphMatrix(const MarkGlyphFontMetrics& font, double size, double horizontalScale,
                            double verticalScale, bool verticalText, uint32_t glyph, TE::Matrix* M,
                            double offset[2]) {
    if (!M || !offset) return;
    // Vertical text turns the glyph a quarter clockwise: (cos, sin, -sin, cos) of -90 degrees.
    *M = verticalText ? TE::Matrix{{0.0, -1.0, 1.0, 0.0, 0.0, 0.0}} : TE::Matrix{};
    // M is already set here, but offset is left untouched, so a caller passing no glyph keeps its
    // own offset values.
    if (glyph == kNoGlyph) return;
    const double sx = horizontalScale * size, sy = verticalScale * size;
    const TE::Rect& unit = font.unitBounds;
    // In vertical text the cell's edges across the line come from the box's top and bottom.
    const double a = verticalText ? sx * unit.top : 0.0;
    const double b = verticalText ? sx * unit.bottom : 0.0;
    // Sorting each pair of edges keeps the box ordered whichever sign the font uses: unit edges
    // 0.9 and -0.1 at size 10 and scale 1 become -1 and 9.
    const TE::Rect bounds{std::min(unit.top * sy, unit.bottom * sy), std::min(unit.left * sx, unit.right * sx),
                          std::max(unit.top * sy, unit.bottom * sy), std::max(unit.left * sx, unit.right * sx)};
    // Without the font instances there is nothing to centre by.
    if (!font.hasHorizontal || (verticalText && !font.hasVertical)) {
        offset[0] = offset[1] = 0.0;
        return;
    }
    ComputeGlyphCentringOffset(font.horizontalAdvance, font.verticalAdvance, verticalText, *M, bounds, a, b, offset,
                               nullptr, nullptr);
}
