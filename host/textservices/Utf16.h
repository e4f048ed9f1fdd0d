#pragma once
// Decoding of UTF-16 for the text services: only a high surrogate followed by a low one is a
// pair; a lone surrogate is a code point of its own.

#include <cstdint>

namespace host::textservices {

// Decodes the code point at text[i] (i < count) and returns the number of units it took.
inline int32_t DecodeUTF16(const uint16_t* text, int32_t count, int32_t i, uint32_t* codePoint) {
    uint32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        *codePoint = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        return 2;
    }
    *codePoint = unit;
    return 1;
}

}  // namespace host::textservices
