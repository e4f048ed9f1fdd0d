#pragma once
// The host's key of a parcel (the frame area a line belongs to). The key is one 32-bit value;
// 0 names no parcel.

#include <cstdint>

class ParcelKey {
public:
    constexpr ParcelKey() = default;
    constexpr explicit ParcelKey(uint32_t key) : fKey(key) {}

    constexpr uint32_t Get() const { return fKey; }
    constexpr bool IsValid() const { return fKey != 0; }

    friend constexpr bool operator==(const ParcelKey&, const ParcelKey&) = default;

private:
    uint32_t fKey = 0;
};
