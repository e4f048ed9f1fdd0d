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
    // A write to an index no line can hold goes nowhere.
    static thread_local WaxSegment discarded;
    if (index < 0 || index >= kMaxSegments) {
        discarded = WaxSegment{};
        return discarded;
    }
    if (index >= static_cast<int32_t>(segments.size())) segments.resize(static_cast<size_t>(index) + 1);
    return segments[static_cast<size_t>(index)];
}

void WaxLine::SetSegmentCount(int32_t count) {
    segments.resize(static_cast<size_t>(std::clamp(count, 0, kMaxSegments)));
}

WaxLine::WaxLine() = default;

int32_t WaxLine::GetTextPosition(int32_t segment) const {
    int32_t pos = textStart;
    for (int32_t i = 0; i < segment && i < static_cast<int32_t>(segments.size()); ++i)
        pos += static_cast<int32_t>(segments[static_cast<size_t>(i)].characters);
    return pos;
}

void WaxLine::SetMultiLineItems(int32_t count, const VXReal* extents, const uint32_t* lineCounts) {
    multiLineExtents.clear();
    multiLineCounts.clear();
    for (int32_t i = 0; i < count && extents; ++i) {
        multiLineExtents.push_back(ToDouble(extents[i]));
        multiLineCounts.push_back(lineCounts ? lineCounts[i] : 0);
    }
}

int32_t WaxLine::GetMultiLineItems(VXReal* extents, uint32_t* lineCounts, int32_t capacity) const {
    const auto n = static_cast<int32_t>(multiLineExtents.size());
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        if (extents) extents[i] = multiLineExtents[static_cast<size_t>(i)];
        if (lineCounts) lineCounts[i] = multiLineCounts[static_cast<size_t>(i)];
    }
    return n;
}

}  // namespace host
