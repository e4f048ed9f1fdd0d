// Character tests of the glyph layout and the line-break pair rules.
#include "shaping/TQCharUtils.h"

#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace TQ_CharUtils {
namespace {

struct Pair {
    uint32_t from;
    uint32_t to;
};

// Sorted by `from`, since StripGreekAccent finds entries by binary search; an entry out of order
// could be missed. No `to` value occurs as a `from`, so stripping twice gives the same result as
// stripping once.
constexpr Pair kGreekAccents[] = {
    {0x0386, 0x0391}, {0x0388, 0x0395}, {0x0389, 0x0397}, {0x038A, 0x0399}, {0x038C, 0x039F},
    {0x038E, 0x03A5}, {0x038F, 0x03A9}, {0x0390, 0x03CA}, {0x03AC, 0x03B1}, {0x03AD, 0x03B5},
    {0x03AE, 0x03B7}, {0x03AF, 0x03B9}, {0x03B0, 0x03CB}, {0x03CC, 0x03BF}, {0x03CD, 0x03C5},
    {0x03CE, 0x03C9}, {0x1F50, 0x03C5}, {0x1F52, 0x03C5}, {0x1F54, 0x03C5}, {0x1F56, 0x03C5},
    {0x1FB2, 0x1FB3}, {0x1FB4, 0x1FB3}, {0x1FB6, 0x03B1}, {0x1FB7, 0x1FB3}, {0x1FC2, 0x1FC3},
    {0x1FC4, 0x1FC3}, {0x1FC6, 0x03B7}, {0x1FC7, 0x1FC3}, {0x1FD2, 0x03CA}, {0x1FD3, 0x03CA},
    {0x1FD6, 0x03B9}, {0x1FD7, 0x03CA}, {0x1FE2, 0x03CB}, {0x1FE3, 0x03CB}, {0x1FE4, 0x03C1},
    {0x1FE6, 0x03C5}, {0x1FE7, 0x03CB}, {0x1FF2, 0x1FF3}, {0x1FF4, 0x1FF3}, {0x1FF6, 0x03C9},
    {0x1FF7, 0x1FF3},
};

// Look-alikes in order of preference; a code point may have several. Ended by a pair of zeros.
constexpr uint16_t kFallbackPairs[][2] = {
    {0x00B5, 0x03BC}, {0x0190, 0x2107}, {0x0393, 0x213E}, {0x0394, 0x2206}, {0x0398, 0x03F4},
    {0x03A0, 0x213F}, {0x03A0, 0x220F}, {0x03A3, 0x03F9}, {0x03A5, 0x03D2}, {0x03A9, 0x2126},
    {0x03B2, 0x03D0}, {0x03B3, 0x213D}, {0x03B5, 0x03F5}, {0x03B8, 0x03D1}, {0x03BA, 0x03F0},
    {0x03C0, 0x03D6}, {0x03C0, 0x213C}, {0x03C1, 0x03F1}, {0x03C2, 0x03F2}, {0x03C6, 0x03D5},
    {0x03D6, 0x213C}, {0x03F5, 0x220A}, {0x03F6, 0x220D}, {0x05D0, 0x2135}, {0x05D1, 0x2136},
    {0x05D2, 0x2137}, {0x05D3, 0x2138}, {0x05E2, 0xFB20}, {0x2102, 0x0043}, {0x210A, 0x0067},
    {0x210B, 0x0048}, {0x210C, 0x0048}, {0x210D, 0x0048}, {0x210E, 0x0068}, {0x210F, 0x0127},
    {0x2110, 0x0049}, {0x2111, 0x0049}, {0x2112, 0x004C}, {0x2113, 0x006C}, {0x2115, 0x004E},
    {0x2119, 0x0050}, {0x211A, 0x0051}, {0x211B, 0x0052}, {0x211C, 0x0052}, {0x211D, 0x0052},
    {0x2124, 0x005A}, {0x2128, 0x005A}, {0x212C, 0x0042}, {0x212D, 0x0043}, {0x212F, 0x0065},
    {0x2130, 0x0045}, {0x2131, 0x0046}, {0x2133, 0x004D}, {0x2134, 0x006F}, {0x2139, 0x0069},
    {0x2140, 0x2211}, {0x2145, 0x0044}, {0x2146, 0x0064}, {0x2147, 0x0065}, {0x2148, 0x0069},
    {0x2149, 0x006A}, {0xFE50, 0x002C}, {0xFE51, 0x3001}, {0xFE52, 0x002E}, {0xFE54, 0x003B},
    {0xFE55, 0x003A}, {0xFE56, 0x003F}, {0xFE57, 0x0021}, {0xFE58, 0x2014}, {0xFE59, 0x0028},
    {0xFE5A, 0x0029}, {0xFE5B, 0x007B}, {0xFE5C, 0x007D}, {0xFE5D, 0x3014}, {0xFE5E, 0x3015},
    {0xFE5F, 0x0023}, {0xFE60, 0x0026}, {0xFE61, 0x002A}, {0xFE62, 0x002B}, {0xFE63, 0x002D},
    {0xFE64, 0x003C}, {0xFE65, 0x003E}, {0xFE66, 0x003D}, {0xFE68, 0x005C}, {0xFE69, 0x0024},
    {0xFE6A, 0x0025}, {0xFE6B, 0x0040}, {0xE0F0, 0xF8FF}, {0, 0},
};

bool InBlock(uint32_t c, UBlockCode block) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK) == block;
}

}  // namespace

