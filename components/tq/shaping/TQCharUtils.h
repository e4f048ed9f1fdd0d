#pragma once
// Character tests shared by the glyph layout, the compose contexts and the Japanese rules. All
// take a Unicode code point, read their properties from ICU and keep no state.

#include <cstdint>

class TQ_Globals;
class TQ_GlyphLayout;
namespace TE {
class IDrawingStyle;
class IFontInstance;
class UTF16String;
}  // namespace TE

namespace TQ_CharUtils {

// Upper-casing support: the letter without tonos and breathing marks (a diaeresis and an iota
// subscript stay); other code points unchanged.
uint32_t StripGreekAccent(uint32_t codePoint);
// Alpha, epsilon, iota, omicron and upsilon with tonos, capital and small.
bool IsGreekTonosLetter(uint32_t codePoint);
// East Asian wide: takes a whole em in CJK text.
bool IsWideChar(uint32_t codePoint);
bool IsIdeograph(uint32_t codePoint);
// Looks for a look-alike the font can draw. Returns its glyph (and changes *codePoint to it),
// the missing glyph id when none can be drawn, or 0xFFFFFFFF when there is nothing to look for
// (no font, no code point, or ASCII).
uint32_t FindFallbackChar(uint32_t* codePoint, uint32_t missingGlyph, TE::IFontInstance* font);

// Characters that take no room and break nothing (joiners, marks of the text model, the soft
// hyphen, variation selectors).
bool IgnoreThisCharacter(uint32_t codePoint);
// Characters between words: spaces, tabs, line ends and the word dividers of several scripts.
bool IsWordSeparator(uint32_t codePoint);
// Characters at which a word may be split without a hyphen: dashes, the slash, backslash, low
// line, full stop, at sign, maqaf, ellipsis, U+0008 and white space but U+3000.
bool IsWordDelimiter(uint32_t codePoint);
// An alphabetic character of a script that is not Chinese, Japanese or Korean.
bool IsLetterNonCJK(uint32_t codePoint);

// Full-width, upright and symbol tests of Japanese composition (font script: 1 Japanese,
// 2 traditional Chinese, 3 Korean, 25 simplified Chinese).
bool IsAmbiguousFullWidth(uint32_t codePoint, int32_t fontScript, bool quotesFullWidth);
bool IsFullWidth(uint32_t codePoint, int32_t fontScript, bool vertical, bool quotesFullWidth);
bool IsSpaceOrCJK(uint32_t codePoint);
bool IsTateChuYokoChar(uint32_t codePoint);
bool IsHalfWidthRunChar(TQ_Globals* globals, uint32_t position, uint32_t codePoint, TE::IDrawingStyle* style,
                        uint32_t* characterCount, bool* notADigit);
bool IsSymbolFontChar(uint32_t codePoint);

// Line-break pair rules of the standard and complex-script composers. A letter is a character
// that is alphabetic or has the Radical property.
//
// Whether no line may break between first and second.
bool IsBreakProhibited(TQ_Globals* settings, uint32_t first, uint32_t second);
// Whether a line may break between two visible characters a and b; strict keeps Hangul
// syllables together.
bool CanBreakBetweenLetters(uint32_t a, uint32_t b, bool strict);
// Moves *position on from where it stands to the next break opportunity of the text (the break
// falls before the character at *position), one character of *remaining per step. Answers true
// at an opportunity or when *remaining runs out, false when the text ends first, and also when a
// look-ahead needs characters beyond the text (then *position is the text's count, so that the
// caller slides its window and asks again). *start is where the caller's stretch begins.
bool FindRuleBreak(TQ_Globals* settings, TQ_GlyphLayout* layout, const TE::UTF16String& text, int32_t* start,
                   int32_t* position, int32_t* remaining);
// The paragraph's line-breaking mode keeps Hangul syllables together (modes 0 and 1).
bool IsStrictLineBreaking(const TQ_Globals* settings);

// A letter of the Arabic blocks (Arabic, Arabic Supplement, Presentation Forms-A and -B).
bool IsArabicLetter(uint32_t codePoint);
// Outside CJK (U+3000 to U+AB9F), Hangul (LV and LVT syllables, Compatibility Jamo, the
// half-width forms U+FFA0 to U+FFDC) and Ethiopic (U+1200 to U+139F).
bool IsOutsideCJKHangulEthiopic(uint32_t codePoint);
// A character that shows: not a control or a space, not U+200B, not a variation selector
// (U+0004 and U+0018 to U+001A, the marks of special glyphs, show).
bool IsVisibleChar(uint32_t codePoint);
// A space a line breaks after: white space other than U+3000, U+0007, U+0008, U+200B, and U+3000
// when the paragraph treats the ideographic space as a space.
bool IsBreakSpace(uint32_t codePoint, TQ_Globals* settings);
// A character a line may break after but not before: a breaking space, a dash, a variation
// selector or U+0004.
bool IsBreakAfterChar(uint32_t codePoint, TQ_Globals* settings);
// Line ends: U+000A, U+000D, U+0016, U+0017.
constexpr bool IsLineBreakChar(uint32_t c) { return c == 0x000A || c == 0x000D || c == 0x0016 || c == 0x0017; }

}  // namespace TQ_CharUtils
