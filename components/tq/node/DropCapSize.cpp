/*
 * Finds the scale at which a drop cap's characters fill the lines they span, and where their
 * baseline then falls. The characters' height per point comes from the drop style, while the
 * reference size, leading and font metrics come from the text that follows. Grid or leading gives
 * the line span and from it a target height, which divided by the height per point gives the size.
 * The target must be complete before that division, and the descender fit afterwards may still
 * change both size and baseline.
 */
#include "node/DropCapSize.h"

#include "TEComposerKind.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "composer/TQGlobals.h"

#include <cmath>

namespace {

// The style's point size, times its scale across the line when its grid facet scales metrics.
double ScaledSize(TE::IDrawingStyle* style, bool vertical) {
    TE::IGridRelatedStyle* grid = style->GetGridRelatedStyle();
    const double k = grid && grid->UsesScaledMetrics()
                         ? (vertical ? style->GetHorizontalScale() : style->GetVerticalScale())
                         : 1.0;
    return style->GetPointSize() * k;
}

// A lead that exceeds a multiple of the grid's parcel measure by less than this share of it
// stays at that multiple.
constexpr double kGridLeadSlack = 0.99;

}  // namespace

double RoundUpToWhole(double x) { return x > 0.0 ? std::ceil(x) : std::trunc(x); }

