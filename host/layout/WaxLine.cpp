#include "layout/WaxLine.h"

#include <algorithm>

namespace host {

namespace {
// Lines never hold more segments than a wrap can cut (the composer sets at most five).
constexpr int32_t kMaxSegments = 64;
const WaxSegment kNoSegment{};
}  // namespace

const WaxSegment& WaxLine::Segment(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(segments.size())) return kNoSegment;
    return segments[static_cast<size_t>(index)];
}

WaxSegment& WaxLine::SegmentForWrite(int32_t index) {
    index = std::clamp(index, 0, kMaxSegments - 1);
    if (index >= static_cast<int32_t>(segments.size())) segments.resize(static_cast<size_t>(index) + 1);
    return segments[static_cast<size_t>(index)];
}

void WaxLine::SetSegmentCount(int32_t count) {
    segments.resize(static_cast<size_t>(std::clamp(count, 0, kMaxSegments)));
}

}  // namespace host
