/*
 * Splits a frame into column parcels and works out where a line may stand beside the wraps.
 * FreeBands and BelowWraps share one overlap test in line space; LineFitter::Ask takes the bands
 * first and, when it gets none, moves the line down with BelowWraps and asks again.
 */
#include "layout/Layout.h"

#include "layout/LineSpace.h"

#include <algorithm>

namespace host {

Frame::Frame(VXUID uid, Page* page, const Rect& bounds, int columns, double gutter,
             uint32_t firstParcelKey)
    : fUID(uid), fPage(page), fBounds(bounds) {
    columns = std::max(columns, 1);
    gutter = std::max(gutter, 0.0);
    // Three columns in 300 points with a gutter of 12 are (300 - 24) / 3 = 92 wide and start 104
    // apart.
    double width = (bounds.Width() - gutter * (columns - 1)) / columns;
    // Gutters that use up the whole width are dropped, and the columns then stand edge to edge.
    if (!(width > 0.0)) {
        width = std::max(bounds.Width(), 0.0) / columns;
        gutter = 0.0;
    }
    for (int i = 0; i < columns; ++i) {
        Parcel parcel;
        parcel.key = firstParcelKey + static_cast<uint32_t>(i);
        parcel.frame = this;
        parcel.column = i;
        parcel.bounds.top = bounds.top;
        parcel.bounds.bottom = bounds.bottom;
        parcel.bounds.left = bounds.left + i * (width + gutter);
        parcel.bounds.right = parcel.bounds.left + width;
        fParcels.push_back(parcel);
    }
}

void Frame::SetGridMeasure(double measure) {
    for (Parcel& parcel : fParcels) parcel.measure = measure;
}

namespace {

// Touching does not count: a wrap from 100 to 150 with standoff 6 leaves a line from 156 to 168
// alone.
bool Overlaps(const TextWrap& wrap, double top, double bottom) {
    return wrap.bounds.top - wrap.standoff < bottom && wrap.bounds.bottom + wrap.standoff > top;
}

}  // namespace

std::vector<Rect> FreeBands(const Parcel& parcel, double top, double bottom, double minWidth) {
    // Start from the whole column and cut out every wrap that the line's height meets.
    const Rect column = LineBounds(parcel);
    std::vector<std::pair<double, double>> free{{column.left, column.right}};
    ForEachLineSpaceWrap(parcel, [&](const TextWrap& wrap) {
        if (!Overlaps(wrap, top, bottom)) return;
        const double cutLeft = wrap.bounds.left - wrap.standoff;
        const double cutRight = wrap.bounds.right + wrap.standoff;
        std::vector<std::pair<double, double>> next;
        for (auto [l, r] : free) {
            if (cutRight <= l || cutLeft >= r) {
                next.emplace_back(l, r);
                continue;
            }
            // Both tests can hold, which splits the stretch: 0 to 200 cut from 75 to 125 leaves 0
            // to 75 and 125 to 200.
            if (cutLeft > l) next.emplace_back(l, cutLeft);
            if (cutRight < r) next.emplace_back(cutRight, r);
        }
        free = std::move(next);
    });
    std::vector<Rect> bands;
    // The first test drops empty stretches even when minWidth is 0.
    for (auto [l, r] : free)
        if (r - l > 0.0 && r - l >= minWidth) bands.push_back(Rect{top, l, bottom, r});
    return bands;
}

double BelowWraps(const Parcel& parcel, double top, double bottom) {
    double lowest = bottom;
    bool any = false;
    const Rect column = LineBounds(parcel);
    ForEachLineSpaceWrap(parcel, [&](const TextWrap& wrap) {
        if (!Overlaps(wrap, top, bottom)) return;
        if (wrap.bounds.right + wrap.standoff <= column.left || wrap.bounds.left - wrap.standoff >= column.right)
            return;
        const double end = wrap.bounds.bottom + wrap.standoff;
        // The first end replaces bottom outright, as it may be the greater; after that the nearest
        // end wins, since a band may open there while other wraps still stand.
        lowest = any ? std::min(lowest, end) : end;
        any = true;
    });
    return any ? lowest : bottom;
}

}  // namespace host
