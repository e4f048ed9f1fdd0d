#include "composer/RunMetrics.h"

#include "TEInterfaces.h"

void RunMetrics::FromFont(RunMetrics* out, TE::IDrawingStyle* style, bool japaneseExtents) {
    *out = RunMetrics();
    if (!style) return;
    out->Field(1) = style->GetLeading();
    TE::IFont* font = style->GetFont();
    if (!font) return;
    const double p = style->GetPointSize();
    out->Field(2) = font->GetMetricAtSizeA(p);   // ascent
    out->Field(3) = font->GetMetricAtSizeC(p);   // cap height
    TE::Rect bounds;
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
