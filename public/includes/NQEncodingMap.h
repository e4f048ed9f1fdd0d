#pragma once
// The host text services' encoding map: a text held in UTF-16 (the variable-width encoding)
// and UTF-32 (the fixed-width one), with the index conversion between the two. A lone
// surrogate is one code point of its own.

#include "VXAssert.h"

#include <cstdint>
#include <vector>

class VX_EXPORT NQEncodingMap {
public:
    NQEncodingMap();
    ~NQEncodingMap();
    NQEncodingMap(const NQEncodingMap&) = delete;
    NQEncodingMap& operator=(const NQEncodingMap&) = delete;

    // Takes `count` UTF-16 units (null with count 0 empties the map). Returns 0, or 1 for a null
    // text with a positive count or a negative count (the map is then empty).
    int32_t SetUTF16(const uint16_t* text, int32_t count);
    // The code points of the text; never null, valid until the next SetUTF16.
    const uint32_t* PeekUTF32() const;
    // The number of code points.
    int32_t FixedSize() const;
    // The number of UTF-16 units.
    int32_t VarSize() const;
    // The UTF-16 index of code point `fixedIndex`; FixedSize() gives VarSize(), an index out of
    // range is clamped into 0 .. FixedSize().
    int32_t FixedToVar(int32_t fixedIndex) const;

private:
    std::vector<uint32_t> fFixed;
    std::vector<int32_t> fVarIndex;  // FixedSize() + 1 entries
};
