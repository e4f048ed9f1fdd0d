#pragma once
// Growth of the {count, capacity, data} arrays that the text services exchange with clients:
// storage grows to the needed count plus 128 entries, counts beyond 0x7FFFFF7E are refused.

#include "NQMemory.h"
#include "NQSubstitutionLog.h"

#include <cstring>

namespace host::textservices {

// Returns 0, or 5 with nothing changed.
template <class T, class Count>
int32_t ResizeTextArray(Count& count, Count& capacity, T*& data, int32_t n) {
    if (n < 0 || n > kNQArrayMaxCount) return 5;
    if (static_cast<int64_t>(capacity) < n) {
        const size_t grown = static_cast<size_t>(n) + kNQArrayGrowth;
        void* block = data ? NQRealloc(data, grown * sizeof(T)) : NQMalloc(grown * sizeof(T));
        if (!block) return 5;
        data = static_cast<T*>(block);
        capacity = static_cast<Count>(grown);
    }
    count = static_cast<Count>(n);
    return 0;
}

template <class T, class Count>
void FreeTextArray(Count& count, Count& capacity, T*& data) {
    NQFree(data);
    data = nullptr;
    count = 0;
    capacity = 0;
}

// Makes the array an independent copy of `fromCount` entries at `from`; 5 when out of memory
// (the array is then empty).
template <class T, class Count>
int32_t CopyTextArray(Count& count, Count& capacity, T*& data, Count fromCount, const T* from) {
    if (ResizeTextArray(count, capacity, data, static_cast<int32_t>(fromCount)) != 0) {
        count = 0;
        return 5;
    }
    if (fromCount) std::memcpy(data, from, static_cast<size_t>(fromCount) * sizeof(T));
    return 0;
}

}  // namespace host::textservices
