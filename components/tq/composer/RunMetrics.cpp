/*
 * Reads the heights of a style's font at its point size into one record, and folds the record of a
 * later text part into an earlier one.
 */
#include "composer/RunMetrics.h"

#include "TEInterfaces.h"

#include <algorithm>

void RunMetrics::FromFont(RunMetrics* out, TE::IDrawingStyle* style, bool japaneseExtents) {
    *out = RunMetrics();
    // Without a style the record stays all zero; without a font it holds just the leading.
    if (!style) return;
    out->Field(1) = style->GetLeading();
    TE::IFont* font = style->GetFont();
    if (!font) return;
    const double p = style->GetPointSize();
    out->Field(2) = font->GetMetricAtSizeA(p);   // ascent
    out->Field(3) = font->GetMetricAtSizeC(p);   // cap height
    TE::Rect bounds;
    // The top edge is negated, so a top of -0.88 at 10 points gives 8.8.
    out->Field(4) = -p * font->GetBounds(bounds).top;  // em-box height
    out->Field(5) = font->GetMetricAtSizeD(p);   // x-height
    if (japaneseExtents) {
        double a = 0.0;
        double b = 0.0;
        font->GetMetricPairAtSize(p, false, &a, &b);  // the em box's, not the ideographic face's
        out->Field(8) = b;
        out->Field(9) = a;
    }
    out->Field(10) = font->GetMetricAtSizeB(p);  // descent
}

void RunMetrics::MergeGroupPart(const RunMetrics& later) {
    const bool laterTaller = later.Field(4) > Field(4);
    // Chosen before the loop, which raises field 4 and overwrites field 7. A tie keeps this
    // record's shift.
    const double shift = laterTaller ? later.Field(7) : Field(7);
    for (int k = 1; k <= 10; ++k) {
        if (k == 6) continue;
        if (k == 8) Field(8) = std::min(Field(8), later.Field(8));
        else Field(k) = std::max(Field(k), later.Field(k));
    }
    Field(7) = shift;
}
