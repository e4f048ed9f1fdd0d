/*
 * Turns points and rectangles between the page and a vertical frame's line space, about the sum of
 * the frame's right and top; other frames pass through unchanged.
 */
#include "layout/LineSpace.h"

namespace host {

bool IsVerticalParcel(const Parcel& parcel) { return parcel.frame && parcel.frame->vertical; }

LineSpaceMatrix LineSpaceToPage(const Frame* frame) {
    LineSpaceMatrix m;
    if (!frame || !frame->vertical) return m;
    const Rect& f = frame->GetBounds();
    m.xx = 0.0;
    m.yx = 1.0;
    m.xy = -1.0;
    m.yy = 0.0;
    m.x0 = f.right + f.top;
    m.y0 = 0.0;
    return m;
}

PagePoint LineToPage(const Frame* frame, double x, double y) {
    const LineSpaceMatrix m = LineSpaceToPage(frame);
    return PagePoint{m.xx * x + m.xy * y + m.x0, m.yx * x + m.yy * y + m.y0};
}

Rect ToLineSpace(const Frame* frame, const Rect& page) {
    if (!frame || !frame->vertical) return page;
    const Rect& f = frame->GetBounds();
    const double pivot = f.right + f.top;
    // Left and right swap because line y grows leftwards: with right 400 and top 50, page x 380 to
    // 400 becomes line y 50 to 70.
    return Rect{pivot - page.right, page.top, pivot - page.left, page.bottom};
}

Rect LineBounds(const Parcel& parcel) { return ToLineSpace(parcel.frame, parcel.bounds); }

}  // namespace host
