#pragma once
// Buffers exchanged with the host's text services: a count, a capacity and data allocated with
// the text-services allocator.

#include "NQMemory.h"

#include <cstdint>
#include <utility>

template <class T>
class TQ_HostBuffer {
public:
    // The largest count a buffer takes.
    static constexpr int32_t kMaxCount = 0x7FFFFF7E;
    static constexpr int32_t kGrowth = 128;
    static constexpr int kRefused = 5;

    TQ_HostBuffer() = default;
    TQ_HostBuffer(const TQ_HostBuffer&) = delete;
    TQ_HostBuffer& operator=(const TQ_HostBuffer&) = delete;
    ~TQ_HostBuffer() {
        NQFree(fData);
        fData = nullptr;
        fCount = fCapacity = 0;
    }

    // Sets the count to n, growing the storage to n + 128 elements first when it is too small.
    // Returns 5, leaving the buffer as it was, for a count below 0 or above 0x7FFFFF7E or when the
    // storage cannot grow; 0 otherwise.
    int Resize(int32_t n) {
        if (n < 0 || n > kMaxCount) return kRefused;
        if (fCapacity < n) {
            const int64_t capacity = static_cast<int64_t>(n) + kGrowth;
            void* grown = NQRealloc(fData, static_cast<size_t>(capacity) * sizeof(T));
            if (!grown) return kRefused;
            fData = static_cast<T*>(grown);
            fCapacity = static_cast<int32_t>(capacity);
        }
        fCount = n;
        return 0;
    }

    int32_t Count() const { return fCount; }
    int32_t Capacity() const { return fCapacity; }
    T* Data() { return fData; }
    const T* Data() const { return fData; }
    T& operator[](int32_t i) { return fData[i]; }
    const T& operator[](int32_t i) const { return fData[i]; }

private:
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    T* fData = nullptr;
};

// The buffer of 16-bit units handed to and from the host's text services.
using TQ_UTF16Buffer = TQ_HostBuffer<uint16_t>;
