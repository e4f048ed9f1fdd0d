// Full-width, upright and symbol character tests of Japanese composition. CJK fonts of
// different scripts draw the same ambiguous-width characters at different widths, so several
// answers depend on the run font's script.
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

namespace TQ_CharUtils {
namespace {

// Answers questions about single code points from fixed ranges, ICU properties and the shared
// character tests, keeping no state of its own. IsFullWidth settles the clear cases by direction
// and range and passes the rest to IsAmbiguousFullWidth, which decides by the run font's script.
// The order of the tests is part of the result, since an early return hides later rules for the
// same code point.
constexpr int32_t kJapanese = 1;
constexpr int32_t kTraditionalChinese = 2;
constexpr int32_t kKorean = 3;
constexpr int32_t kSimplifiedChinese = 25;

bool In(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

bool IsWhiteSpaceNotIdeographic(uint32_t c) {
    return c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c));
}

// The middle dot U+30FB lies in the Katakana block but is left out. Half-width katakana, vertical
// presentation forms and the object replacement character are added.
bool IsKatakanaLike(uint32_t c) {
    const bool katakana =
        u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK) == UBLOCK_KATAKANA && c != 0x30FB;
    return katakana || In(c, 0xFF66, 0xFF9F) || In(c, 0xFE30, 0xFE44) || c == 0xFFFC;
}

bool IsAmbiguousFullWidthJK(uint32_t c) {
    switch (c) {
    case 0x00A7: case 0x00A8: case 0x00B0: case 0x00B1: case 0x00B6: case 0x00D7: case 0x00F7:
    case 0x0401: case 0x0451:
    case 0x2010: case 0x2014: case 0x2015: case 0x2020: case 0x2021: case 0x2025: case 0x2026:
    case 0x2030: case 0x2032: case 0x2033: case 0x203B: case 0x203E: case 0x20DD: case 0x20DE:
    case 0x2103: case 0x2109: case 0x2113: case 0x2116: case 0x2121: case 0x212B:
    case 0x2225: case 0x2282: case 0x2283: case 0x2286: case 0x2287: case 0x22A5: case 0x22BF:
    case 0x2312: case 0x2934: case 0x2935: case 0x29BF: case 0x29FA: case 0x29FB:
    case 0x2B05: case 0x2B06: case 0x2B07: return true;
    default: break;
    }
    // Some single code points above also fall inside these ranges, as U+2225 does; the overlap
    // changes nothing.
    return In(c, 0x0391, 0x03C9) || In(c, 0x0410, 0x044F) || In(c, 0x2153, 0x2183) ||
           In(c, 0x2200, 0x227F) || In(c, 0x2460, 0x24FF) || In(c, 0x2500, 0x26FF) ||
           In(c, 0x2700, 0x27BF) || In(c, 0x3200, 0x33FF) || In(c, 0xE000, 0xF8FF) ||
           In(c, 0xFE30, 0xFE4F);
}

// The 18 code points that the font translation takes from a symbol font, zero-terminated.
constexpr char16_t kSymbolFontChars[] = u"\u2264\u2265\u2260\u2248\u2211\u220F\u2206\u2202\u221A"
                                        u"\u222B\u221E\u25CA\u03C0\u2126\u03A9\uF636\uE0F0\uF8FF";

}  // namespace

// Scripts other than the four named get false. The quotesFullWidth flag counts only for Japanese
// and Korean; in a Chinese font the curly quotes are never full width here.
bool IsAmbiguousFullWidth(uint32_t c, int32_t fontScript, bool quotesFullWidth) {
    switch (fontScript) {
    case kTraditionalChinese:
    case kSimplifiedChinese:
        // The bullet is the one character on which the two Chinese scripts differ.
        if (c == 0x2022) return fontScript == kTraditionalChinese;
        return c == 0x00B7 || c == 0x2014 || c == 0x2015 || c == 0x2025 || c == 0x2026 || In(c, 0xE000, 0xF8FF);
    case kJapanese:
    case kKorean:
        if (c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D) return quotesFullWidth;
        return IsAmbiguousFullWidthJK(c);
    default: return false;
    }
}

bool IsFullWidth(uint32_t c, int32_t fontScript, bool vertical, bool quotesFullWidth) {
    if (c == 0x001A) return true;
    // Comes before the script tables, which list U+2014 as full width; that entry serves only
    // direct callers of IsAmbiguousFullWidth.
    if (c == 0x2014) return false;
    // In horizontal text the script alone decides below U+2190: U+00D7 is full width in a Japanese
    // font and not in a Simplified Chinese one.
    if (!vertical && c < 0x2190) return IsAmbiguousFullWidth(c, fontScript, quotesFullWidth);
    if (IsWideChar(c)) return true;
    // These symbol ranges are full width in both directions and for any script.
    if (In(c, 0x2190, 0x21FF) || In(c, 0x2600, 0x26FF) || In(c, 0x2B00, 0x2BFF) || In(c, 0x4DC0, 0x4DFF))
        return true;
    if (IgnoreThisCharacter(c) || c == 0x0007 || c == 0x0008 || c == 0x200B || IsWhiteSpaceNotIdeographic(c))
        return false;
    if (!vertical) return IsAmbiguousFullWidth(c, fontScript, quotesFullWidth);
    if (c <= 0x0020) {
        if (c == 0x0004 || In(c, 0x0016, 0x0019)) return true;
        return IsAmbiguousFullWidth(c, fontScript, quotesFullWidth);
    }
    // Vertical text counts 'A' as full width here, while the horizontal branch above has already
    // answered false for it.
    if (c <= 0x167F) return c == 0x00A0 ? IsAmbiguousFullWidth(c, fontScript, quotesFullWidth) : true;
    if (IsLetterNonCJK(c) || c == 0xFFFD) return true;
    if (IsKatakanaLike(c)) return IsAmbiguousFullWidth(c, fontScript, quotesFullWidth);
    return true;
}

bool IsSpaceOrCJK(uint32_t c) {
    if (c == 0x0020 || c == 0x001A) return true;
    // Control characters count as spaces unless they are listed here.
    if (c < 0x0020) {
        return !(c == 0x0003 || c == 0x0004 || In(c, 0x0007, 0x000A) || c == 0x000D || In(c, 0x0016, 0x0019));
    }
    if (c <= 0x167F) return c == 0x00A0;
    const bool wide = IsWideChar(c);
    // The wide test wins: a wide character is accepted even if it would otherwise be ignored.
    if (!wide && (IsLetterNonCJK(c) || IgnoreThisCharacter(c) || c == 0xFFFD)) return false;
    if (c == 0x0007 || c == 0x0008 || c == 0x200B || IsWhiteSpaceNotIdeographic(c) || wide) return true;
    return IsKatakanaLike(c) || c == 0x0018 || c == 0x0019 || c == 0x0004;
}

// ASCII digits and signs are accepted along with their full-width forms, and U+2012 as well.
bool IsTateChuYokoChar(uint32_t c) {
    switch (c) {
    case 0x0028: case 0x0029: case 0x002D: case 0x002F: case 0x003D: case 0x2012:
    case 0xFF08: case 0xFF09: case 0xFF0D: case 0xFF0F: case 0xFF1D: return true;
    default: return In(c, '0', '9') || In(c, 0xFF10, 0xFF19);
    }
}

bool IsSymbolFontChar(uint32_t c) {
    // The terminating zero ends the search, so a c of 0 gives false, as does any code point above
    // U+FFFF.
    for (const char16_t* p = kSymbolFontChars; *p; ++p)
        if (*p == c) return true;
    return false;
}

}  // namespace TQ_CharUtils
