#include "japanese/MojikumiTable.h"

#include "japanese/JapaneseCharacters.h"

#include <unicode/uchar.h>

namespace host::japanese {
namespace {

AkiEm Fixed(double em) { return {em, em, em, 0, false}; }
AkiEm Shrinkable(double opt, std::int16_t priority) { return {0.0, opt, opt, priority, false}; }

bool IsJapaneseText(std::uint16_t cls) {
    return cls == kClassHiragana || cls == kClassJapanese || cls == kClassKatakana || cls == kClassNoLineStart ||
           cls == kClassFullWidthDigit || cls == kClassExclamation || cls == kClassMath;
}


// Classes after which a closing side gives up its blank: the next character brings its own
// space or the line ends.
bool EndsSpaceAfterClosing(std::uint16_t next) {
    return next == kClassClosing || next == kClassFullStop || next == kClassComma || next == kClassMiddleDot ||
           next == kClassLineEdge;
}

}  // namespace

std::uint16_t CharClass(char32_t c, bool vertical, bool* explicitClass) {
    (void)vertical;
    using namespace chars;
    bool listed = true;
    std::uint16_t cls = kClassOther;
    if (IsOpening(c)) cls = kClassOpening;
    else if (IsClosing(c)) cls = kClassClosing;
    else if (IsSmallKana(c) || IsIterationOrProlonged(c)) cls = kClassNoLineStart;
    else if (IsExclamation(c)) cls = kClassExclamation;
    else if (IsMiddleDot(c)) cls = kClassMiddleDot;
    else if (IsFullStop(c)) cls = kClassFullStop;
    else if (IsComma(c)) cls = kClassComma;
    else if (IsInseparable(c)) cls = kClassInseparable;
    else if (IsPrefix(c)) cls = kClassPrefix;
    else if (IsPostfix(c)) cls = kClassPostfix;
    else if (IsHyphen(c)) cls = kClassHyphen;
    else if (IsMath(c)) cls = kClassMath;
    else if (c == 0x3000) cls = kClassIdeographicSpace;
    else if (c >= 0xFF10 && c <= 0xFF19) cls = kClassFullWidthDigit;
    else if (c >= U'0' && c <= U'9') cls = kClassWesternDigit;
    else {
        listed = false;
        const auto block = static_cast<UBlockCode>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK));
        if (block == UBLOCK_HIRAGANA) cls = kClassHiragana;
        else if (block == UBLOCK_KATAKANA || block == UBLOCK_KATAKANA_PHONETIC_EXTENSIONS ||
                 (c >= 0xFF66 && c <= 0xFF9F))
            cls = kClassKatakana;
        else if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_IDEOGRAPHIC) ||
                 u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_RADICAL))
            cls = kClassJapanese;
        else if (u_isUWhiteSpace(static_cast<UChar32>(c))) cls = kClassSpace;
        else if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH) == U_EA_WIDE ||
                 u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH) == U_EA_FULLWIDTH)
            cls = u_ispunct(static_cast<UChar32>(c)) ? kClassSymbol : kClassJapanese;
        else if (u_ispunct(static_cast<UChar32>(c)) ||
                 (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_SM_MASK | U_GC_SC_MASK | U_GC_SK_MASK | U_GC_SO_MASK)))
            cls = kClassWestern;
        else if (u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c)))
            cls = kClassWestern;
        else cls = kClassOther;
    }
    if (explicitClass) *explicitClass = listed;
    return cls;
}

AkiEm AkiBefore(std::uint16_t cls, std::uint16_t previous) {
    if (cls >= kClassCount || previous >= kClassCount) return {};
    switch (cls) {
    case kClassOpening:
        // Half an em before an opening bracket, except at a line start and after a character
        // that brings its own (an opening bracket, or a closing bracket or comma whose half em is
        // already there).
        if (previous == kClassOpening || previous == kClassClosing || previous == kClassComma ||
            previous == kClassLineEdge || previous == kClassParagraphStart)
            return {};
        return Shrinkable(0.5, kPriorityBracket);
    case kClassMiddleDot:
        return Shrinkable(0.25, kPriorityMiddleDot);
    case kClassWestern:
    case kClassWesternDigit:
        // A quarter em between Japanese and Western text, which may shrink to nothing or grow to
        // half an em.
        if (IsJapaneseText(previous)) return {0.0, 0.25, 0.5, kPriorityWestern, false};
        return {};
    default:
        return {};
    }
}

AkiEm AkiAfter(std::uint16_t cls, std::uint16_t next) {
    if (cls >= kClassCount || next >= kClassCount) return {};
    switch (cls) {
    case kClassClosing:
    case kClassComma:
        if (EndsSpaceAfterClosing(next)) return {};
        return Shrinkable(0.5, kPriorityBracket);
    case kClassFullStop:
        // A full stop keeps its half em before other text; at a line end the half em may go,
        // but only whole.
        if (next == kClassClosing || next == kClassFullStop || next == kClassComma || next == kClassMiddleDot)
            return {};
        if (next == kClassLineEdge) return {0.0, 0.5, 0.5, kPriorityFullStop, true};
        return Fixed(0.5);
    case kClassMiddleDot:
        return Shrinkable(0.25, kPriorityMiddleDot);
    case kClassWestern:
    case kClassWesternDigit:
        if (IsJapaneseText(next)) return {0.0, 0.25, 0.5, kPriorityWestern, false};
        return {};
    default:
        return {};
    }
}

bool PunctuationTrim(char32_t c, bool vertical, double* before, double* after) {
    (void)vertical;  // vertical glyphs keep the blank on the same logical side
    double b = 0.0, a = 0.0;
    if (chars::IsOpening(c) && c > 0x2000) b = -0.5;
    else if ((chars::IsClosing(c) && c > 0x2000) || chars::IsComma(c) || chars::IsFullStop(c)) a = -0.5;
    else if (chars::IsMiddleDot(c)) b = a = -0.25;
    else return false;
    if (before) *before = b;
    if (after) *after = a;
    return true;
}

}  // namespace host::japanese
