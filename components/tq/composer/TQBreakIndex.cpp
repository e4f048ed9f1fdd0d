/*
 * Keeps three vectors in ascending position and looks positions up in them. Expansions and values
 * may arrive out of order and are put into place, whereas counter records are only appended, so
 * AppendCounts must be called with rising positions. As those records hold running totals,
 * CountBetween subtracts two of them instead of visiting what lies between. The record index it
 * hands back is a valid start for NextChange, including -1 for the state before the first record.
 */
#include "composer/TQBreakIndex.h"

#include <algorithm>

namespace {

// Up to this many counter records a backward scan is cheaper than a binary search.
constexpr std::size_t kScanLimit = 20;

template <class Record>
auto FirstAtOrAbove(const std::vector<Record>& records, int32_t position) {
    return std::lower_bound(records.begin(), records.end(), position,
                            [](const Record& r, int32_t p) { return r.position < p; });
}

// Counter records are compared by signed position.
inline int32_t Pos(const TQBreakIndex::Counts& c) { return static_cast<int32_t>(c.position); }

constexpr int kCounterOfKind[] = {1, 0, 3, 2, 4, 5};

}  // namespace

void TQBreakIndex::Clear() {
    fExpansions.clear();
    fCounts.clear();
    fValues.clear();
}

void TQBreakIndex::InsertExpansion(int32_t position, uint32_t count, uint8_t flag) {
    Expansion record{position, count, flag};
    if (fExpansions.empty() || fExpansions.back().position < position) {
        fExpansions.push_back(record);
        return;
    }
    fExpansions.insert(FirstAtOrAbove(fExpansions, position), record);
}

void TQBreakIndex::AppendCounts(uint32_t position, const uint16_t increments[kCounters]) {
    bool any = false;
    for (int i = 0; i < kCounters; ++i) any = any || increments[i] != 0;
    if (!any) return;
    Counts record{position, {}};
    for (int i = 0; i < kCounters; ++i) {
        // Totals go on from the previous record and wrap: 65534 raised by 5 is stored as 3.
        uint16_t base = fCounts.empty() ? 0 : fCounts.back().counters[i];
        record.counters[i] = static_cast<uint16_t>(base + increments[i]);
    }
    fCounts.push_back(record);
}

void TQBreakIndex::SetValue(int32_t position, const Value& value) {
    if (fValues.empty() || fValues.back().position < position) {
        fValues.push_back({position, value});
        return;
    }
    auto it = std::lower_bound(fValues.begin(), fValues.end(), position,
                               [](const ValueRecord& r, int32_t p) { return r.position < p; });
    if (it != fValues.end() && it->position == position) {
        it->value = value;
    } else {
        fValues.insert(it, {position, value});
    }
}

bool TQBreakIndex::HasValueInRange(uint32_t from, int32_t to, bool* nonZeroFree) const {
    // The sum is unsigned, so a from of -1, passed as 0xFFFFFFFF, wraps to 0 and the range takes
    // in position 0.
    auto it = FirstAtOrAbove(fValues, static_cast<int32_t>(from + 1));
    if (!nonZeroFree) return it != fValues.end() && it->position <= to;
    *nonZeroFree = true;
    bool found = false;
    for (; it != fValues.end() && it->position <= to; ++it) {
        found = true;
        if (!(it->value.number == 0.0)) {
            *nonZeroFree = false;
            break;
        }
    }
    return found;
}

// The pointer leads into fValues, so a later SetValue() or Clear() may invalidate it.
const TQBreakIndex::Value* TQBreakIndex::ValueAt(int32_t position) const {
    auto it = FirstAtOrAbove(fValues, position);
    return (it != fValues.end() && it->position == position) ? &it->value : nullptr;
}

uint8_t TQBreakIndex::ExpansionFlagAt(int32_t position) const {
    auto it = FirstAtOrAbove(fExpansions, position);
    return (it != fExpansions.end() && it->position == position) ? it->flag : 0;
}

