// The encoding map of the host text services: UTF-16 in, UTF-32 out, with the index map.
#include "NQEncodingMap.h"

#include <unicode/utf16.h>

#include <algorithm>

NQEncodingMap::NQEncodingMap() : fVarIndex(1, 0) {}
NQEncodingMap::~NQEncodingMap() = default;

int32_t NQEncodingMap::SetUTF16(const uint16_t* text, int32_t count) {
    fFixed.clear();
    fVarIndex.assign(1, 0);
    if (count < 0 || (count > 0 && !text)) return 1;
    fFixed.reserve(static_cast<size_t>(count));
    fVarIndex.reserve(static_cast<size_t>(count) + 1);
    const auto* units = reinterpret_cast<const UChar*>(text);
    int32_t i = 0;
    while (i < count) {
        UChar32 c;
        U16_NEXT(units, i, count, c);  // a lone surrogate is a code point of its own
        fFixed.push_back(static_cast<uint32_t>(c));
        fVarIndex.push_back(i);
    }
    return 0;
}

const uint32_t* NQEncodingMap::PeekUTF32() const {
    static const uint32_t kEmpty = 0;
    return fFixed.empty() ? &kEmpty : fFixed.data();
}

int32_t NQEncodingMap::FixedSize() const { return static_cast<int32_t>(fFixed.size()); }

int32_t NQEncodingMap::VarSize() const { return fVarIndex.back(); }

int32_t NQEncodingMap::FixedToVar(int32_t fixedIndex) const {
    fixedIndex = std::clamp(fixedIndex, 0, FixedSize());
    return fVarIndex[static_cast<size_t>(fixedIndex)];
}
