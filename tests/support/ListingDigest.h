#pragma once
// A 64-bit FNV-1a digest of a listing, for tests that compare long results with recorded ones: the
// digest stands in the test, the listing goes into the failure message.

#include <cstdint>
#include <string>

namespace tqtest {

inline uint64_t ListingDigest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace tqtest
