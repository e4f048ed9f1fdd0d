#pragma once
// The engine's text: UTF-16 code units with the number of code points kept beside them.
//
// Almost all text holds no surrogate pair, so the string takes "count equals unit count" as its
// test for such text and then indexes code points directly as units; only text that holds pairs
// is walked.
//
// Malformed text is defined, not trusted: a surrogate pair is a high unit (D800-DBFF) followed
// by a low unit (DC00-DFFF) in range; any other surrogate unit is a lone surrogate and counts as
// one code point of its own value. Every walk stays inside the string. Operations that join two
// lone surrogates into a pair (an insertion, erasure or append that puts a lone high unit right
// before a lone low one) or split a pair (an erasure whose range ends inside one) adjust the
// count, so the invariant count == code points always holds, except after InsertUnits and
// EraseUnits, which leave the count to their caller.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TE {

class UTF16String {
public:
    using Unit = char16_t;

    // A position in a string: a unit pointer and whether the string held no surrogate pair when
    // the iterator was made ("fixed": one unit per code point).
    struct Iterator {
        const Unit* fPtr = nullptr;
        bool fFixed = true;

        friend bool operator==(const Iterator& a, const Iterator& b) { return a.fPtr == b.fPtr; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.fPtr <=> b.fPtr; }
    };

    static constexpr char32_t kReplacement = 0xFFFD;

    static constexpr bool IsHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
    static constexpr bool IsLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
    static constexpr char32_t Decode(uint32_t high, uint32_t low) {
        return ((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
    }

    UTF16String() = default;
    // Units copied as given; the count is that of the units (lone surrogates count one each).
    UTF16String(const Unit* units, size_t n);
    explicit UTF16String(const std::u16string_view& units);

    // --- size and storage ------------------------------------------------------------------
    int64_t CodePointCount() const { return fCount; }
    int64_t UnitCount() const { return static_cast<int64_t>(fUnits.size()); }
    bool IsEmpty() const { return fUnits.empty(); }
    // True when the text holds no surrogate pair (code points are units).
    bool IsFixed() const { return fCount == UnitCount(); }
    const Unit* Data() const { return fUnits.data(); }
    const std::vector<Unit>& Units() const { return fUnits; }
    void Reserve(size_t units) { fUnits.reserve(units); }
    void Clear() {
        fUnits.clear();
        fCount = 0;
    }
    // For callers of InsertUnits and EraseUnits, which leave the count to them.
    void SetCodePointCount(int64_t count) { fCount = count; }

    Iterator Begin() const { return {fUnits.data(), IsFixed()}; }
    Iterator End() const { return {fUnits.data() + fUnits.size(), IsFixed()}; }

    friend bool operator==(const UTF16String& a, const UTF16String& b) {
        return a.fCount == b.fCount && a.fUnits == b.fUnits;
    }

    // --- code-point access -----------------------------------------------------------------
    // Unit offset of code point i (0 <= i <= count; out-of-range indices are clamped).
    int64_t UnitOffset(int64_t i) const {
        if (IsFixed()) return i < 0 ? 0 : (i > fCount ? fCount : i);
        return WalkUnitOffset(i);
    }
    // The code point at index i (0 <= i < count); 0 with an assertion when out of range.
    char32_t operator[](int64_t i) const {
        if (IsFixed() && i >= 0 && i < fCount) return fUnits[static_cast<size_t>(i)];
        return WalkCodePointAt(i);
    }
    // The last code point; 0 with an assertion on an empty string.
    char32_t LastCodePoint() const;
    // The code point at an iterator: a pair is decoded unless the iterator is fixed.
    char32_t DereferenceIterator(Iterator it) const;

    // --- building --------------------------------------------------------------------------
    // Appends c (a pair above U+FFFF; values above U+10FFFF become U+FFFD); count + 1.
    void AppendCodePoint(char32_t c) {
        if (c < 0xD800) {
            fUnits.push_back(static_cast<Unit>(c));
            ++fCount;
        } else {
            AppendSlow(c);
        }
    }
    // Appends the code points from first up to last (first is advanced to last).
    UTF16String& AppendCodePoints(Iterator& first, Iterator last);
    // Inserts other's text before code point i; count + other's count.
    void Insert(int64_t i, const UTF16String& other);
    void Prepend(const UTF16String& other) { Insert(0, other); }
    // Inserts units before code point i and leaves the count to the caller.
    void InsertUnits(int64_t i, const Unit* first, const Unit* last);
    // Replaces the code point at i (0 <= i < count) by c; count unchanged.
    void SetCodePoint(int64_t i, char32_t c);

    // --- removing --------------------------------------------------------------------------
    // Removes the last code point (a pair as a whole); count - 1. An empty string is left as it
    // is, with an assertion.
    void PopBack();
    // Removes the units from first up to last and leaves the count to the caller.
    void EraseUnits(Iterator first, Iterator last);
    // Removes the code points from first up to last; count - their number.
    void EraseCodePoints(Iterator first, Iterator last);
    // Removes n code points starting at first; count - n.
    void EraseAt(Iterator first, int64_t n);

    // Reverses the text by code points; a surrogate pair keeps its unit order.
    void Reverse();

    // --- iterators -------------------------------------------------------------------------
    // Move by n code points, stopping at the string's ends; a pair is stepped over whole.
    void AdvanceIterator(Iterator& it, int64_t n) const;
    void RetreatIterator(Iterator& it, int64_t n) const;
    // Code points from first up to last (0 when first is not before last).
    int64_t CountCodePoints(Iterator last, Iterator first) const;

    // Code points of a unit range under this string's rules.
    static int64_t CountUnits(const Unit* first, const Unit* last);

private:
    int64_t WalkUnitOffset(int64_t i) const;
    char32_t WalkCodePointAt(int64_t i) const;
    void AppendSlow(char32_t c);
    // When a lone high unit ends up right before a lone low unit at unit offset b, the two now
    // form a pair: one code point fewer.
    bool JoinsAt(size_t b) const {
        return b > 0 && b < fUnits.size() && IsHigh(fUnits[b - 1]) && IsLow(fUnits[b]);
    }
    size_t OffsetOf(Iterator it) const;

    std::vector<Unit> fUnits;
    int64_t fCount = 0;
};

}  // namespace TE
