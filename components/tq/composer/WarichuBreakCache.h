#pragma once
// How the warichu notes of a paragraph were divided into their small lines: per note, the
// characters of each small line, found again by the position where the note ends.
//
// An entry's array holds 2n + 1 values: n, the n first counts, the n second counts (a copy of the
// first when the note registered none).

#include <cstdint>
#include <memory>
#include <vector>

class WarichuBreakCache {
public:
    // Registers a note of n small lines from `start`; a note that ends where an earlier one did
    // replaces it.
    void Insert(uint32_t start, int32_t n, const uint32_t* counts, const uint32_t* secondCounts);
    // The number of small lines of the note that ends at `key`; 0 for none.
    int32_t LookupCount(int32_t key) const;
    // Count i of the note that ends at `key` (of its second counts with `second`); 0 past them.
    int32_t LookupEntry(int32_t key, uint32_t i, bool second) const;
    // With preferFirst: a when a note ends there, else b; without: b when a note ends there, else a.
    int32_t ResolveKey(int32_t a, int32_t b, bool preferFirst) const;

private:
    struct Entry {
        int32_t key;
        std::unique_ptr<int32_t[]> values;
    };
    const Entry* Find(int32_t key) const;

    std::vector<Entry> fEntries;  // sorted by key
};
