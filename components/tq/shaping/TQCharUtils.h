#pragma once
// Character tests shared by the glyph layout, the compose contexts and the Japanese rules. All
// take a Unicode code point, read their properties from ICU and keep no state.

#include <cstdint>
#include <vector>

class TQ_Globals;
class TQ_GlyphLayout;
class TextRunCache;
struct ShapedGlyph;
struct TextRun;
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

// --- Japanese composition ---------------------------------------------------------------------
// Mojikumi classes (0 to 35, 36 none) that the aki engine asks the mojikumi table with.
using MojikumiClass = uint16_t;
inline constexpr MojikumiClass kClassNone = 0;
inline constexpr MojikumiClass kClassOpening = 1;
inline constexpr MojikumiClass kClassClosing = 2;
inline constexpr MojikumiClass kClassMiddleDot = 5;
inline constexpr MojikumiClass kClassFullStop = 6;
inline constexpr MojikumiClass kClassHiragana = 11;
inline constexpr MojikumiClass kClassJapanese = 12;
inline constexpr MojikumiClass kClassPunctuation = 16;
inline constexpr MojikumiClass kClassSpace = 17;
inline constexpr MojikumiClass kClassWestern = 18;
inline constexpr MojikumiClass kClassComma = 21;
inline constexpr MojikumiClass kClassLineEdge = 22;
inline constexpr MojikumiClass kClassParagraphStart = 23;
inline constexpr MojikumiClass kClassFullWidthDigit = 24;
inline constexpr MojikumiClass kClassWesternDigit = 25;

// Property bits of a code point (East Asian wide 0x1, letter 0x2, upper case 0x4, number 0x8,
// hiragana 0x10, katakana 0x20, small kana 0x40, ideograph 0x100, punctuation or symbol 0x200,
// opening 0x400, closing 0x800, full stop 0x1000, comma 0x2000, middle dot or colon 0x4000).
uint32_t GetCharacterFlags(uint32_t codePoint);
// The JIS character class of the fixed table (0 for unlisted code points).
uint16_t GetJISClass(uint32_t codePoint);
// The class of a character in its run: built-in rules, then the paragraph's mojikumi table, else
// the property flags. glyph is the character's glyph, or 0xFFFFFFFF when none is known.
MojikumiClass GetMojikumiClass(TQ_Globals* settings, uint32_t codePoint, bool vertical, TE::IDrawingStyle* style,
                               uint32_t glyph);
// The class a neighbouring run shows across a run boundary (tate-chu-yoko and warichu groups,
// drop caps and jidori runs act as one character), or `fallback`.
MojikumiClass GetClassAtRunBoundary(MojikumiClass fallback, const TextRun& own, const TextRun& neighbour);
// The class of the next (previous) visible character after (before) a paragraph position: 22 at
// the end of the paragraph text, 0 at a range limit before it.
MojikumiClass GetClassAfter(TextRunCache& cache, uint32_t position);
MojikumiClass GetClassBefore(TextRunCache& cache, uint32_t position);
// Whether the aki engine passes the character over. `glyph` is the character's record, followed
// in memory by the next one; null before shaping, when no glyph is known: then U+FFFC counts as
// having width and no character is ignorable by being drawn as the space glyph.
bool IsAkiIgnorable(uint32_t codePoint, TE::IDrawingStyle* style, bool vertical, const ShapedGlyph* glyph,
                    bool* hasWidth);
// The same with the run's space glyph already known (the aki walk keeps it per run).
bool IsAkiIgnorableWithSpaceGlyph(uint32_t codePoint, uint32_t spaceGlyph, bool vertical, const ShapedGlyph* glyph);

// Line-break pair rules of the Japanese composer: kinsoku, inseparable pairs, numerals and mixed
// scripts. *numeral carries whether the pair before was a numeral pair (a separator after a
// numeral), and receives whether this one is.
bool IsBreakProhibited_J(TQ_Globals* settings, uint32_t first, int32_t firstScript, uint32_t second,
                         int32_t secondScript, bool& numeral);
bool CanBreakBetween_J(TQ_Globals* settings, uint32_t first, int32_t firstScript, uint32_t second,
                       int32_t secondScript, bool* numeral);
// The Japanese composer's search for the next break opportunity: as FindRuleBreak, with the runs
// (runIndex and offsetInRun belong to *start) for the font script of each character.
bool FindRuleBreak_J(TQ_Globals* settings, const std::vector<TextRun>& runs, int32_t runIndex, uint32_t offsetInRun,
                     TQ_GlyphLayout* layout, const TE::UTF16String& text, int32_t* start, int32_t* position,
                     int32_t* remaining);
// A character that breaks like a letter of a word (not a wide CJK character, not katakana).
bool IsWordLetter(uint32_t codePoint);
// Not East Asian wide, and a non-CJK letter, an ASCII digit, U+0018 to U+001A, a symbol or
// punctuation.
bool IsLatinOrNumberOrPunct(uint32_t codePoint);

// Numerals of the numeral rule: U+3007, the kanji numerals, full-width digits and, when
// `asciiToo` (vertical text), ASCII digits.
bool IsNumeral(uint32_t codePoint, bool asciiToo);
// A separator between numerals: , . U+FF0C U+FF0E horizontally, U+30FB U+3001 vertically.
bool IsNumeralSeparatorChar(uint32_t codePoint, bool vertical);
bool IsNumeralPair(uint32_t a, uint32_t b, bool aVertical, bool bVertical, bool separatorMayLead);
bool IsNumeralSeparator(uint32_t previous, uint32_t codePoint, uint32_t next, bool previousVertical, bool vertical,
                        bool nextVertical, bool noPreviousAllowed);

}  // namespace TQ_CharUtils