// Takes off the accent but keeps a diaeresis or iota subscript where the table has such a form:
// 0x0390 becomes 0x03CA, not 0x03B9, and 0x1FB4 becomes 0x1FB3. The range test spares most text
// the search, so its bounds must stay the first and last `from` of the table. A code point without
// an entry comes back unchanged.
uint32_t StripGreekAccent(uint32_t c) {
    if (c < 0x0386 || c > 0x1FF7) return c;
    auto at = std::lower_bound(std::begin(kGreekAccents), std::end(kGreekAccents), c,
                               [](const Pair& p, uint32_t v) { return p.from < v; });
    return at != std::end(kGreekAccents) && at->from == c ? at->to : c;
}

bool IsGreekTonosLetter(uint32_t c) {
    switch (c) {
    case 0x0386: case 0x0388: case 0x038A: case 0x038C: case 0x038E:
    case 0x03AC: case 0x03AD: case 0x03AF: case 0x03CC: case 0x03CD: return true;
    default: return false;
    }
}

// The ideographic space 0x3000 counts as an ideograph here, so callers that care about white space
// have to test for it separately. The fixed ranges at the end accept whole blocks, including code
// points that the ICU data in use does not mark as ideographic.
bool IsIdeograph(uint32_t c) {
    if (c < 0x2E80) return false;
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_IDEOGRAPHIC) || u_hasBinaryProperty(u, UCHAR_RADICAL) || c == 0x3000) return true;
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FFFD);
}

// East Asian width decides, except for 0x001A, which is always wide, and for what IsIdeograph
// accepts. Everything else below 0x2E80 is narrow, so the conjoining jamo at 0x1100 are not wide.
bool IsWideChar(uint32_t c) {
    if (c == 0x001A) return true;
    if (c < 0x2E80) return false;
    if (IsIdeograph(c)) return true;
    const auto u = static_cast<UChar32>(c);
    switch (u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_FULLWIDTH:
    case U_EA_WIDE: return true;
    case U_EA_HALFWIDTH:
    case U_EA_NARROW: return false;
    // Ambiguous and neutral widths end up here. Of these only Hangul, such as the conjoining jamo
    // from 0xD7B0 on, counts as wide.
    default: return u_getIntPropertyValue(u, UCHAR_HANGUL_SYLLABLE_TYPE) != U_HST_NOT_APPLICABLE;
    }
}

// Gives the glyph of the first look-alike the font has and changes *codePoint to that look-alike.
// For 0x03A0 it tries 0x213F, then 0x220F. If none has a glyph, the answer is missingGlyph and
// *codePoint stays as it was. 0xFFFFFFFF means that no search was made, because of a null argument
// or an ASCII code point, so callers must tell the two failures apart.
uint32_t FindFallbackChar(uint32_t* codePoint, uint32_t missingGlyph, TE::IFontInstance* font) {
    if (!codePoint || !font || *codePoint < 0x80) return 0xFFFFFFFF;
    for (const auto& pair : kFallbackPairs) {
        if (pair[0] == 0) break;
        if (pair[0] != *codePoint) continue;
        const uint32_t glyph = font->GetGlyphForChar(pair[1]);
        // A look-alike that is missing too does not end the search, as later pairs may hold
        // another one for the same code point.
        if (glyph != missingGlyph) {
            *codePoint = pair[1];
            return glyph;
        }
    }
    return missingGlyph;
}

// The break rules look through these characters or keep them with a neighbour. 0x0007 and 0x200B
// are also word separators, so in the break rules the order of the two tests decides which role
// wins.
bool IgnoreThisCharacter(uint32_t c) {
    switch (c) {
    case 0x200B: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF:
    case 0x0003: case 0x0007: case 0x00AD: return true;
    default: return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
    }
}

