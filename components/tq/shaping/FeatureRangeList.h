#pragma once
// OpenType features with a value over ranges of one shaping segment: the list the glyph layout
// hands to the run font, in three parallel vectors (tags, ranges, values).
//
// A range is two i64 relative to the segment's start. Entries added in merge mode 1 (the kerning
// features) are stored one past their run's last glyph, so that a following run of the same
// feature continues the range and the pair across the run boundary is kerned; all others hold
// their last index. The font reads every range as inclusive [first, second], so a mode-1 range
// also reaches the first glyph of the next run, which is what lets the pair across the boundary
// kern.

#include <cstddef>
#include <cstdint>
#include <vector>

class FeatureRangeList {
public:
    // Value of a feature that the engine switches on itself.
    static constexpr uint32_t kEngineSelected = 0xFFFFFFFF;

    // How Add joins a range to an earlier one of the same tag and value.
    enum MergeMode : int32_t {
        kKeepApart = 0,         // every range an entry of its own
        kContinueOnePast = 1,   // stored one past its end; continues an entry ending at start
        kContinueInclusive = 2, // stored inclusive; continues an entry ending at start - 1
    };

    // The tag of four ASCII characters in memory order (first character in the lowest byte).
    static constexpr uint32_t Tag(const char (&s)[5]) {
        return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
               static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
    }

    FeatureRangeList() = default;

    void Reserve(size_t entries);
    void Clear();
    bool IsEmpty() const { return fTags.empty(); }
    int32_t Count() const { return static_cast<int32_t>(fTags.size()); }

    // Nothing when start > end; see MergeMode for the three modes.
    void Add(uint32_t tag, int32_t start, int32_t end, int32_t mode, uint32_t value);
    // Index of the first entry at or after max(from, 0) with the tag, or -1.
    int32_t Find(uint32_t tag, int32_t from) const;
    // Inserts before the first entry from *hint on whose start is not below start; *hint becomes
    // the new entry's index. Nothing when start > end.
    void InsertSorted(int32_t* hint, const uint32_t* tag, int32_t start, int32_t end, uint32_t value);
    // Overwrites entry `index` when its start is start, else moves it to its sorted place.
    // Nothing when start > end.
    void SetAt(int32_t index, const uint32_t* tag, int32_t start, int32_t end, uint32_t value);

    uint32_t TagAt(int32_t i) const { return fTags[static_cast<size_t>(i)]; }
    int64_t StartAt(int32_t i) const { return fRanges[2 * static_cast<size_t>(i)]; }
    int64_t EndAt(int32_t i) const { return fRanges[2 * static_cast<size_t>(i) + 1]; }
    uint32_t ValueAt(int32_t i) const { return fValues[static_cast<size_t>(i)]; }
    void SetRange(int32_t i, int64_t start, int64_t end) {
        fRanges[2 * static_cast<size_t>(i)] = start;
        fRanges[2 * static_cast<size_t>(i) + 1] = end;
    }
    bool Contains(uint32_t tag) const { return Find(tag, 0) >= 0; }

    // The three vectors as the font instance receives them (two ranges values per entry).
    const uint32_t* Tags() const { return fTags.data(); }
    const int64_t* Ranges() const { return fRanges.data(); }
    const uint32_t* Values() const { return fValues.data(); }

private:
    void InsertAt(size_t at, uint32_t tag, int64_t start, int64_t end, uint32_t value);
    void RemoveAt(size_t at);

    std::vector<uint32_t> fTags;
    std::vector<int64_t> fRanges;
    std::vector<uint32_t> fValues;
};
