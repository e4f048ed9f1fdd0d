// The run metrics of a layout: one RunMetrics record and horizontal scale per run, by the offset
// after each of its characters, and the em-box and line-extent values of Japanese text.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "composer/TQGlobals.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <algorithm>

using namespace tq_layout;

// Walks the runs in text order and stores each run's metrics under the offset after its last
// character, so runs of 3 and 2 characters are filed at 3 and 5. Text that is not Japanese takes
// its record straight from the font; Japanese text is measured, or given the grid height, and then
// scaled. Along the way the layout's em-box end and largest line extent are gathered, and the
// shared maximum in the globals is raised but not reset here. Empty runs and runs without a style
// get no record.
void TQ_GlyphLayout::BuildRunMetrics(std::vector<TextRun>& runs) {
    fRunMetrics.Clear();
    fEmBoxEnd = fIcfBoxEnd = 0.0;
    fMaxLineExtent = -1.0;
    TQ_Globals* g = fGlobals;
    const bool japanese = fJapanese != 0;

    // The layout grid's line height, when the paragraph is set on a grid.
    const bool grid = g && g->fGridValue > 0 && !g->fGridOn;
    double gridHeight = 0.0;
    if (grid) {
        const double lines = g->fGridValue;
        if (g->fTextOption3) {
            const double r = fVertical ? g->fLineFactorVertical : g->fLineFactorHorizontal;
            // The gap counts only between lines. Two lines with factor 1, size 12 and gap 4 give
            // 24 + 4 = 28, and a single line gets no gap.
            gridHeight = lines * r * g->fJapaneseOption8 + (lines - 1) * g->fJapaneseOption10;
        } else {
            gridHeight = lines * g->fParcelMeasure;
        }
    }

    int32_t end = 0;
    double largestEmBox = 0.0;
    bool rememberedVertical = fVertical != 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        TextRun& run = runs[r];
        if (run.fCharCount <= 0) continue;
        end += run.fCharCount;
        TE::IDrawingStyle* style = run.fStyle;
        if (!style) continue;
        const double size = style->GetPointSize();
        const double hscale = style->GetHorizontalScale();
        TE::IFont* font = style->GetFont();
        RunMetrics m;
        if (!japanese) {
            RunMetrics::FromFont(&m, style, false);
        } else if (font) {
            const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0 && !fInTateChuYoko;
            const double emW = font->GetEmOffsetRatio() * size;
            m.Field(7) = emW;
            if (grid && !fInTateChuYoko) {
                const double extent = font->GetEmExtentAtSize(size, vertical);
                // With alignment 3 a grid taller than the run gives the midpoint: extent 10 and
                // grid height 20 store 15. Otherwise the grid height is stored unchanged.
                m.Field(1) = g->fGridAlignment == 3 && gridHeight > extent ? (extent + gridHeight) * 0.5 : gridHeight;
                for (int k = 2; k <= 5; ++k) m.Field(k) = gridHeight;
                fMaxLineExtent = std::max(fMaxLineExtent, gridHeight);
            } else {
                m.Field(1) = style->GetLeading();
                m.Field(2) = font->GetMetricAtSizeA(size) + emW;
                m.Field(3) = font->GetMetricAtSizeC(size) + emW;
                m.Field(5) = font->GetMetricAtSizeD(size) + emW;
                m.Field(10) = font->GetMetricAtSizeB(size) + emW;
                m.Field(4) = font->GetEmExtentAtSize(size, vertical);
                TE::Rect bounds;
                font->GetBounds(bounds);
                TE::Matrix matrix;
                style->GetFontMatrix(matrix);
                fMaxLineExtent = std::max(fMaxLineExtent, (bounds.bottom - bounds.top) * matrix[3]);
            }
            double a = 0.0, b = 0.0;
            font->GetMetricPairAtSize(size, vertical, &a, &b);
            m.Field(8) = b;
            m.Field(9) = a;

            const double e0 = style->GetEmBoxStart(vertical, true), e1 = style->GetEmBoxEnd(vertical, true);
            // Both ends come from the same run, the one with the largest em box, so they stay a
            // matching pair. On a tie the earlier run keeps its place.
            if (r == 0 || e1 - e0 > largestEmBox) {
                fEmBoxEnd = e1;
                fIcfBoxEnd = style->GetIcfBoxEnd(vertical, true);
                largestEmBox = e1 - e0;
            }

            if (fInTateChuYoko) {
                const double scale = style->GetVerticalScale();
                for (double& v : m.v) v *= scale;
            } else if (!grid) {
                TE::IGridRelatedStyle* gridFacet = style->GetGridRelatedStyle();
                bool orientation = vertical;
                if (gridFacet && gridFacet->UsesScaledMetrics()) {
                    bool allSpaces = true;
                    const int32_t first = end - run.fCharCount;
                    for (int32_t k = first; allSpaces && k < end && k < fText.CodePointCount(); ++k)
                        allSpaces = fText[k] <= 0x20;
                    // A run of spaces whose direction differs from the layout's takes over the
                    // orientation of the run before, or the layout's own at the start, so that
                    // spaces alone do not switch the scale in use.
                    if (!g->fTextOption5 && vertical != (fVertical != 0) && allSpaces) orientation = rememberedVertical;
                    const double scale = orientation ? style->GetHorizontalScale() : style->GetVerticalScale();
                    for (double& v : m.v) v *= scale;
                    // Explicit leading must not be scaled, so the multiplication is undone: 20 at
                    // scale 0.5 became 10 and returns to 20. A zero scale is left out to avoid
                    // dividing by zero.
                    if (!style->IsAutoLeading() && scale != 0.0) m.Field(1) /= scale;
                }
                rememberedVertical = orientation;
            }
            // This has to follow the scaling, so that the maximum compares final values.
            if (!fInDropCap && !fInTateChuYoko) g->fRunMetricsMaximum = std::max(g->fRunMetricsMaximum, m.Field(4));
        }
        fRunMetrics.Set(end, m, hscale);
    }
}