bool IsWordDelimiter(uint32_t c) {
    switch (c) {
        case 0x005F: case 0x005C: case 0x002E: case 0x002F: case 0x0040: case 0x05BE: case 0x2026: case 0x0008:
            return true;
        default:
            // The ideographic space is excluded by hand, because ICU counts it as white space.
            return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DASH) ||
                   (c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c)));
    }
}

bool IsWordSeparator(uint32_t c) {
    switch (c) {
    case 0x0007: case 0x0008: case 0x0009: case 0x000A: case 0x000D: case 0x0016: case 0x0017:
    case 0x0020: case 0x0F0B: case 0x1361: case 0x1680: case 0x17D5: case 0x2001: case 0x200B:
    case 0xFFFC: return true;
    default: return false;
    }
}

// Alphabetic characters of scripts other than Han, kana, Bopomofo and Hangul. Full-width Latin
// such as 0xFF21 still passes, though IsWideChar accepts it as well; IsWordLetter relies on that.
bool IsLetterNonCJK(uint32_t c) {
    if (!u_isalpha(static_cast<UChar32>(c)) || IsIdeograph(c)) return false;
    // Half-width katakana and Hangul share a Unicode block with full-width Latin, so a block test
    // could not separate them and a range is needed.
    if (c >= 0xFF65 && c <= 0xFFDC) return false;
    for (UBlockCode block : {UBLOCK_HANGUL_JAMO, UBLOCK_HIRAGANA, UBLOCK_KATAKANA, UBLOCK_BOPOMOFO,
                             UBLOCK_HANGUL_COMPATIBILITY_JAMO, UBLOCK_HANGUL_SYLLABLES})
        if (InBlock(c, block)) return false;
    return true;
}

}  // namespace TQ_CharUtils

// ----- line-break pair rules of the standard and complex-script composers -------------------

