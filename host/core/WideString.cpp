/*
 * Holds text as UTF-16 units together with a cached count of code points, and converts it to and
 * from UTF-8. The constructors recount by iterating, while both Append overloads adjust the count
 * as units are added, so new code that changes fUnits must keep fCount in step. Malformed UTF-8
 * becomes U+FFFD; unpaired surrogates may stay in the units and are replaced only on output.
 */
#include "WideString.h"

#include <unicode/utf.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at p (before end); advances p. Malformed input gives U+FFFD and
// consumes one byte.
char32_t DecodeUTF8(const unsigned char*& p, const unsigned char* end) {
    unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    int n = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 3, c = b & 0x07, min = 0x10000;
    } else {
        ++p;
        return kReplacement;
    }
    // The sequence needs n + 1 bytes: with E2 82 at the end, n is 2 and two bytes remain, so it is
    // cut short.
    if (end - p <= n) {
        ++p;
        return kReplacement;
    }
    for (int i = 1; i <= n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return kReplacement;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, such as C0 80, which decodes to 0 although a two-byte form must hold
    // at least 0x80.
    if (c < min || c > 0x10FFFF || U_IS_SURROGATE(c)) {
        ++p;
        return kReplacement;
    }
    p += n + 1;
    return c;
}

void EncodeUTF8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

WideString::WideString(const Unit* units) {
    if (units) fUnits = units;
    Recount();
}

WideString::WideString(const Unit* units, size_t n) {
    if (units) fUnits.assign(units, n);
    Recount();
}

WideString::WideString(const VXString& text) : WideString(FromUTF8(text.UTF8())) {}

WideString WideString::FromUTF8(std::string_view text) {
    WideString s;
    // Enough room for the result: each decoded step adds no more units than the bytes it consumes,
    // such as two units for four bytes.
    s.Reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto end = p + text.size();
    while (p < end) s.Append(DecodeUTF8(p, end));
    return s;
}

void WideString::Recount() {
    fCount = 0;
    for (auto it = begin(); it != end(); ++it) ++fCount;
}

WideString& WideString::Append(char32_t c) {
    if (c > 0x10FFFF) c = kReplacement;
    if (c < 0x10000) {
        // A lone low unit after a lone high one completes a pair.
        bool joins = IsLow(c) && !fUnits.empty() && IsHigh(fUnits.back());
        fUnits.push_back(static_cast<Unit>(c));
        if (!joins) ++fCount;
    } else {
        fUnits.push_back(static_cast<Unit>(U16_LEAD(c)));
        fUnits.push_back(static_cast<Unit>(U16_TRAIL(c)));
        ++fCount;
    }
    return *this;
}

WideString& WideString::Append(const WideString& other) {
    // Worked out before the units are joined, since back() changes then. If one string ends in a
    // high unit and the other starts with a low one, two counted code points become one.
    bool joins = !fUnits.empty() && !other.fUnits.empty() && IsHigh(fUnits.back()) && IsLow(other.fUnits.front());
    fUnits += other.fUnits;
    fCount += other.fCount - (joins ? 1 : 0);
    return *this;
}

std::string WideString::ToUTF8() const {
    std::string out;
    out.reserve(fUnits.size());
    for (auto it = begin(); it != end(); ++it) {
        char32_t c = *it;
        EncodeUTF8(U_IS_SURROGATE(c) ? kReplacement : c, out);
    }
    return out;
}
