// Which characters may join a run of half-width characters (an automatic tate-chu-yoko group),
// and how many characters a calculated one stands for.
#include "shaping/TQCharUtils.h"

#include "TEDrawingStyle.h"
#include "TETextOptions.h"
#include "composer/TQGlobals.h"

#include <algorithm>

namespace TQ_CharUtils {
namespace {

constexpr uint32_t kFootnoteReference = 0x0004;
constexpr uint32_t kHalfWidthFootnotes = 4;
constexpr uint32_t kCalculatedNotADigit = 2;
constexpr uint32_t kCalculatedNotHalfWidth = 4;

// ASCII digits and the full-width digits U+FF10 to U+FF19.
bool IsDigit(uint32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }

// The text the calculated-text utilities build for the character decides.
bool CalculatedTextJoins(TQ_Globals* globals, uint32_t position, uint32_t c, TE::IDrawingStyle* style,
                         uint32_t* count, bool* notADigit) {
    TE::ICalculatedTextUtils* utils = globals ? globals->fCalculatedTextUtils : nullptr;
    // Without the utilities there is no text to judge by, so the character does not join.
    if (!utils) return false;
    TE::CalculatedTextResult result;
    utils->NewCalculatedText(result, c, globals->fParcelKey, position, style, globals->fRecomposeHelper != nullptr,
                             false);
    if (result.styleFlags & kCalculatedNotHalfWidth) return false;
    if (notADigit && (result.styleFlags & kCalculatedNotADigit)) *notADigit = true;
    // An empty calculated text still counts as one character; a text of "12" counts as two.
    if (count) *count = static_cast<uint32_t>(std::max<int64_t>(1, result.text.CodePointCount()));
    return true;
}

}  // namespace

bool IsHalfWidthRunChar(TQ_Globals* globals, uint32_t position, uint32_t c, TE::IDrawingStyle* style,
                        uint32_t* characterCount, bool* notADigit) {
    // Set before any test, so a refused character leaves a count of 1 and notADigit false.
    if (characterCount) *characterCount = 1;
    if (notADigit) *notADigit = false;
    if (c == kFootnoteReference) {
        TE::IFootnoteHandler* footnotes = globals ? globals->fFootnoteHandler : nullptr;
        // With this setting the reference joins as one character, and no calculated text is built.
        if (footnotes && footnotes->GetSetting2() == kHalfWidthFootnotes) return true;
        return CalculatedTextJoins(globals, position, c, style, characterCount, notADigit);
    }
    if (c == 0x0018 || c == 0x0019) return CalculatedTextJoins(globals, position, c, style, characterCount, notADigit);
    // Joins without raising notADigit, so it does not spoil a group of digits.
    if (c == 0xFEFF) return true;
    if (IsWordSeparator(c)) return false;
    // A missing style is treated as script 1.
    const int32_t script = style ? style->GetFontScript() : 1;
    const bool fullWidthForms = globals && globals->UseFullWidthForms(globals->fParagraphStyle);
    // The two dashes are refused whatever IsFullWidth says of them for this script.
    if (c == 0x2014 || c == 0x2015 || IsFullWidth(c, script, false, !fullWidthForms)) return false;
    // Reached only by characters that join, so the flag describes accepted ones. A full-width
    // digit that gets this far counts as a digit.
    if (!IsDigit(c) && notADigit) *notADigit = true;
    return true;
}

}  // namespace TQ_CharUtils
