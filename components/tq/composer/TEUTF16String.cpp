/*
 * Stores text as UTF-16 units beside fCount, the number of code points they read as. A high unit
 * directly followed by a low one reads as one code point, and a half without its partner counts as
 * one by itself. Stepping, dereferencing and erasing turn iterators into unit offsets through
 * OffsetOf. Because an edit can bring two lone halves together, appending, inserting another
 * string, replacing and erasing code points test the seams with JoinsAt and lower fCount for each
 * pair formed.
 */
#include "TEUTF16String.h"

#include "VXAssert.h"

#include <algorithm>
#include <cstdint>

namespace TE {
namespace {

constexpr size_t kReserveUnits = 160;

// Whether the units at p form a surrogate pair that lies wholly before end.
inline bool PairAt(const char16_t* p, const char16_t* end) {
    // The bound is tested first, so a high unit in the last place counts as lone and nothing past
    // it is read.
    return p + 1 < end && UTF16String::IsHigh(p[0]) && UTF16String::IsLow(p[1]);
}

// Surrogate values are let through, so half a pair can be stored as a lone unit; only values
// beyond the Unicode range are replaced.
inline char32_t Sanitize(char32_t c) { return c > 0x10FFFF ? UTF16String::kReplacement : c; }

// -n without overflow: the most negative count moves as far as the greatest.
constexpr int64_t Negated(int64_t n) { return n == INT64_MIN ? INT64_MAX : -n; }

// Encodes c into out (one or two units); returns the number of units.
inline int Encode(char32_t c, char16_t out[2]) {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    // For 0x1F600, taking off 0x10000 leaves 0xF600, whose upper bits 0x3D give 0xD83D. The low
    // half can mask c itself, since 0x10000 has no bits in the lowest ten: 0x200 gives 0xDE00.
    out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

}  // namespace

UTF16String::UTF16String(const Unit* units, size_t n)
    : fUnits(units, units + n), fCount(CountUnits(units, units + n)) {}

UTF16String::UTF16String(const std::u16string_view& units) : UTF16String(units.data(), units.size()) {}

int64_t UTF16String::CountUnits(const Unit* first, const Unit* last) {
    int64_t n = 0;
    for (const Unit* p = first; p < last; ++n) p += PairAt(p, last) ? 2 : 1;
    return n;
}

// Compares addresses as integers because ordering pointers into different arrays is unspecified.
// The end address is accepted and yields the size; an address outside asserts and is clamped to
// the nearer end.
size_t UTF16String::OffsetOf(Iterator it) const {
    auto begin = reinterpret_cast<uintptr_t>(fUnits.data());
    auto at = reinterpret_cast<uintptr_t>(it.fPtr);
    auto end = begin + fUnits.size() * sizeof(Unit);
    if (at < begin || at > end) {
        VX_ASSERT(false, "UTF16String: iterator does not point into the string");
        return at < begin ? 0 : fUnits.size();
    }
    return (at - begin) / sizeof(Unit);
}

// Linear walk from the start: with units D83D DE00 0041, index 1 gives offset 2. A negative index
// gives 0 and one past the end gives the unit count, so the result must be tested before it is
// read from.
int64_t UTF16String::WalkUnitOffset(int64_t i) const {
    const Unit* begin = fUnits.data();
    const Unit* end = begin + fUnits.size();
    const Unit* p = begin;
    for (int64_t k = 0; k < i && p < end; ++k) p += PairAt(p, end) ? 2 : 1;
    return p - begin;
}

char32_t UTF16String::WalkCodePointAt(int64_t i) const {
    if (!VX_ASSERT(i >= 0 && i < fCount, "UTF16String: code-point index out of range")) return 0;
    auto p = static_cast<size_t>(WalkUnitOffset(i));
    if (p >= fUnits.size()) return 0;
    const Unit* at = fUnits.data() + p;
    return PairAt(at, fUnits.data() + fUnits.size()) ? Decode(at[0], at[1]) : at[0];
}

char32_t UTF16String::LastCodePoint() const {
    if (!VX_ASSERT(!fUnits.empty(), "UTF16String: LastCodePoint of an empty string")) return 0;
    size_t n = fUnits.size();
    if (n >= 2 && IsLow(fUnits[n - 1]) && IsHigh(fUnits[n - 2])) return Decode(fUnits[n - 2], fUnits[n - 1]);
    return fUnits[n - 1];
}

char32_t UTF16String::DereferenceIterator(Iterator it) const {
    size_t p = OffsetOf(it);
    if (!VX_ASSERT(p < fUnits.size(), "UTF16String: iterator at the end of the string")) return 0;
    const Unit* at = fUnits.data() + p;
    // A fixed iterator reads a single unit, so on a pair it yields the high half alone.
    if (!it.fFixed && PairAt(at, fUnits.data() + fUnits.size())) return Decode(at[0], at[1]);
    return at[0];
}

void UTF16String::AppendSlow(char32_t c) {
    Unit units[2];
    int n = Encode(Sanitize(c), units);
    fUnits.insert(fUnits.end(), units, units + n);
    ++fCount;
    // A low unit landing right after a lone high one completes a pair. That code point was already
    // counted with its high half, so the increment is taken back.
    if (n == 1 && JoinsAt(fUnits.size() - 1)) --fCount;
}

UTF16String& UTF16String::AppendCodePoints(Iterator& first, Iterator last) {
    if (!(first < last)) return *this;
    // Appending a range of this very string: work on a copy, since growing moves the units.
    std::vector<Unit> copy;
    const Unit* p = first.fPtr;
    const Unit* end = last.fPtr;
    auto at = reinterpret_cast<uintptr_t>(p);
    auto own = reinterpret_cast<uintptr_t>(fUnits.data());
    if (at >= own && at < own + fUnits.size() * sizeof(Unit)) {
        copy.assign(p, end);
        p = copy.data();
        end = p + copy.size();
    }
    fUnits.reserve(fUnits.size() + static_cast<size_t>(end - p));
    while (p < end) {
        if (!first.fFixed && PairAt(p, end)) {
            AppendCodePoint(Decode(p[0], p[1]));
            p += 2;
        } else {
            AppendCodePoint(*p);
            ++p;
        }
    }
    first.fPtr = last.fPtr;
    return *this;
}

void UTF16String::Insert(int64_t i, const UTF16String& other) {
    if (other.fCount == 0 || other.fUnits.empty()) return;
    // A vector may not insert a range of its own elements, so the string is copied once and the
    // copy inserted.
    if (&other == this) {
        UTF16String copy(*this);
        Insert(i, copy);
        return;
    }
    auto p = static_cast<size_t>(UnitOffset(i));
    fUnits.insert(fUnits.begin() + static_cast<ptrdiff_t>(p), other.fUnits.begin(), other.fUnits.end());
    fCount += other.fCount;
    // Either seam can form a pair: the unit before p with the first inserted one, and the last
    // inserted one with the unit that follows. A lone DE00 inserted after a lone D83D gives 1 + 1
    // - 1 = 1 code point.
    if (JoinsAt(p)) --fCount;
    if (JoinsAt(p + other.fUnits.size())) --fCount;
}

void UTF16String::InsertUnits(int64_t i, const Unit* first, const Unit* last) {
    if (!(first < last)) return;
    std::vector<Unit> units(first, last);  // the range may lie in this string
    auto p = static_cast<ptrdiff_t>(UnitOffset(i));
    fUnits.insert(fUnits.begin() + p, units.begin(), units.end());
}

void UTF16String::SetCodePoint(int64_t i, char32_t c) {
    if (!VX_ASSERT(i >= 0 && i < fCount, "UTF16String: code-point index out of range")) return;
    auto p = static_cast<size_t>(UnitOffset(i));
    if (p >= fUnits.size()) return;
    Unit units[2];
    int n = Encode(Sanitize(c), units);
    // One code point replaces one, so fCount stays as it is for the swap itself; only the unit
    // width may differ, as when U+1F600 replaces U+0041 and the vector grows by one.
    size_t old = PairAt(fUnits.data() + p, fUnits.data() + fUnits.size()) ? 2 : 1;
    auto at = fUnits.begin() + static_cast<ptrdiff_t>(p);
    if (static_cast<size_t>(n) == old) {
        std::copy(units, units + n, at);
    } else {
        at = fUnits.erase(at, at + static_cast<ptrdiff_t>(old));
        fUnits.insert(at, units, units + n);
    }
    // A lone half written here may pair with the unit on either side, and each such pair means one
    // code point fewer.
    if (JoinsAt(p)) --fCount;
    if (JoinsAt(p + static_cast<size_t>(n))) --fCount;
}

void UTF16String::PopBack() {
    if (!VX_ASSERT(!fUnits.empty(), "UTF16String: PopBack of an empty string")) return;
    size_t n = fUnits.size();
    bool pair = n >= 2 && IsLow(fUnits[n - 1]) && IsHigh(fUnits[n - 2]);
    fUnits.resize(n - (pair ? 2 : 1));
    if (fCount > 0) --fCount;
}

void UTF16String::EraseUnits(Iterator first, Iterator last) {
    size_t from = OffsetOf(first);
    size_t to = OffsetOf(last);
    if (from >= to) return;
    fUnits.erase(fUnits.begin() + static_cast<ptrdiff_t>(from), fUnits.begin() + static_cast<ptrdiff_t>(to));
}

void UTF16String::EraseCodePoints(Iterator first, Iterator last) {
    size_t from = OffsetOf(first);
    size_t to = OffsetOf(last);
    if (from >= to) return;
    int64_t n = last.fFixed ? static_cast<int64_t>(to - from)
                            : CountCodePoints({fUnits.data() + to, last.fFixed}, {fUnits.data() + from, first.fFixed});
    // An end of the range that falls inside a pair counted that half as a code point of its own,
    // and leaves the other half behind as one: the pair's one code point becomes two.
    if (JoinsAt(from)) --n;
    if (JoinsAt(to)) --n;
    fUnits.erase(fUnits.begin() + static_cast<ptrdiff_t>(from), fUnits.begin() + static_cast<ptrdiff_t>(to));
    fCount = std::max<int64_t>(0, fCount - n);
    // Tested after the erase, on the units that now meet at from. Erasing the 0041 in D83D 0041
    // DE00 takes the count from 3 to 2, and this takes it to 1.
    if (JoinsAt(from)) --fCount;
}

void UTF16String::EraseAt(Iterator first, int64_t n) {
    if (n <= 0) return;
    Iterator last = first;
    if (first.fFixed) {
        size_t from = OffsetOf(first);
        size_t to = std::min(fUnits.size(), from + static_cast<size_t>(n));
        last.fPtr = fUnits.data() + to;
    } else {
        AdvanceIterator(last, n);
    }
    last.fFixed = first.fFixed;
    EraseCodePoints(first, last);
}

void UTF16String::Reverse() {
    const bool fixed = IsFixed();
    std::vector<Unit> out;
    out.reserve(std::max(kReserveUnits, fUnits.size()));
    int64_t count = 0;
    size_t p = fUnits.size();
    while (p > 0) {
        // Pairs keep their inner order, high then low, while the code points around them change
        // places.
        bool pair = !fixed && p >= 2 && IsLow(fUnits[p - 1]) && IsHigh(fUnits[p - 2]);
        if (pair) {
            out.push_back(fUnits[p - 2]);
            out.push_back(fUnits[p - 1]);
            p -= 2;
        } else {
            Unit u = fUnits[p - 1];
            // A lone low unit now right after a lone high one: the two read as a pair from here on.
            bool joins = IsLow(u) && !out.empty() && IsHigh(out.back());
            out.push_back(u);
            p -= 1;
            if (joins) continue;
        }
        ++count;
    }
    fUnits = std::move(out);
    fCount = count;
}

void UTF16String::AdvanceIterator(Iterator& it, int64_t n) const {
    if (n < 0) return RetreatIterator(it, Negated(n));
    size_t p = OffsetOf(it);
    const size_t size = fUnits.size();
    if (IsFixed()) {
        // The step is cut to the units left before it is added, so a huge n cannot overflow the
        // offset.
        p += static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(size - p)));
    } else {
        const Unit* end = fUnits.data() + size;
        for (int64_t k = 0; k < n && p < size; ++k) p += PairAt(fUnits.data() + p, end) ? 2 : 1;
    }
    it.fPtr = fUnits.data() + p;
}

void UTF16String::RetreatIterator(Iterator& it, int64_t n) const {
    if (n < 0) return AdvanceIterator(it, Negated(n));
    size_t p = OffsetOf(it);
    if (IsFixed()) {
        p -= static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(p)));
    } else {
        for (int64_t k = 0; k < n && p > 0; ++k) {
            --p;
            // Landing on a low half goes on to its high half. A start between the two halves moves
            // back one unit, onto the high one.
            if (p > 0 && IsLow(fUnits[p]) && IsHigh(fUnits[p - 1])) --p;
        }
    }
    it.fPtr = fUnits.data() + p;
}

int64_t UTF16String::CountCodePoints(Iterator last, Iterator first) const {
    if (!(first < last)) return 0;
    if (first.fFixed) return last.fPtr - first.fPtr;
    return CountUnits(first.fPtr, last.fPtr);
}

}  // namespace TE
