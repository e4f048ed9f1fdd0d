#include "layout/LineFitter.h"

#include "layout/LineSpace.h"

#include <cmath>

namespace host {

namespace {
constexpr double kTolerance = 0.000488;
// Bound on the moves below wraps that one question may make.
constexpr int kMaxMoves = 256;
}  // namespace

LineFitter::LineFitter(const Document& document, const TextChain& chain, uint32_t startKey)
    : fDocument(document), fChain(chain), fStartKey(startKey) {}

const Parcel* LineFitter::ResolveParcel(uint32_t key) const {
    if (const Parcel* parcel = fDocument.FindParcel(key)) return parcel;
    if (const Parcel* parcel = fDocument.FindParcel(fStartKey)) return parcel;
    std::vector<Parcel*> parcels = fChain.Parcels();
    return parcels.empty() ? nullptr : parcels.front();
}

BandAnswer LineFitter::Ask(const BandQuestion& q) {
    BandAnswer a;
    a.parcelKey = q.parcelKey;
    a.y = q.y;
    a.heightKind = q.heightKind;
    auto finite = [](double v, double otherwise) { return std::isfinite(v) ? v : otherwise; };
    // The height of the kind asked: the first-baseline metric of a parcel's first line.
    double kindHeight = finite(q.height, 0.0);
    if (q.heightKind == static_cast<uint32_t>(HeightKind::kLeading) && finite(q.leading, 0.0) > 0.0) {
        kindHeight = q.leading;
    }
    kindHeight = std::max(kindHeight, 0.0);
    // A line below another is asked at its top (the composer has moved y down from the
    // previous baseline by its first-baseline offset: nothing for a Latin line, the leading less
    // the em box for a Japanese one) and stands its height metric below it, so that baselines
    // stand a leading apart either way. Without a height metric the kind's height stands in.
    const double metric = finite(q.heightMetric, 0.0);
    double height = metric > 0.0 ? metric : kindHeight;
    const double width = finite(q.width, 0.0);
    const double below = std::max(finite(q.below, 0.0), 0.0);
    const double shift = q.alignmentMode != 0 ? finite(q.charAlignOffset, 0.0) : 0.0;
    const double y = finite(q.y, 0.0);

    const Parcel* parcel = ResolveParcel(q.parcelKey);
    if (!parcel) {
        // No frame at all: one band wide enough for the line, in no parcel.
        a.fits = true;
        a.parcelKey = 0;
        a.y = y + height;
        a.bands.push_back(Rect{y, 0.0, y + height, std::max(width, 0.0)});
        a.columnRight = std::max(width, 0.0);
        return a;
    }
    // The parcel as its lines see it: a vertical frame's column turned into line space.
    const Rect bounds = LineBounds(*parcel);
    // The retry of a line sent to a parcel's top (whatever y it is asked with).
    const bool pending = fPendingKey != 0 && parcel->key == fPendingKey;
    const bool first = pending || parcel->key != q.parcelKey || y <= bounds.top + kTolerance;
    const auto wantedKind = static_cast<uint32_t>(
        first && parcel->frame ? parcel->frame->firstBaseline : HeightKind::kLeading);
    a.parcelKey = parcel->key;
    if (q.heightKind != wantedKind) {
        a.heightKind = wantedKind;
        if (first) fPendingKey = parcel->key;
        return a;
    }
    fPendingKey = 0;

    // A parcel's first line stands on its first-baseline metric from the parcel's top.
    if (first) height = kindHeight;
    // Across a vertical line the glyphs' em boxes lie wholly before the baseline, past the
    // ascent of the font's horizontal metrics: the first line of a vertical column stands its
    // whole height inside the column.
    if (first && IsVerticalParcel(*parcel)) height = std::max(height, metric);
    double top = first ? bounds.top : y;
    double baseline = top + height;
    if (q.gridMode != 0 && !q.plainLine && parcel->measure > 0.0) {
        // On the baseline grid: down to the next grid line.
        const double origin = bounds.top + finite(q.gridOffset, 0.0);
        const double steps = std::ceil((baseline - origin) / parcel->measure - 1e-9);
        const double snapped = origin + std::max(steps, 0.0) * parcel->measure;
        top += snapped - baseline;
        baseline = snapped;
    }
    for (int move = 0; move < kMaxMoves; ++move) {
        const bool last = fChain.NextParcel(parcel->key) == nullptr;
        if (baseline > bounds.bottom + kTolerance && !last) {
            // Below the parcel: the line starts the next parcel.
            const Parcel* next = fChain.NextParcel(parcel->key);
            a.parcelKey = next->key;
            a.y = LineBounds(*next).top;
            a.heightKind =
                static_cast<uint32_t>(next->frame ? next->frame->firstBaseline : HeightKind::kAscent);
            fPendingKey = next->key;
            return a;
        }
        // The box that must clear the wraps: the line's height, what lies below its baseline,
        // and its character-alignment shift.
        const double boxTop = std::min(top, baseline - finite(q.heightMetric, height)) + shift;
        const double boxBottom = baseline + below + shift;
        // A line wider than the whole column gets the column's bands as they are: moving it
        // down would never make room.
        a.bands = FreeBands(*parcel, boxTop, boxBottom, std::min(width, bounds.Width()));
        for (Rect& band : a.bands) {
            band.top = top;
            band.bottom = baseline;
        }
        if (!a.bands.empty()) break;
        // Blocked by a wrap: stand just below it.
        const double clear = BelowWraps(*parcel, boxTop, boxBottom);
        const double step = clear > boxTop + kTolerance ? clear - boxTop : std::max(height, 1.0);
        top += step;
        baseline += step;
    }
    if (baseline > bounds.bottom + kTolerance && !fOverset) {
        fOverset = true;
        fOversetCounter = q.lineCounter;
    }
    a.fits = true;
    a.y = baseline;
    a.firstBaselineMark = first;
    a.columnLeft = bounds.left;
    a.columnRight = bounds.right;
    if (a.bands.empty()) a.bands.push_back(Rect{top, bounds.left, baseline, bounds.right});
    return a;
}

}  // namespace host
