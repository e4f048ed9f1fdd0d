#pragma once
// The host's UTF-16 string. It keeps its code-point count beside the units, so that converters
// can walk it unit by unit when the two are equal (no surrogate pair in the text).
//
// A surrogate pair is a high unit (D800-DBFF) followed by a low unit (DC00-DFFF); any other
// surrogate unit is a lone surrogate and counts as one code point of its own value.

#include "VXAssert.h"
#include "VXString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/utf16.h>

class VX_EXPORT WideString {
public:
    using Unit = char16_t;

    // Walks the text by code point.
    class const_iterator {
    public:
        const_iterator() = default;
        const_iterator(const Unit* p, const Unit* end) : fPtr(p), fEnd(end) {}
        char32_t operator*() const {
            if (fPtr + 1 < fEnd && IsHigh(fPtr[0]) && IsLow(fPtr[1])) {
                return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(fPtr[0], fPtr[1]));
            }
            return *fPtr;
        }
        const_iterator& operator++() {
            fPtr += (fPtr + 1 < fEnd && IsHigh(fPtr[0]) && IsLow(fPtr[1])) ? 2 : 1;
            return *this;
        }
        // Units that the current code point takes (1 or 2).
        int Units() const { return (fPtr + 1 < fEnd && IsHigh(fPtr[0]) && IsLow(fPtr[1])) ? 2 : 1; }
        const Unit* Ptr() const { return fPtr; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fPtr == b.fPtr; }

    private:
        const Unit* fPtr = nullptr;
        const Unit* fEnd = nullptr;
    };

    static constexpr bool IsHigh(uint32_t u) { return U16_IS_LEAD(u); }
    static constexpr bool IsLow(uint32_t u) { return U16_IS_TRAIL(u); }

    WideString() = default;
    WideString(const Unit* units);  // zero-terminated; null gives an empty string
    WideString(const Unit* units, size_t n);
    WideString(std::u16string_view units) : WideString(units.data(), units.size()) {}
    // From UTF-8; malformed bytes become U+FFFD.
    explicit WideString(const VXString& text);
    static WideString FromUTF8(std::string_view text);

    // Units of the text (not counting the terminator that Units() keeps after them).
    size_t UnitCount() const { return fUnits.size(); }
    // Code points of the text; equal to UnitCount() when it holds no surrogate pair.
    size_t CharCount() const { return fCount; }
    bool IsEmpty() const { return fUnits.empty(); }
    const Unit* Units() const { return fUnits.c_str(); }
    Unit UnitAt(size_t i) const {
        if (!VX_ASSERT(i < fUnits.size(), "WideString: unit index out of range")) return 0;
        return fUnits[i];
    }

    const_iterator begin() const { return {fUnits.data(), fUnits.data() + fUnits.size()}; }
    const_iterator end() const { return {fUnits.data() + fUnits.size(), fUnits.data() + fUnits.size()}; }

    // Appends a code point (a pair above U+FFFF; values above U+10FFFF become U+FFFD).
    WideString& Append(char32_t c);
    WideString& Append(const WideString& other);
    void Reserve(size_t units) { fUnits.reserve(units); }
    void Clear() {
        fUnits.clear();
        fCount = 0;
    }

    // UTF-8 of the text; lone surrogates become U+FFFD.
    std::string ToUTF8() const;
    VXString ToVXString() const { return VXString(ToUTF8()); }

    friend bool operator==(const WideString& a, const WideString& b) { return a.fUnits == b.fUnits; }

private:
    void Recount();

    std::u16string fUnits;
    size_t fCount = 0;
};
