// Character properties of the host text services, from ICU's character database.
#include "textservices/BidiClasses.h"

#include <unicode/uscript.h>

#include <cstring>

namespace host::textservices {
namespace {

// Answers two questions about a code point, its bidi class and its script class, by asking ICU and
// translating the reply into the host's numbering. NQUDGetCharacterProperty is the entry: it
// checks its arguments, picks the property and copies out a 16-bit value. Bidi classes go through
// one table of pairs that is read in both directions, scripts through a switch that folds some ICU
// scripts together. No state is kept between calls, and a value without a counterpart becomes a
// neutral or "other" class instead of an error.
struct BidiPair {
    UCharDirection icu;
    NQBidiClass host;
};

// Both lookups take the first match, so a second entry with the same ICU or host value would be
// hidden in that direction.
constexpr BidiPair kBidiPairs[] = {
    {U_LEFT_TO_RIGHT, kNQBidi_L},
    {U_LEFT_TO_RIGHT_EMBEDDING, kNQBidi_LRE},
    {U_LEFT_TO_RIGHT_OVERRIDE, kNQBidi_LRO},
    {U_RIGHT_TO_LEFT, kNQBidi_R},
    {U_RIGHT_TO_LEFT_ARABIC, kNQBidi_AL},
    {U_RIGHT_TO_LEFT_EMBEDDING, kNQBidi_RLE},
    {U_RIGHT_TO_LEFT_OVERRIDE, kNQBidi_RLO},
    {U_POP_DIRECTIONAL_FORMAT, kNQBidi_PDF},
    {U_EUROPEAN_NUMBER, kNQBidi_EN},
    {U_EUROPEAN_NUMBER_SEPARATOR, kNQBidi_ES},
    {U_EUROPEAN_NUMBER_TERMINATOR, kNQBidi_ET},
    {U_ARABIC_NUMBER, kNQBidi_AN},
    {U_COMMON_NUMBER_SEPARATOR, kNQBidi_CS},
    {U_DIR_NON_SPACING_MARK, kNQBidi_NSM},
    {U_BOUNDARY_NEUTRAL, kNQBidi_BN},
    {U_BLOCK_SEPARATOR, kNQBidi_B},
    {U_SEGMENT_SEPARATOR, kNQBidi_S},
    {U_WHITE_SPACE_NEUTRAL, kNQBidi_WS},
    {U_OTHER_NEUTRAL, kNQBidi_ON},
    {U_LEFT_TO_RIGHT_ISOLATE, kNQBidi_LRI},
    {U_RIGHT_TO_LEFT_ISOLATE, kNQBidi_RLI},
    {U_FIRST_STRONG_ISOLATE, kNQBidi_FSI},
    {U_POP_DIRECTIONAL_ISOLATE, kNQBidi_PDI},
};

// Goes by the one script ICU assigns to a character, so characters shared between scripts get no
// script of their own: a digit is Common and U+0301 is Inherited, and both end as kNQScript_Other.
uint16_t ScriptClassOf(uint32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(codePoint), &status);
    if (U_FAILURE(status)) return kNQScript_Other;
    switch (script) {
    // These scripts fall through to one class: U+3042 (Hiragana) and U+AC00 (Hangul) both answer
    // kNQScript_CJK.
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_HANGUL: return kNQScript_CJK;
    case USCRIPT_LATIN: return kNQScript_Latin;
    case USCRIPT_GREEK: return kNQScript_Greek;
    case USCRIPT_ARABIC: return kNQScript_Arabic;
    case USCRIPT_HEBREW: return kNQScript_Hebrew;
    case USCRIPT_CYRILLIC: return kNQScript_Cyrillic;
    case USCRIPT_ARMENIAN: return kNQScript_Armenian;
    case USCRIPT_GEORGIAN: return kNQScript_Georgian;
    case USCRIPT_DEVANAGARI: return kNQScript_Devanagari;
    case USCRIPT_BENGALI: return kNQScript_Bengali;
    case USCRIPT_GURMUKHI: return kNQScript_Gurmukhi;
    case USCRIPT_GUJARATI: return kNQScript_Gujarati;
    case USCRIPT_ORIYA: return kNQScript_Oriya;
    case USCRIPT_TAMIL: return kNQScript_Tamil;
    case USCRIPT_TELUGU: return kNQScript_Telugu;
    case USCRIPT_KANNADA: return kNQScript_Kannada;
    case USCRIPT_MALAYALAM: return kNQScript_Malayalam;
    case USCRIPT_SINHALA: return kNQScript_Sinhala;
    case USCRIPT_THAI: return kNQScript_Thai;
    case USCRIPT_LAO: return kNQScript_Lao;
    case USCRIPT_KHMER: return kNQScript_Khmer;
    case USCRIPT_MYANMAR: return kNQScript_Myanmar;
    default: return kNQScript_Other;
    }
}

}  // namespace

NQBidiClass BidiClassFromICU(UCharDirection direction) {
    for (const BidiPair& pair : kBidiPairs)
        if (pair.icu == direction) return pair.host;
    return kNQBidi_ON;
}

UCharDirection BidiClassToICU(int32_t bidiClass) {
    for (const BidiPair& pair : kBidiPairs)
        if (pair.host == bidiClass) return pair.icu;
    return U_OTHER_NEUTRAL;
}

}  // namespace host::textservices

// Writes to result on success only; on each error return the caller's buffer is left as it was.
int32_t NQUDGetCharacterProperty(uint32_t codePoint, int32_t property, void* result,
                                 int32_t resultSize, uint16_t /*languageCode*/) {
    using namespace host::textservices;
    if (!result) return kNQ_BadArgument;
    // Checked before the casts to ICU's signed UChar32, so no value can turn negative there.
    if (codePoint > 0x10FFFF) return kNQ_NotACodePoint;
    uint16_t value = 0;
    switch (property) {
    case kNQProperty_BidiClass:
        value = static_cast<uint16_t>(BidiClassFromICU(u_charDirection(static_cast<UChar32>(codePoint))));
        break;
    case kNQProperty_ScriptClass: value = ScriptClassOf(codePoint); break;
    default: return kNQ_BadArgument;
    }
    // Comes after the switch, so an unknown property is a bad argument whatever the buffer size.
    // The signed comparison also turns down a negative size.
    if (resultSize < static_cast<int32_t>(sizeof value)) return kNQ_BufferTooSmall;
    // Copies bytes, so result needs no particular alignment; in a larger buffer the bytes after
    // the first two stay untouched.
    std::memcpy(result, &value, sizeof value);
    return kNQ_OK;
}
