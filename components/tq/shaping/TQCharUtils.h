#pragma once
// Character tests shared by the glyph layout, the compose contexts and the Japanese rules. All
// take a Unicode code point, read their properties from ICU and keep no state.

#include <cstdint>

class TQ_Globals;
namespace TE {
class IDrawingStyle;
class IFontInstance;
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

}  // namespace TQ_CharUtils