namespace TQ_CharUtils {
namespace {

UChar32 U(uint32_t c) { return static_cast<UChar32>(c); }

bool IsVariationSelector(uint32_t c) { return u_hasBinaryProperty(U(c), UCHAR_VARIATION_SELECTOR); }
// Radicals are symbols to ICU, not alphabetic, so they are added here to break like the ideographs
// they resemble.
bool IsLetter(uint32_t c) { return u_isalpha(U(c)) || u_hasBinaryProperty(U(c), UCHAR_RADICAL); }
bool IsDash(uint32_t c) { return u_hasBinaryProperty(U(c), UCHAR_DASH); }
bool HasCategory(uint32_t c, int8_t category) { return u_charType(U(c)) == category; }
bool IsCombiningMark(uint32_t c) {
    const int8_t t = u_charType(U(c));
    return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}
// White space other than the ideographic space.
bool IsNarrowWhiteSpace(uint32_t c) { return c != 0x3000 && u_isUWhiteSpace(U(c)); }
bool IsArabicBlock(uint32_t c) {
    const int32_t b = u_getIntPropertyValue(U(c), UCHAR_BLOCK);
    return b == UBLOCK_ARABIC || b == UBLOCK_ARABIC_SUPPLEMENT || b == UBLOCK_ARABIC_PRESENTATION_FORMS_A ||
           b == UBLOCK_ARABIC_PRESENTATION_FORMS_B;
}
bool IsHebrewBlock(uint32_t c) { return InBlock(c, UBLOCK_HEBREW); }
bool IsHangulSyllable(uint32_t c) { return c >= 0xAC00 && c <= 0xD7FF; }
// The characters before which no line breaks: joiners, marks of the text model and selectors.
bool IsGlueSecond(uint32_t c) {
    switch (c) {
    case 0x200B: case 0x200C: case 0x0003: case 0x00AD: case 0x200D: case 0x2063: case 0xFEFF: return true;
    default: return IsVariationSelector(c);
    }
}
// What ends a look-ahead of the rule search without a break: a space the line would end with
// anyway, or a line end.
bool StopsLookAhead(uint32_t c, TQ_Globals* settings, bool punctuationToo) {
    // The ideographic space is settled first and by the setting alone; without settings it does
    // not stop the look-ahead.
    if (c == 0x3000) return settings && settings->fIdeographicSpaceIsSpace;
    if (c == 0x0008 || c == 0x200B || IsNarrowWhiteSpace(c) || IsLineBreakChar(c)) return true;
    return punctuationToo && u_ispunct(U(c));
}

}  // namespace

// Missing settings mean strict breaking. Strictness keeps Hangul syllables together in
// CanBreakBetweenLetters and, in the Japanese rules, pairs in which either font script is 3.
bool IsStrictLineBreaking(const TQ_Globals* settings) { return !settings || settings->fLineBreakingMode <= 1; }

bool IsArabicLetter(uint32_t c) { return IsLetter(c) && IsArabicBlock(c); }

// True for scripts that CanBreakBetweenLetters treats as written in unbroken words: 'a' is
// outside, while 0x3042, 0xAC00 and 0x1200 are not. The first range runs from CJK punctuation to
// 0xAB9F and so covers more than kana and ideographs.
bool IsOutsideCJKHangulEthiopic(uint32_t c) {
    if (c >= 0x3000 && c <= 0xAB9F) return false;
    if (c >= 0xFFA0 && c <= 0xFFDC) return false;
    if (c >= 0x1200 && c <= 0x139F) return false;
    const int32_t hst = u_getIntPropertyValue(U(c), UCHAR_HANGUL_SYLLABLE_TYPE);
    if (hst == U_HST_LV_SYLLABLE || hst == U_HST_LVT_SYLLABLE) return false;
    return !InBlock(c, UBLOCK_HANGUL_COMPATIBILITY_JAMO);
}

// 0x0004 and 0x0018 to 0x001A are let through before the control range is refused. Joiners such as
// 0x200D and the soft hyphen 0x00AD also count as visible, so a caller that wants them handled
// differently must test for them first.
bool IsVisibleChar(uint32_t c) {
    if (c == 0x0004 || (c >= 0x0018 && c <= 0x001A)) return true;
    if (c <= 0x0020) return false;
    return !(c == 0x200B || IsNarrowWhiteSpace(c) || IsVariationSelector(c));
}

bool IsBreakSpace(uint32_t c, TQ_Globals* settings) {
    if (c == 0x0007 || c == 0x0008 || c == 0x200B || IsNarrowWhiteSpace(c)) return true;
    return c == 0x3000 && settings && settings->fIdeographicSpaceIsSpace;
}

// The break rules ask this about the second character of a pair: such a character stays with the
// one before it, and a break can only come after it.
bool IsBreakAfterChar(uint32_t c, TQ_Globals* settings) {
    return IsBreakSpace(c, settings) || IsDash(c) || IsVariationSelector(c) || c == 0x0004;
}

// Answers for two visible characters, by whether each is a letter. Two Latin letters hold
// together, 0x4E00 and 0x4E8C may part, and 0xAC00 and 0xAC01 may part only when breaking is not
// strict. The order of the tests matters, since each later one assumes that the earlier cases are
// gone.
bool CanBreakBetweenLetters(uint32_t a, uint32_t b, bool strict) {
    const bool letterA = IsLetter(a);
    const bool letterB = IsLetter(b);
    if (!letterA) {
        if (IsWideChar(b)) return true;
        if (!letterB && !HasCategory(b, U_START_PUNCTUATION)) return false;
        switch (a) {
        case 0x005C: case '.': case '/': case 0x0040: case 0x005F: case 0x05BE: case 0x2026: return true;
        // Both are dashes to ICU, so the default would allow the break after them. A wide second
        // character has already been accepted above.
        case '-': case 0x2011: return false;
        default: return IsDash(a) || HasCategory(a, U_END_PUNCTUATION);
        }
    }
    if (!letterB) {
        // A combining mark stays with its base. Otherwise only a wide letter may part from a
        // following non-letter, and then not from punctuation unless it opens: after 0x4E00 a
        // break may come before '(' but not before ')'.
        if (IsCombiningMark(b) || !IsWideChar(a)) return false;
        return !u_ispunct(U(b)) || HasCategory(b, U_START_PUNCTUATION);
    }
    // Arabic and Hebrew come before the width tests, so a break is allowed wherever the text
    // enters or leaves these scripts, even next to a Latin letter, but not inside a word.
    if (IsArabicBlock(a)) return !IsArabicLetter(b);
    if (IsHebrewBlock(a)) return !IsHebrewBlock(b);
    if (IsArabicLetter(b) || IsHebrewBlock(b)) return true;
    if (IsOutsideCJKHangulEthiopic(a)) return IsWideChar(b);
    if (IsOutsideCJKHangulEthiopic(b)) return IsWideChar(a);
    if (a >= 0x3000 && a <= 0xAB9F && b >= 0x3000 && b <= 0xAB9F) return true;
    if (IsHangulSyllable(a)) return IsHangulSyllable(b) && !strict;
    return false;
}

// Answers whether a line may not end between the two characters. The tests run from special to
// general and the first match wins, so moving one changes results. For "a b" the pair of 'a' and
// space is prohibited and the pair of space and 'b' is allowed, which leaves the space at the end
// of the line.
bool IsBreakProhibited(TQ_Globals* settings, uint32_t first, uint32_t second) {
    // Has to precede the word-separator test. Two of these in a row never part, while one followed
    // by visible text allows a break.
    if (first == 0x2001 && second == 0x2001) return true;
    if (IsLineBreakChar(first)) return false;
    if (first == 0xFFFC && !IsBreakSpace(second, settings)) return false;
    switch (second) {
    case 0x0007: case 0x0008: case 0x0009: case 0x0016: case 0x0017: return false;
    default: break;
    }
    // Must come before the test for ignorable characters: 0x200B is both, and as a separator it
    // allows a break before the text that follows. When another space follows, the pair falls
    // through and is held, so a run of spaces breaks only after its last one.
    if (IsWordSeparator(first) && !IsBreakSpace(second, settings)) return false;
    if (IgnoreThisCharacter(first)) return true;
    if (second == 0xFFFC) return false;
    if (IsVariationSelector(first)) return false;
    if (IsGlueSecond(second)) return true;
    // Joiners and the soft hyphen pass as visible, so the glue tests above have to come first or
    // the letter rules would judge them.
    if (IsVisibleChar(first) && IsVisibleChar(second))
        return !CanBreakBetweenLetters(first, second, IsStrictLineBreaking(settings));
    if (IsBreakAfterChar(second, settings)) return true;
    // Left over here is, for example, white space that IsWordSeparator does not list, such as the
    // no-break space 0x00A0. It holds on to the text after it.
    return first == 0x0007 || first == 0x0008 || first == 0x200B || IsNarrowWhiteSpace(first);
}

// Walks forward from *position, one character at a time, and returns true with *position on the
// character that would start the next line. *remaining is the budget of characters and goes down
// in step with *position; when it runs out, the current place is the answer whatever the pair
// rules say. False means that the text ended undecided, with *position at the text's length. At
// least one character is consumed per call, so *position must not be negative on entry.
bool FindRuleBreak(TQ_Globals* settings, TQ_GlyphLayout* /*layout*/, const TE::UTF16String& text, int32_t* start,
                   int32_t* position, int32_t* remaining) {
    const int32_t count = static_cast<int32_t>(text.CodePointCount());
    // A look-ahead that runs off the text cannot decide: the caller sees the end of its window.
    // (The text itself is never shortened: the leaf's runs must keep adding up to it.)
    auto offTheEnd = [&] {
        *position = count;
        return false;
    };
    // The first character after `from` that is not ignorable, or -1 past the end.
    auto nextOther = [&](int32_t from) -> int64_t {
        for (int32_t i = from + 1; i < count; ++i)
            if (!IgnoreThisCharacter(text[i])) return text[i];
        return -1;
    };
    for (;;) {
        ++*position;
        --*remaining;
        if (*position >= count) return offTheEnd();
        if (*remaining <= 0) return true;

        const uint32_t first = text[*position - 1];
        uint32_t second = text[*position];
        bool prohibited = IsBreakProhibited(settings, first, second);
        // Steps over the selector while `first` stays the base character, so the pair judged is
        // the base and what follows the selector. The selector uses up budget like any other
        // character.
        if (IsVariationSelector(second)) {
            ++*position;
            --*remaining;
            if (*position >= count) return offTheEnd();
            if (*remaining <= 0) {
                prohibited = false;
            } else {
                second = text[*position];
                prohibited = IsBreakProhibited(settings, first, second);
            }
        }
        // Must come before the look-ahead below: 0x0007 is also ignorable and would otherwise be
        // looked past instead of ending the search.
        if (second == 0x0007 || second == 0x0008 || second == 0x0009) {
            if (!prohibited) return true;
        }
        if (prohibited) continue;

        // An ignorable character gets this far after a separator, as in a space followed by
        // 0x00AD. If the next real character is a space or a line end, the search goes on, so that
        // the break does not fall before white space.
        if (IgnoreThisCharacter(second)) {
            const int64_t next = nextOther(*position);
            if (next < 0) return offTheEnd();
            if (StopsLookAhead(static_cast<uint32_t>(next), settings, false)) continue;
            return true;
        }

        // Most characters need no more than the pair rule and break at once. Those in the second
        // group, and the remaining dashes, join pieces of one word or path and go through the
        // checks below.
        switch (first) {
        case '-': case 0x2011: return true;
        case 0x005C: case 0x005F: case 0x05BE: case 0x2026: case '.': case '/': case 0x0040: break;
        default:
            if (!IsDash(first)) return true;
        }
        // After punctuation that joins words, a one-letter piece is not split off.
        if (IsLetter(second)) {
            // In "a/b c" the 'b' after the slash is followed by a space, so no break comes before
            // it; in "and/or" the 'r' follows and the break before "or" stands. Punctuation ends
            // the piece as well, which holds the 'g' of "e.g." to what precedes it.
            const int64_t next = nextOther(*position);
            if (next < 0) return offTheEnd();
            if (StopsLookAhead(static_cast<uint32_t>(next), settings, true)) continue;
        }
        if (first != '.') return true;
        // After a full stop, abbreviations like "e.g." hold together; an ellipsis breaks.
        if (*position - *start < 4) continue;
        // The length test above keeps both indices past *start. With *start at 0, "e.g.xy" reaches
        // *position 4, finds '.' at 1 and 'g' at 2, and holds. "ab...cd" at 5 finds full stops at
        // 2 and 3 and breaks; "file.name" at 5 finds 'l' at 2 and breaks.
        if (text[*position - 3] != '.' || text[*position - 2] == '.') return true;
    }
}

}  // namespace TQ_CharUtils

