#include "layout/LineFitter.h"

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
    const double height = std::isfinite(q.height) && q.height > 0.0 ? q.height : 0.0;
    const double width = std::isfinite(q.width) ? q.width : 0.0;
    double y = std::isfinite(q.y) ? q.y : 0.0;

    const Parcel* parcel = ResolveParcel(q.parcelKey);
    if (!parcel) {
        // No frame at all: one band wide enough for the line, in no parcel.
        a.fits = true;
        a.parcelKey = 0;
        a.bands.push_back(Rect{y - height, 0.0, y, std::max(width, 0.0)});
        a.columnRight = std::max(width, 0.0);
        return a;
    }
    // The retry of a line sent to a parcel's top (whatever y it is asked with).
    const bool pending = fPendingKey != 0 && parcel->key == fPendingKey;
    const bool first = pending || parcel->key != q.parcelKey ||
                       y - height <= parcel->bounds.top + kTolerance;
    const auto wantedKind = static_cast<uint32_t>(
        first && parcel->frame ? parcel->frame->firstBaseline : HeightKind::kLeading);
    a.parcelKey = parcel->key;
    if (q.heightKind != wantedKind) {
        a.heightKind = wantedKind;
        if (first) fPendingKey = parcel->key;
        return a;
    }
    fPendingKey = 0;

    double top = first ? parcel->bounds.top : y - height;
    double baseline = first ? parcel->bounds.top + height : y;
    for (int move = 0; move < kMaxMoves; ++move) {
        const bool last = fChain.NextParcel(parcel->key) == nullptr;
        if (baseline > parcel->bounds.bottom + kTolerance && !last) {
            // Below the parcel: the line starts the next parcel.
            const Parcel* next = fChain.NextParcel(parcel->key);
            a.parcelKey = next->key;
            a.y = next->bounds.top;
            a.heightKind =
                static_cast<uint32_t>(next->frame ? next->frame->firstBaseline : HeightKind::kAscent);
            fPendingKey = next->key;
            return a;
        }
        a.bands = FreeBands(*parcel, top, baseline, width);
        if (!a.bands.empty()) break;
        // Blocked by a wrap: stand just below it.
        const double clear = BelowWraps(*parcel, top, baseline);
        const double step = clear > top + kTolerance ? clear - top : std::max(height, 1.0);
        top += step;
        baseline += step;
    }
    if (baseline > parcel->bounds.bottom + kTolerance) fOverset = true;
    a.fits = true;
    a.y = baseline;
    a.firstBaselineMark = first;
    a.columnLeft = parcel->bounds.left;
    a.columnRight = parcel->bounds.right;
    if (a.bands.empty()) a.bands.push_back(Rect{top, parcel->bounds.left, baseline, parcel->bounds.right});
    return a;
}

}  // namespace host
