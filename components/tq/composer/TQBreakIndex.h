#pragma once
// Per-position counters, value records and expansion records of a paragraph.
//
// The break table keeps one by break-node index (counters of node kinds, value records of inline
// objects); the glyph layout keeps one by character position (one-to-many expansions). Line
// pricing asks it for every candidate line, so counts are differences of running totals and
// lookups are binary searches.

#include <cstdint>
#include <vector>

class TQBreakIndex {
public:
    static constexpr int kCounters = 6;

    struct Expansion {
        int32_t position;
        uint32_t count;  // units the position expands into
        uint8_t flag;
    };
    struct Counts {
        uint32_t position;
        uint16_t counters[kCounters];  // running totals up to and including position; wrap at 65536
    };
    struct Value {
        uint32_t word = 0;
        double number = 0.0;
    };
    struct ValueRecord {
        int32_t position;
        Value value;
    };

    TQBreakIndex() = default;

    // Empties all three vectors, keeping their storage.
    void Clear();

    // A new record goes before the existing records of the same position.
    void InsertExpansion(int32_t position, uint32_t count, uint8_t flag);
    // Appends running totals raised by the increments; six zero increments store nothing.
    void AppendCounts(uint32_t position, const uint16_t increments[kCounters]);
    // Replaces the value at the position or inserts a record for it.
    void SetValue(int32_t position, const Value& value);

    // Whether a value record lies in (from, to]. With `nonZeroFree`, it is also told whether every
    // such record's number is 0.0 (false as soon as one is not; a NaN is not 0.0).
    bool HasValueInRange(uint32_t from, int32_t to, bool* nonZeroFree = nullptr) const;
    // The value at exactly the position, or null.
    const Value* ValueAt(int32_t position) const;
    // The flag of the expansion record at exactly the position, or 0.
    uint8_t ExpansionFlagAt(int32_t position) const;
    // The units the position expands into, following expansions that fall inside its own.
    int32_t ExpandedCountAt(int32_t position) const;
    // Sum of (count - 1) over the expansion records up to the position.
    int32_t ExtraUnitsUpTo(int32_t position) const;

    // Counted records at positions in (from, to]. `kind` selects the counter: 0 → 1, 1 → 0,
    // 2 → 3, 3 → 2, 4 → 4, 5 → 5; other kinds give 0. `recordIndex` receives the index of the
    // last record at or below `from` (-1 when none or when nothing can be counted).
    int32_t CountBetween(int32_t from, int32_t to, int32_t* recordIndex, uint32_t kind) const;
    // Steps from record *recordIndex to the n-th later record whose counter 1 differs from its
    // own, returning that record's position (and its index in *recordIndex); -1 when none.
    int32_t NextChange(int32_t* recordIndex, int32_t n) const;
    // Binary search over counter records [low, high): the index of a record at `position` as soon
    // as one is met, else of the first record above it (`high` when none).
    int32_t FindPosition(uint32_t low, uint32_t high, int32_t position) const;

    const std::vector<Expansion>& Expansions() const { return fExpansions; }
    const std::vector<Counts>& CountRecords() const { return fCounts; }
    const std::vector<ValueRecord>& Values() const { return fValues; }

private:
    int32_t LastAtOrBelow(int32_t end, int32_t position) const;

    std::vector<Expansion> fExpansions;
    std::vector<Counts> fCounts;
    std::vector<ValueRecord> fValues;
};