DropCapSize ComputeDropCapSize(const TQ_Globals& settings, const DropCapShape& shape,
                               const DropCapCapHeights& capHeights, TE::IDrawingStyle* dropStyle,
                               TE::IDrawingStyle* followingStyle, bool dropVertical, bool followingVertical) {
    DropCapSize out;
    // Without a style or a way to measure heights, the caller gets the default result.
    if (!dropStyle || !capHeights) return out;
    const double lines = shape.lineCount;
    const bool japanese = settings.fComposerKind == TE::kJapaneseComposer;

    TE::IGridRelatedStyle* grid = dropStyle->GetGridRelatedStyle();
    const double dropSize = ScaledSize(dropStyle, dropVertical);
    const double yScale = grid && grid->GetGridMode() != 0 ? settings.fParcelYScale : 1.0;

    double above = 0.0, below = 0.0;
    capHeights(dropStyle, 1.0, dropVertical, &above, &below);
    const double h = above + below;  // height of the characters per point

    // The reference: the text after the drop cap, whose lines the drop cap spans.
    TE::IDrawingStyle* refStyle = dropStyle;
    // When no differing style follows, the drop cap's own style serves as the reference.
    double refSize = dropSize, refInk = h * dropSize;
    if (followingStyle && !followingStyle->Equals(dropStyle)) {
        refStyle = followingStyle;
        refSize = ScaledSize(followingStyle, followingVertical);
        double c = 0.0, d = 0.0;
        // The drop cap's characters are measured at the following text's size, giving the height
        // they would have without enlargement.
        capHeights(dropStyle, refSize, followingVertical, &c, &d);
        refInk = c + d;
        out.sizeDiffers = refSize != dropSize;
    }
    out.referenceSize = refSize + (settings.fTextOption3 ? settings.fJapaneseOption9 : 0.0);
    TE::IFont* refFont = refStyle->GetFont();
    TE::IGridRelatedStyle* refGrid = refStyle->GetGridRelatedStyle();

    const double lead = refGrid && refGrid->UsesScaledMetrics() && refStyle->IsAutoLeading()
                            ? refStyle->GetAutoLeading() * refSize
                            : refStyle->GetLeading();
    const double inkHeight = refSize * h;

    // Line span, the height to reach and the last line's baseline below the first's.
    double span = 0.0, target = 0.0, baselineOffset = 0.0;
    // A count of zero or less leaves both grid branches and takes the span from the leading.
    const auto gridCells = static_cast<int16_t>(settings.fGridValue);
    if (gridCells > 0 && !settings.fGridOn && settings.fTextOption3) {
        const double gap = (gridCells - 1) * settings.fJapaneseOption10;
        span = settings.fLineFactorHorizontal * settings.fJapaneseOption8 * gridCells + gap;
        target = (lines - 1.0) * gap + lines * span;
        baselineOffset = (lines - 1.0) * (gap + span);
    } else if (gridCells > 0 && !settings.fGridOn) {
        span = gridCells * settings.fParcelMeasure;
        target = lines * span;
        baselineOffset = (lines - 1.0) * span;
    } else {
        span = lead;
        if (grid && grid->GetGridMode() != 0 && !grid->GetGridSwitch()) {
            const double p = settings.GetParcelMeasure(settings.fParcelKey);
            // Rounds the leading up to whole parcel measures, with a little slack. For a measure
            // of 10, a leading of 20.05 stays at 20 and one of 20.2 becomes 30. Without a positive
            // leading the span is one measure.
            if (p > 0.0) span = lead <= 0.0 ? p : std::floor(lead / p + kGridLeadSlack) * p;
        }
        // The first line adds only its character height, the others a full span: three lines with
        // a span of 12 and a height of 7 reach 31.
        target = (lines - 1.0) * span + inkHeight;
        baselineOffset = yScale != 0.0 ? (lines - 1.0) * span / yScale : (lines - 1.0) * span;
    }

    RunMetrics& m = out.metrics;
    if (refFont) {
        m.Field(1) = lead;
        m.Field(2) = refFont->GetMetricAtSizeA(refSize);
        m.Field(10) = refFont->GetMetricAtSizeB(refSize);
        m.Field(3) = refFont->GetMetricAtSizeC(refSize);
        m.Field(5) = refFont->GetMetricAtSizeD(refSize);
        m.Field(4) = refFont->GetEmExtentAtSize(refSize, followingVertical);
        m.Field(7) = 0.0;
        if (japanese) {
            const double shift = refFont->GetEmOffsetRatio() * refSize;
            // The baseline-related fields all move by the same em offset, so their distances from
            // each other stay as they were.
            for (int k : {2, 3, 5, 10}) m.Field(k) += shift;
            m.Field(7) = shift;
            double x = 0.0, y = 0.0;
            refFont->GetMetricPairAtSize(refSize, followingVertical, &x, &y);
            m.Field(8) = y;
            m.Field(9) = x;
        }
    } else {
        m.Field(1) = lead;
    }

    // A drop style larger than the text grows the height by the same share.
    if (dropSize != refSize && refSize != 0.0) {
        // The share applies to a height built from the leading even when the grid set another
        // span. A 12 point drop style over 10 point text adds 20 percent of it.
        const double base = span == lead ? target : (lines - 1.0) * lead + inkHeight;
        target += (dropSize / refSize - 1.0) * base;
    }

    // The size at which the characters reach the target; without a height (or a size) there is
    // none, and the drop cap keeps its own.
    const double keptSize = yScale * dropSize;
    // This also guarantees that the divisions by height, drop size and kept size below have a
    // nonzero divisor.
    const bool measurable =
        h != 0.0 && std::isfinite(h) && std::isfinite(target) && std::isfinite(keptSize) && keptSize != 0.0;
    // A target of 31 and a height of 0.7 per point give a size of about 44.3.
    double size = measurable ? target / h : (std::isfinite(keptSize) ? keptSize : 0.0);
    out.lineOffset = baselineOffset;
    // Lifts the baseline by the part of the measured height that lies below it at the new size.
    baselineOffset -= size * below;

    if (measurable && (shape.options & kDropCapFitDescenders) && shape.inkBottom > shape.inkTop &&
        shape.inkRight > shape.inkLeft && !shape.startsWithTCY && refFont) {
        const double depth = shape.inkBottom / dropSize;  // below the baseline per point
        const double descent = refFont->GetMetricAtSizeB(refSize);
        // Only descenders reaching deeper than the reference font's descent shrink the drop cap.
        // With depth 0.3, height 0.7, descent 2 and target 31, the size falls to 33 and the
        // baseline rises by 9.9 - 2 = 7.9.
        if (depth * size > descent && depth + h != 0.0) {
            size = (descent + target) / (depth + h);
            baselineOffset -= depth * size - descent;
        }
    }

    out.blockHeight = lines * span;
    out.extraHeight = !japanese && dropStyle->IsAutoLeading() && dropSize > refSize
                          ? target + span - inkHeight - out.blockHeight + refInk
                          : 0.0;
    out.topOffset = out.blockHeight - span;
    // The scale is relative to the drop style's size after the parcel scale, not to the reference
    // size.
    out.scale = measurable ? size / keptSize : 1.0;
    if (!std::isfinite(out.scale)) out.scale = 1.0;

    // Here the baseline also moves by the difference between the two em box ends, the drop style's
    // taken at its new scale.
    if (japanese && shape.scriptClass != kDropCapCJK)
        baselineOffset += dropStyle->GetEmBoxEnd(false, false) * out.scale - refStyle->GetEmBoxEnd(false, false);
    out.baselineOffset = baselineOffset;
    return out;
}