// ----- line-break pair rules of the Japanese composer and the numeral rule -----------------

namespace TQ_CharUtils {
namespace {

TE::IMojikumiStyle* ParagraphMojikumi(TQ_Globals* settings) {
    return settings && settings->fParagraphStyle ? settings->fParagraphStyle->GetMojikumiStyle() : nullptr;
}

bool QuotesFullWidth(TQ_Globals* settings) {
    return settings && !settings->UseFullWidthForms(settings->fParagraphStyle);
}

// A word letter that is not an ambiguous-width character set full width in its font script.
bool IsWordLetterIn(TQ_Globals* settings, uint32_t c, int32_t script) {
    return IsWordLetter(c) && !IsAmbiguousFullWidth(c, script, QuotesFullWidth(settings));
}

// Half-width jamo, 0xFFA0 to 0xFFDC, are included by range. Conjoining jamo are not, since only
// whole LV and LVT syllables pass the type test.
bool IsHangulWordLetter(uint32_t c) {
    const int32_t hst = u_getIntPropertyValue(U(c), UCHAR_HANGUL_SYLLABLE_TYPE);
    return hst == U_HST_LV_SYLLABLE || hst == U_HST_LVT_SYLLABLE || InBlock(c, UBLOCK_HANGUL_COMPATIBILITY_JAMO) ||
           (c >= 0xFFA0 && c <= 0xFFDC);
}

bool IsSymbolCategory(uint32_t c) {
    const int8_t t = u_charType(U(c));
    return t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL;
}

// The font script of the code point at text index i: the run that holds it, found by walking the
// run lengths from the run and offset of index `base`.
int32_t ScriptAt(const std::vector<TextRun>& runs, int32_t runIndex, uint32_t offsetInRun, int32_t base, int32_t i) {
    if (runs.empty()) return 0;
    // `at` is the offset of index i from the start of the current run and may be negative or lie
    // past its end; the walk carries it into the right run. With runs of 3 and 5 characters, run
    // 0, offset 1, base 10 and i 13, it starts as 4, passes the first run and becomes 1 in the
    // second. It is 64 bits wide and signed so that going back from an unsigned offset cannot
    // wrap.
    int64_t at = static_cast<int64_t>(offsetInRun) + (i - base);
    size_t r = static_cast<size_t>(std::clamp<int32_t>(runIndex, 0, static_cast<int32_t>(runs.size()) - 1));
    while (at < 0 && r > 0) at += std::max(runs[--r].fCharCount, 0);
    while (r + 1 < runs.size() && at >= std::max(runs[r].fCharCount, 0)) at -= std::max(runs[r++].fCharCount, 0);
    // An index beyond the runs takes the script of the nearest end run. Script 0 stands for a run
    // without a style, as it does above for an empty list.
    return runs[r].fStyle ? runs[r].fStyle->GetFontScript() : 0;
}

}  // namespace

// Wider than its name: digits, spaces and narrow punctuation are accepted too, because whatever is
// not refused on the way counts. Ideographs, hiragana and full-width punctuation are refused,
// which sends them to the mixed-pair rules of CanBreakBetween_J.
bool IsWordLetter(uint32_t c) {
    // Hangul has to be accepted first, as its syllables are wide and IsLetterNonCJK rejects them,
    // so the width test below would refuse them.
    if (IsHangulWordLetter(c)) return true;
    if (IgnoreThisCharacter(c) && !IsVariationSelector(c)) return true;
    if (IsWideChar(c) && !IsLetterNonCJK(c)) return false;
    if (c == 0x30FB || c == 0xFF65) return true;
    if (InBlock(c, UBLOCK_KATAKANA) || (c >= 0xFF66 && c <= 0xFF9F)) return false;
    return true;
}

bool IsLatinOrNumberOrPunct(uint32_t c) {
    // Width is tested first, so full-width digits and punctuation do not count although they would
    // match a test below.
    if (IsWideChar(c)) return false;
    return IsLetterNonCJK(c) || (c >= '0' && c <= '9') || (c >= 0x0018 && c <= 0x001A) || IsSymbolCategory(c) ||
           u_ispunct(U(c));
}

// ASCII digits count only on request. The pair rules pass the text direction for asciiToo, so '1'
// is a numeral in vertical text, while 0xFF11 and the ideographic numerals are numerals in both
// directions.
bool IsNumeral(uint32_t c, bool asciiToo) {
    switch (c) {
    case 0x3007: case 0x4E00: case 0x4E8C: case 0x4E09: case 0x56DB: case 0x4E94: case 0x516D: case 0x4E03:
    case 0x516B: case 0x4E5D: case 0x5341: case 0x767E: case 0x5343: case 0x4E07: case 0x5104: case 0x5146:
        return true;
    default:
        return (c >= 0xFF10 && c <= 0xFF19) || (asciiToo && c >= '0' && c <= '9');
    }
}

bool IsNumeralSeparatorChar(uint32_t c, bool vertical) {
    return vertical ? (c == 0x30FB || c == 0x3001) : (c == ',' || c == '.' || c == 0xFF0C || c == 0xFF0E);
}

// separatorMayLead says that the pair before this one was already part of a number. Without it a
// separator could not come first: for 0xFF11 0xFF0C 0xFF10 in horizontal text the first pair holds
// by itself, the second only with the flag.
bool IsNumeralPair(uint32_t a, uint32_t b, bool aVertical, bool bVertical, bool separatorMayLead) {
    const bool aOk = IsNumeral(a, aVertical) || (separatorMayLead && IsNumeralSeparatorChar(a, aVertical));
    return aOk && (IsNumeral(b, bVertical) || IsNumeralSeparatorChar(b, bVertical));
}

// Zero stands for a missing neighbour. A number must follow the separator in every case; one
// before it may be missing only in horizontal text and only if noPreviousAllowed is set.
bool IsNumeralSeparator(uint32_t previous, uint32_t c, uint32_t next, bool previousVertical, bool vertical,
                        bool nextVertical, bool noPreviousAllowed) {
    if (next == 0 || !IsNumeralSeparatorChar(c, vertical) || !IsNumeral(next, nextVertical)) return false;
    return IsNumeral(previous, previousVertical) || (previous == 0 && !vertical && noPreviousAllowed);
}

// *numeral carries the number state from one pair to the next: it is read as the state of the
// previous pair, then overwritten. The caller has to pass adjacent pairs in text order and start
// with false. A null pointer is accepted and means no number so far.
bool CanBreakBetween_J(TQ_Globals* settings, uint32_t first, int32_t firstScript, uint32_t second,
                       int32_t secondScript, bool* numeral) {
    TE::IMojikumiStyle* mojikumi = ParagraphMojikumi(settings);
    // The numeral state follows every pair, also one that another rule already holds together:
    // in 1,000 the comma is kept to the 1 by kinsoku, and the 0 after it must still see that it
    // continues a number.
    bool pair = false;
    if (mojikumi && mojikumi->UsesNumeralRule()) {
        const bool vertical = settings && settings->fVertical;
        pair = IsNumeralPair(first, second, vertical, vertical, numeral ? *numeral : false);
    }
    if (numeral) *numeral = pair;
    if (TE::IKinsokuTable* kinsoku = settings ? settings->GetKinsokuTable() : nullptr) {
        if (kinsoku->IsLineEndProhibited(first) || kinsoku->IsLineStartProhibited(second)) return false;
        // Applies to a repeated character only, and needs both the paragraph's mojikumi style and
        // a kinsoku table.
        if (first == second && mojikumi && mojikumi->UsesInseparableRule() && kinsoku->IsInseparable(second))
            return false;
    }
    const bool strict = IsStrictLineBreaking(settings);
    if (strict && (firstScript == 3 || secondScript == 3)) return false;
    const bool letterA = IsWordLetterIn(settings, first, firstScript);
    const bool letterB = IsWordLetterIn(settings, second, secondScript);
    // Two word letters leave the Japanese rules for the shared letter rules and end any number, so
    // the next pair starts with a clean state.
    if (letterA && letterB) {
        if (numeral) *numeral = false;
        return CanBreakBetweenLetters(first, second, strict);
    }
    // At least one side is not a word letter here. Pairs such as two ideographs part freely; the
    // exceptions are the listed characters, a word letter beside narrow Latin, digits or
    // punctuation, and an ideographic space that counts as a space.
    bool allowed = !(first == 0x2011 || second == 0x2011 || second == 0x0004 || first == 0xFEFF ||
                     (letterA && IsLatinOrNumberOrPunct(second)) || (letterB && IsLatinOrNumberOrPunct(first)) ||
                     (settings && settings->fIdeographicSpaceIsSpace && second == 0x3000));
    return allowed && !pair;
}

// The Japanese counterpart of IsBreakProhibited. Answers given through `answer` also end a running
// number; visible pairs go to CanBreakBetween_J, which sets the number state itself.
bool IsBreakProhibited_J(TQ_Globals* settings, uint32_t first, int32_t firstScript, uint32_t second,
                         int32_t secondScript, bool& numeral) {
    auto answer = [&numeral](bool value) {
        numeral = false;
        return value;
    };
    if (IsLineBreakChar(first)) return answer(false);
    if (first == 0xFFFC && !IsBreakSpace(second, settings)) return false;
    switch (second) {
    case 0x0007: case 0x0008: case 0x0009: case 0x0016: case 0x0017: return answer(false);
    default: break;
    }
    if (IsWordSeparator(first) && !IsBreakSpace(second, settings)) return answer(false);
    if (IgnoreThisCharacter(first)) return answer(true);
    if (IsVariationSelector(second)) return answer(true);
    // An object character 0xFFFC in second place is judged by the kinsoku and script rules too,
    // whereas IsBreakProhibited allows that break outright.
    if (second == 0xFFFC || IsVariationSelector(first) || (IsVisibleChar(first) && IsVisibleChar(second)))
        return !CanBreakBetween_J(settings, first, firstScript, second, secondScript, &numeral);
    if (IsBreakAfterChar(second, settings)) return answer(true);
    if (first == 0x2001) return second == 0x2001;
    if (first == 0x0007 || first == 0x0008 || first == 0x200B || IsNarrowWhiteSpace(first)) return answer(true);
    if (IsGlueSecond(second)) return answer(true);
    return answer(false);
}

// Works with *position and *remaining as FindRuleBreak does, but also weighs font scripts, numbers
// and glyph widths. runIndex and offsetInRun must describe the character at *start, since ScriptAt
// counts from there. The number state begins as false, so a number that started before this call
// is not known.
bool FindRuleBreak_J(TQ_Globals* settings, const std::vector<TextRun>& runs, int32_t runIndex, uint32_t offsetInRun,
                     TQ_GlyphLayout* layout, const TE::UTF16String& text, int32_t* start, int32_t* position,
                     int32_t* remaining) {
    const int32_t count = static_cast<int32_t>(text.CodePointCount());
    const int32_t base = *start;
    bool numeral = false;
    auto skippable = [](uint32_t c) { return c == 0xFEFF || IsVariationSelector(c); };
    for (;;) {
        ++*position;
        --*remaining;
        if (*position >= count) {
            *position = count;
            return false;
        }
        if (*remaining <= 0) return true;

        // Selectors and 0xFEFF are looked through on both sides, so the rules see the characters
        // around them. The search stops at *start and at the last character, which keeps both
        // indices inside the text.
        int32_t f = *position - 1;
        while (f > *start && skippable(text[f])) --f;
        int32_t s = *position;
        while (s + 1 < count && skippable(text[s])) ++s;
        const uint32_t first = text[f];
        const uint32_t second = text[s];
        const int32_t firstScript = ScriptAt(runs, runIndex, offsetInRun, base, f);
        const int32_t secondScript = ScriptAt(runs, runIndex, offsetInRun, base, s);
        if (IsBreakProhibited_J(settings, first, firstScript, second, secondScript, numeral)) continue;

        if (second == 0x0007 || second == 0x0008 || second == 0x0009 || IsGlueSecond(second)) return true;
        // A character with no width of its own does not start a line, so the search moves on;
        // objects and ignorable characters are exempt. *position indexes both the text and the
        // layout here, so the two must count alike, and the size test keeps the end of the
        // measured span within the glyphs.
        if (*remaining != 0 && layout && static_cast<size_t>(*position) + 1 < layout->fGlyphs.size() &&
            layout->WidthBetween(static_cast<uint32_t>(*position), static_cast<uint32_t>(*position) + 1) == 0.0f) {
            const uint32_t here = text[*position];
            if (here != 0xFFFC && !IgnoreThisCharacter(here)) continue;
        }
        if (first == '.') {
            // "e.g." holds together as in FindRuleBreak, but an ellipsis holds as well: for
            // "ab...cd" at *position 5 the full stop at 2 is enough to go on.
            if (*position - *start < 4 || text[*position - 3] == '.') continue;
            return true;
        }
        return true;
    }
}

}  // namespace TQ_CharUtils