int32_t TQBreakIndex::ExpandedCountAt(int32_t position) const {
    auto it = FirstAtOrAbove(fExpansions, position);
    if (it == fExpansions.end() || it->position != position) return 0;
    int64_t count = it->count;
    for (++it; it != fExpansions.end(); ++it) {
        if (it->position >= position + count) break;
        // A nested expansion replaces one of the units counted so far. With 3 units at position 10
        // and 2 at 11, 11 lies below 13 and the count becomes 3 - 1 + 2 = 4, so a record at 13
        // would now fall inside too.
        count = count - 1 + it->count;
    }
    return static_cast<int32_t>(count);
}

int32_t TQBreakIndex::ExtraUnitsUpTo(int32_t position) const {
    int32_t extra = 0;
    for (const Expansion& e : fExpansions) {
        if (e.position > position) break;
        extra += static_cast<int32_t>(e.count) - 1;
    }
    return extra;
}

int32_t TQBreakIndex::FindPosition(uint32_t low, uint32_t high, int32_t position) const {
    high = std::min<uint32_t>(high, static_cast<uint32_t>(fCounts.size()));
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        int32_t p = Pos(fCounts[mid]);
        if (p == position) return static_cast<int32_t>(mid);
        if (p < position) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return static_cast<int32_t>(low);
}

// Index of the last counter record in [0, end] whose position is at most `position`; -1 if none.
int32_t TQBreakIndex::LastAtOrBelow(int32_t end, int32_t position) const {
    if (end < 0) return -1;
    if (fCounts.size() <= kScanLimit) {
        int32_t i = end;
        while (i >= 0 && Pos(fCounts[static_cast<std::size_t>(i)]) > position) --i;
        return i;
    }
    int32_t found = FindPosition(0, static_cast<uint32_t>(end) + 1, position);
    // The search may end on the first record above the position or one past end; either way the
    // wanted record is the one before. Testing found > end first keeps the read in range.
    if (found > end || Pos(fCounts[static_cast<std::size_t>(found)]) > position) --found;
    return found;
}

int32_t TQBreakIndex::CountBetween(int32_t from, int32_t to, int32_t* recordIndex, uint32_t kind) const {
    if (recordIndex) *recordIndex = -1;
    if (fCounts.empty() || from > to) return 0;
    int32_t j = LastAtOrBelow(static_cast<int32_t>(fCounts.size()) - 1, to);
    // Nothing at or below `to`: nothing to count, and no bound below record 0 to search.
    if (j < 0) return 0;
    // from is not above to, so its record cannot lie after j and the search can stop there.
    int32_t k = LastAtOrBelow(j, from);
    if (recordIndex) *recordIndex = k;
    if (k == j || kind >= std::size(kCounterOfKind)) return 0;
    int c = kCounterOfKind[kind];
    uint16_t high = fCounts[static_cast<std::size_t>(j)].counters[c];
    uint16_t low = k < 0 ? 0 : fCounts[static_cast<std::size_t>(k)].counters[c];
    // The cast wraps the difference just as the totals were wrapped: 3 - 65534 becomes 5. This
    // holds while the range counts fewer than 65536.
    return static_cast<uint16_t>(high - low);
}

int32_t TQBreakIndex::NextChange(int32_t* recordIndex, int32_t n) const {
    if (!recordIndex || n < 1 || fCounts.empty()) return -1;
    int32_t i = *recordIndex;
    if (i < -1 || static_cast<std::size_t>(i + 1) >= fCounts.size()) return -1;
    uint16_t base = i < 0 ? 0 : fCounts[static_cast<std::size_t>(i)].counters[1];
    for (std::size_t r = static_cast<std::size_t>(i + 1); r < fCounts.size(); ++r) {
        // Each record is compared with the starting total, not with its neighbour. With counter 1
        // at 0, 1, 1, 2 and a start at record 0, n = 2 stops at record 2, although the total has
        // changed only once by then.
        if (fCounts[r].counters[1] != base && --n == 0) {
            *recordIndex = static_cast<int32_t>(r);
            return Pos(fCounts[r]);
        }
    }
    *recordIndex = -1;
    return -1;
}
