#pragma once
// Pages, text frames and their parcels, and the text wrap that objects on a page force on the
// frames beside them.
//
// A text frame is split into columns; each column is a parcel, the area that a run of lines
// fills before the text moves on. Parcels carry a key unique in the document, the id of the
// frame they belong to, their bounds and their measure (the line height of the frame's layout
// grid). Coordinates are page coordinates in points, y growing downwards.

#include "IDataBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

struct Rect {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// Which side of a spread a page lies on.
enum class PageSide : uint32_t { kSingle = 0, kLeft = 1, kRight = 2 };

// An object on a page that text wraps around: its bounds grown by the standoff on every side
// are kept free of text.
struct TextWrap {
    Rect bounds;
    double standoff = 0.0;
};

class Frame;

struct Page {
    VXUID uid = kInvalidUID;
    PageSide side = PageSide::kSingle;
    bool isMaster = false;  // a master page lends its items to others and has no side of its own
    int32_t number = 0;     // the page's number (1 for the first page that is not a master)
    std::u16string section; // the second text of the page (the section marker)
    std::vector<TextWrap> wraps;
};

struct Parcel {
    uint32_t key = 0;
    Frame* frame = nullptr;
    int column = 0;
    Rect bounds;
    double measure = 12.0;
};

// The height kinds of the band query: which metric of a line gives its height.
enum class HeightKind : uint32_t {
    kLeading = 0,
    kAscent = 1,
    kCapHeight = 2,
    kEmBox = 3,
    kXHeight = 4,
    kBandHeight = 5,
    // A fixed first baseline: the line's height is the frame's own offset, which the caller
    // passes as the height (the engine names this kind 10).
    kFixed = 9,
};

class Frame {
public:
    Frame(VXUID uid, Page* page, const Rect& bounds, int columns, double gutter,
          uint32_t firstParcelKey);

    VXUID GetUID() const { return fUID; }
    Page* GetPage() const { return fPage; }
    const Rect& GetBounds() const { return fBounds; }
    std::vector<Parcel>& GetParcels() { return fParcels; }
    const std::vector<Parcel>& GetParcels() const { return fParcels; }

    // The metric that sets the first baseline of each column (ascent by default).
    HeightKind firstBaseline = HeightKind::kAscent;
    // The line height of the frame's layout grid: the measure of its parcels.
    void SetGridMeasure(double measure);
    // The frame's vertical scale on its page.
    double yScale = 1.0;
    // The frame's text runs vertically: every request for its lines is a vertical request.
    bool vertical = false;

private:
    VXUID fUID;
    Page* fPage;
    Rect fBounds;
    std::vector<Parcel> fParcels;
};

// The free bands of a parcel between top and bottom in its line space (LineSpace.h): the
// parcel's width less every wrap of its page that overlaps that height. Bands narrower than
// minWidth are left out.
std::vector<Rect> FreeBands(const Parcel& parcel, double top, double bottom, double minWidth);

// The nearest line-space y at which a wrap that overlaps [top, bottom) inside the parcel ends,
// so that a line moved there clears it; bottom itself when no wrap overlaps.
double BelowWraps(const Parcel& parcel, double top, double bottom);

}  // namespace host
