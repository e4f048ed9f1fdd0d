#pragma once
// The ruby a composer hung on a wax run (ruby data under the ruby adornment class): each
// segment is drawn as a small glyph run of its own, from the wax run's origin, in the ruby font
// that its data names.

#include "IWaxRun.h"

#include <memory>
#include <vector>

namespace host {

namespace fonts {
class FontFace;
}

struct RubySegmentRun {
    IWaxRun* run = nullptr;                    // the ruby data as a run (not counted)
    std::shared_ptr<fonts::FontFace> face;     // the ruby font; null when it cannot be found
};

// The ruby segments of a wax run, in the order they were hung on it.
std::vector<RubySegmentRun> RubySegmentsOf(IWaxRun* run);

}  // namespace host
