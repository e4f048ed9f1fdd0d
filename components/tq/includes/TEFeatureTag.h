#pragma once
// OpenType tags as the host holds them in its feature lists and takes them in its font queries:
// four bytes in memory order, the first character in the lowest byte.

#include <cstdint>

namespace TE {

constexpr std::uint32_t FeatureTag(const char (&tag)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24);
}

}  // namespace TE
