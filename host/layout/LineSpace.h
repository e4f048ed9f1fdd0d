#pragma once
// Line space: the plane that a frame's lines are set in. A composer sets every line across its
// band, left to right, and the lines of a column one below the other; the host answers its band
// queries and keeps its wax lines in line space.
//
// For a horizontal frame line space is page space. A vertical frame's lines run down the
// column and follow one another leftwards from its right edge, so line space is the page turned
// a quarter left about the frame's top right corner (R, T): a line's x is the page's y (the
// band runs down the column, the measure is the column's height) and its y grows leftwards
// from the right edge (the first line stands at the right):
//     line x = page y,          line y = T + (R - page x);
//     page x = R + T - line y,  page y = line x.
// What stands upright in line space is turned a quarter right on the page: the renderer draws
// a vertical frame's lines through that turn, and sets upright glyphs back on the page's axes.

#include "layout/Layout.h"

namespace host {

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

// Whether the parcel's lines run vertically.
bool IsVerticalParcel(const Parcel& parcel);

// A page rectangle in the line space of the frame (page space unless the frame is vertical).
Rect ToLineSpace(const Frame* frame, const Rect& page);
// The parcel's bounds in its line space: what the band query and the parcel bounds answer.
Rect LineBounds(const Parcel& parcel);
// Calls visit with each wrap of the parcel's page in its line space.
template <class Visit>
void ForEachLineSpaceWrap(const Parcel& parcel, Visit&& visit) {
    if (!parcel.frame || !parcel.frame->GetPage()) return;
    for (const TextWrap& wrap : parcel.frame->GetPage()->wraps) {
        if (parcel.frame->vertical) visit(TextWrap{ToLineSpace(parcel.frame, wrap.bounds), wrap.standoff});
        else visit(wrap);
    }
}
// A point of the frame's line space on the page.
PagePoint LineToPage(const Frame* frame, double x, double y);

// The affine map from the frame's line space to the page, as (xx, yx, xy, yy, x0, y0): page x =
// xx * x + xy * y + x0, page y = yx * x + yy * y + y0.
struct LineSpaceMatrix {
    double xx = 1.0, yx = 0.0, xy = 0.0, yy = 1.0, x0 = 0.0, y0 = 0.0;
};
LineSpaceMatrix LineSpaceToPage(const Frame* frame);

}  // namespace host
