/*
 * Adapts what a warichu note is composed from: styles and characters pass through two filters that
 * hand back whatever they need not change, and a separate function resolves the alignment of the
 * small lines.
 */
#include "node/WarichuFilters.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"

TE::IDrawingStyle* WarichuScale::FilterStyle(TE::IDrawingStyle* style) {
    if (!style) return style;
    TE::IWarichuStyle* warichu = style->GetWarichuStyle();
    if (!warichu || !warichu->IsWarichu()) return style;
    const double scale = warichu->GetWarichuScale();
    // A scale of 0 or less (or NaN) would give sizes of 0 and infinite metrics: keep the size.
    if (!(scale > 0.0)) return style;
    // The changes go to a clone, so the style passed in keeps its own size: at a scale of 0.5 a 12
    // point style yields a 6 point clone.
    TE::IDrawingStyle* clone = style->Clone();
    if (!clone) return style;
    clone->SetPointSize(scale * style->GetPointSize());
    if (!clone->IsAutoLeading()) clone->SetLeading(scale * clone->GetLeading());
    return clone;
}

uint32_t WarichuuTabFilter::FilterChar(uint32_t, uint32_t codePoint) {
    constexpr uint32_t kBell = 0x0007;
    constexpr uint32_t kRightIndentTab = 0x0008;
    constexpr uint32_t kTab = 0x0009;
    constexpr uint32_t kZeroWidthNoBreakSpace = 0xFEFF;
    constexpr uint32_t kIdeographicSpace = 0x3000;
    if (codePoint == kBell) return kZeroWidthNoBreakSpace;
    if (codePoint == kRightIndentTab || codePoint == kTab) return kIdeographicSpace;
    return codePoint;
}

uint32_t MapWarichuAlignment(uint32_t alignment, bool textEndsHere, bool horizontal, uint32_t pageSide) {
    constexpr uint32_t kJustified = 3;
    switch (alignment) {
        case 4:
            return textEndsHere ? 0 : kJustified;
        case 5:
            return textEndsHere ? 1 : kJustified;
        case 6:
            return textEndsHere ? 2 : kJustified;
        case 7:
        case 8:
            // The page side matters only where the text ends in a horizontal paragraph: on side 0,
            // 7 gives 2 and 8 gives 0; on any other side it is the reverse.
            if (!horizontal || !textEndsHere) return alignment;
            if (pageSide == 0) return alignment == 7 ? 2 : 0;
            return alignment == 7 ? 0 : 2;
        default:
            return alignment;
    }
}
