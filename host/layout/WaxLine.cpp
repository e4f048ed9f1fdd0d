/*
 * Keeps the per-segment, multi-line and character-glyph data of a composed line. Segment access
 * tolerates stray indexes, and text positions come from summing the segments' character counts.
 * Repeated AppendMapping calls build the mapping that GetOutputExtent and MapValuesToGlyphs later
 * read. Without ResetMapping in between, appended glyphs continue after the old ones.
 */
#include "layout/WaxLine.h"

#include "VXAssert.h"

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

// Writing index 3 on a line of one segment grows it to four, with 1 and 2 left at zero. The
// reference is good only until the next resize, which can move the segments.
WaxSegment& WaxLine::SegmentForWrite(int32_t index) {
    // A write to an index no line can hold goes nowhere.
    static thread_local WaxSegment discarded;
    if (index < 0 || index >= kMaxSegments) {
        // A line of many warichu pieces can ask for more: say so instead of dropping it quietly.
        VX_ASSERT(index < kMaxSegments, "WaxLine: a line holds at most 64 segments");
        // Cleared on each stray access, so a value written by an earlier one cannot be read back.
        discarded = WaxSegment{};
        return discarded;
    }
    if (index >= static_cast<int32_t>(segments.size())) segments.resize(static_cast<size_t>(index) + 1);
    return segments[static_cast<size_t>(index)];
}

void WaxLine::SetSegmentCount(int32_t count) {
    VX_ASSERT(count <= kMaxSegments, "WaxLine: a line holds at most 64 segments");
    segments.resize(static_cast<size_t>(std::clamp(count, 0, kMaxSegments)));
}

WaxLine::WaxLine() = default;

// With textStart 100 and segments of 5 and 7 characters, segment 1 starts at 105, and an index
// past the end gives 112.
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

// Returns the full item count even when capacity is smaller, so a caller can ask with capacity 0
// and size its arrays.
int32_t WaxLine::GetMultiLineItems(VXReal* extents, uint32_t* lineCounts, int32_t capacity) const {
    const auto n = static_cast<int32_t>(multiLineExtents.size());
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        if (extents) extents[i] = multiLineExtents[static_cast<size_t>(i)];
        if (lineCounts) lineCounts[i] = multiLineCounts[static_cast<size_t>(i)];
    }
    return n;
}

}  // namespace host

namespace host {

void WaxLine::ResetMapping() {
    mapping.clear();
    reversed.clear();
    mappingKind = 2;
}

void WaxLine::AppendMapping(int32_t count, const int32_t* firstGlyph, const int32_t* glyphCount,
                            int32_t) {
    // The context's glyphs follow the glyphs the mapping already holds.
    int32_t base = 0;
    // The maximum runs over all entries because the last character need not own the highest glyph.
    // With glyphs 0 to 2 already held, an incoming first glyph 0 is stored as 3.
    for (const MappedCharacter& c : mapping) base = std::max(base, c.firstGlyph + c.glyphCount);
    for (int32_t i = 0; i < count; ++i) {
        MappedCharacter c;
        c.firstGlyph = base + (firstGlyph ? firstGlyph[i] : i);
        c.glyphCount = glyphCount ? glyphCount[i] : 1;
        mapping.push_back(c);
    }
}

int32_t WaxLine::GetOutputExtent(int32_t count) const {
    int32_t extent = 0;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(mapping.size()); ++i) {
        const MappedCharacter& c = mapping[static_cast<size_t>(i)];
        extent = std::max(extent, c.firstGlyph + c.glyphCount);
    }
    return std::max(extent, count);
}

int32_t WaxLine::MapValuesToGlyphs(uint32_t* values, int32_t count, int32_t capacity) const {
    if (!values || count <= 0) return 0;
    // The values are spread in place, so they are read from a copy: {7, 9}, with two glyphs for
    // the first character and one for the second, becomes {7, 7, 9}, and 3 is returned.
    const std::vector<uint32_t> in(values, values + count);
    int32_t written = 0;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(mapping.size()); ++i) {
        const MappedCharacter& c = mapping[static_cast<size_t>(i)];
        for (int32_t g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g) {
            if (g < 0 || g >= capacity) continue;
            values[g] = in[static_cast<size_t>(i)];
            written = std::max(written, g + 1);
        }
    }
    return written;
}

}  // namespace host
