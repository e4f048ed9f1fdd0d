#pragma once
// Kenten as the renderer draws them: each mark entry of a run's kenten data in the mark font at
// the data's matrix. Across a horizontal line the data's origin is the marks' baseline start
// beside the run, the glyph transform's offsets moving every mark. In vertical text the origin's
// y with the transform's offset, less half a mark's advance, is the centre of the marks' cells
// across the line from the em box's centre (the centre of the base glyph beside each, as it is
// drawn), on the em box's sides as the style gives them (before the line's y: the right of the
// page); along the line each mark's cell starts at its offset. They stand upright.

#include "fonts/FontFace.h"

#include <cstdint>
#include <memory>
#include <vector>

class IVXUnknown;
class IWaxRun;

namespace host {

// The mark font of kenten data (null for other data or a font that is not installed).
std::shared_ptr<fonts::FontFace> KentenFace(IVXUnknown* data);

// One mark as drawn: its glyph at (gx, gy) with the font matrix (sx, 0, 0, sy), upright ones in
// the line's space turned back a quarter; its ink in the line's space (x along the line, y down
// across it; top is the least y).
struct KentenMark {
    std::uint32_t glyph = 0;
    bool upright = false;
    double sx = 0.0, sy = 0.0;
    double gx = 0.0, gy = 0.0;
    fonts::Box ink;
};

struct KentenDrawing {
    std::shared_ptr<fonts::FontFace> font;
    std::uint64_t colour = 0x000000FF;
    double tint = 100.0;
    std::vector<KentenMark> marks;  // those with ink
};

// The kenten on the run drawn at (x, y), placed as the renderer draws them.
KentenDrawing KentenMarksOf(IWaxRun* run, double x, double y);

}  // namespace host
