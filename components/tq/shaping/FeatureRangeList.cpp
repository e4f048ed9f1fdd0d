// The feature list of a shaping segment: appending with the three merge modes, and the sorted
// insertions of the Arabic joining forms.
#include "shaping/FeatureRangeList.h"

#include <algorithm>

void FeatureRangeList::Reserve(size_t entries) {
    fTags.reserve(entries);
    // An entry takes two range values, so fRanges must hold twice as many elements as fTags and
    // fValues after every change.
    fRanges.reserve(2 * entries);
    fValues.reserve(entries);
}

void FeatureRangeList::Clear() {
    fTags.clear();
    fRanges.clear();
    fValues.clear();
}

void FeatureRangeList::InsertAt(size_t at, uint32_t tag, int64_t start, int64_t end, uint32_t value) {
    // An index past the end appends. Entry at owns range slots 2 * at and 2 * at + 1, so inserting
    // at 3 puts the pair in slots 6 and 7.
    at = std::min(at, fTags.size());
    fTags.insert(fTags.begin() + static_cast<std::ptrdiff_t>(at), tag);
    fValues.insert(fValues.begin() + static_cast<std::ptrdiff_t>(at), value);
    const int64_t range[2] = {start, end};
    fRanges.insert(fRanges.begin() + static_cast<std::ptrdiff_t>(2 * at), range, range + 2);
}

void FeatureRangeList::RemoveAt(size_t at) {
    if (at >= fTags.size()) return;
    fTags.erase(fTags.begin() + static_cast<std::ptrdiff_t>(at));
    fValues.erase(fValues.begin() + static_cast<std::ptrdiff_t>(at));
    fRanges.erase(fRanges.begin() + static_cast<std::ptrdiff_t>(2 * at),
                  fRanges.begin() + static_cast<std::ptrdiff_t>(2 * at + 2));
}

void FeatureRangeList::Add(uint32_t tag, int32_t start, int32_t end, int32_t mode, uint32_t value) {
    if (start > end) return;
    if (mode != kKeepApart) {
        // A mode-1 entry ends one past its run, an inclusive one at its run's last index: either
        // way the entry that ends right before this range is continued.
        const int64_t joinsAt = mode == kContinueOnePast ? start : int64_t{start} - 1;
        // In mode 1, [0, 4] is stored as 0 to 5; adding [5, 9] joins at 5 and moves the end to 10.
        // Any other joining mode stores 0 to 4, joins at 4 and moves the end to 9. The 64-bit
        // arithmetic keeps start - 1 and end + 1 from overflowing.
        const int64_t newEnd = mode == kContinueOnePast ? int64_t{end} + 1 : end;
        // Searching from the back continues the latest match, even when entries of other features
        // were added since.
        for (int32_t i = Count() - 1; i >= 0; --i) {
            if (TagAt(i) == tag && ValueAt(i) == value && EndAt(i) == joinsAt) {
                fRanges[2 * static_cast<size_t>(i) + 1] = newEnd;
                return;
            }
        }
        InsertAt(fTags.size(), tag, start, newEnd, value);
        return;
    }
    InsertAt(fTags.size(), tag, start, end, value);
}

int32_t FeatureRangeList::Find(uint32_t tag, int32_t from) const {
    for (int32_t i = std::max(from, 0); i < Count(); ++i)
        if (TagAt(i) == tag) return i;
    return -1;
}

void FeatureRangeList::InsertSorted(int32_t* hint, const uint32_t* tag, int32_t start, int32_t end, uint32_t value) {
    if (start > end || !tag) return;
    // Entries before the hint are not examined, so the order holds only if none of them starts
    // after start. An equal start goes in front: with starts 0, 4, 8 and hint 0, a new 4 lands at
    // index 1.
    int32_t at = hint ? std::clamp(*hint, 0, Count()) : 0;
    while (at < Count() && StartAt(at) < start) ++at;
    InsertAt(static_cast<size_t>(at), *tag, start, end, value);
    if (hint) *hint = at;
}

void FeatureRangeList::SetAt(int32_t index, const uint32_t* tag, int32_t start, int32_t end, uint32_t value) {
    if (start > end || !tag || index < 0 || index >= Count()) return;
    if (StartAt(index) == start) {
        fTags[static_cast<size_t>(index)] = *tag;
        SetRange(index, start, end);
        fValues[static_cast<size_t>(index)] = value;
        return;
    }
    // The search resumes at the old index, so the entry can move only towards the end. With starts
    // 0, 4, 8, giving entry 1 the start 9 leaves 0, 8 and puts it back at index 2.
    RemoveAt(static_cast<size_t>(index));
    int32_t hint = index;
    InsertSorted(&hint, tag, start, end, value);
}
