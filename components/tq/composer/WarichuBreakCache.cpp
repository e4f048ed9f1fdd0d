/*
 * Keeps the character counts of each registered warichu note in a vector sorted by the position
 * where the note ends, so that line composition finds them by binary search. AddWarichuBreaks
 * creates the cache with the first note, so readers must allow for a null cache. The pointer Find
 * returns goes stale at the next Insert, because inserting can move the entries.
 */
#include "composer/WarichuBreakCache.h"

#include "composer/TQTable.h"

#include <algorithm>

// The key is the start plus the first counts alone. A note at 100 with counts 5 and 4 gets key 109
// and, without second counts, the array 2, 5, 4, 5, 4.
void WarichuBreakCache::Insert(uint32_t start, int32_t n, const uint32_t* counts, const uint32_t* secondCounts) {
    if (n <= 0 || !counts) return;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += counts[i];
    const int32_t key = static_cast<int32_t>(static_cast<int64_t>(start) + sum);
    const uint32_t* second = secondCounts ? secondCounts : counts;
    auto values = std::make_unique<int32_t[]>(static_cast<std::size_t>(2 * n + 1));
    values[0] = n;
    for (int32_t i = 0; i < n; ++i) {
        values[static_cast<std::size_t>(1 + i)] = static_cast<int32_t>(counts[i]);
        values[static_cast<std::size_t>(1 + n + i)] = static_cast<int32_t>(second[i]);
    }
    auto at = std::lower_bound(fEntries.begin(), fEntries.end(), key,
                               [](const Entry& e, int32_t k) { return e.key < k; });
    if (at != fEntries.end() && at->key == key) {
        at->values = std::move(values);
        return;
    }
    fEntries.insert(at, Entry{key, std::move(values)});
}

const WarichuBreakCache::Entry* WarichuBreakCache::Find(int32_t key) const {
    auto at = std::lower_bound(fEntries.begin(), fEntries.end(), key,
                               [](const Entry& e, int32_t k) { return e.key < k; });
    return at != fEntries.end() && at->key == key ? &*at : nullptr;
}

int32_t WarichuBreakCache::LookupCount(int32_t key) const {
    const Entry* entry = Find(key);
    return entry ? entry->values[0] : 0;
}

int32_t WarichuBreakCache::LookupEntry(int32_t key, uint32_t i, bool second) const {
    const Entry* entry = Find(key);
    if (!entry) return 0;
    const int64_t n = entry->values[0];
    const int64_t index = static_cast<int64_t>(i) + 1 + (second ? n : 0);
    if (index > 2 * n) return 0;
    return entry->values[static_cast<std::size_t>(index)];
}

// The fallback is returned unchecked, so when neither position ends a note, lookups with the
// result give 0.
int32_t WarichuBreakCache::ResolveKey(int32_t a, int32_t b, bool preferFirst) const {
    if (preferFirst) return Find(a) ? a : b;
    return Find(b) ? b : a;
}

void TQTable::AddWarichuBreaks(uint32_t start, int32_t n, const uint32_t* counts, const uint32_t* secondCounts) {
    if (!fWarichuCache) fWarichuCache = std::make_shared<WarichuBreakCache>();
    fWarichuCache->Insert(start, n, counts, secondCounts);
}
