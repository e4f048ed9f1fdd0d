#pragma once
// The host's range of characters of a story: [start, end). An end before the start makes an
// empty range at the start.

#include <cstdint>

class RangeData {
public:
    constexpr RangeData() = default;
    constexpr RangeData(int32_t start, int32_t end) : fStart(start), fEnd(end < start ? start : end) {}

    constexpr int32_t Start() const { return fStart; }
    constexpr int32_t End() const { return fEnd; }
    constexpr int32_t Length() const { return fEnd - fStart; }

    friend constexpr bool operator==(const RangeData&, const RangeData&) = default;

private:
    int32_t fStart = 0;
    int32_t fEnd = 0;
};
