// Mojikumi classes: the class of each character that the aki engine asks the mojikumi table
// with, the class a neighbouring run shows across a run boundary, and the characters the aki
// engine passes over.
#include "shaping/TQCharUtils.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "node/TextRunCache.h"

#include <unicode/uchar.h>

namespace TQ_CharUtils {
namespace {

UChar32 U(uint32_t c) { return static_cast<UChar32>(c); }

bool IsCJKFontScript(int32_t script) { return script == 1 || script == 2 || script == 3 || script == 25; }

bool IsVerticalRun(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }

// A run without a style or grid facet reports 0, so two such runs compare as equal at a boundary.
int16_t JidoriOf(const TextRun& run) {
    TE::IGridRelatedStyle* grid = run.fStyle ? run.fStyle->GetGridRelatedStyle() : nullptr;
    return grid ? grid->GetJidori() : 0;
}

}  // namespace

// Returns 0 for a character in none of the lists. GetCharacterFlags acts on 3, 5, 6 and 21 only;
// the comma's 21 keeps it apart from the full stop's 6.
uint16_t GetJISClass(uint32_t c) {
    switch (c) {
    case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0xFF08:
    case 0xFF3B: case 0xFF5B:
        return 1;
    case 0x2019: case 0x201D: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015:
    case 0xFF09: case 0xFF3D: case 0xFF5D:
        return 2;
    case 0x3005: case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x309D: case 0x309E: case 0x30A1: case 0x30A3: case 0x30A5:
    case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5:
    case 0x30F6: case 0x30FC: case 0x30FD: case 0x30FE: case 0xFF0F: case 0xFF5E:
        return 3;
    case 0xFF01: case 0xFF1F: return 4;
    case 0x30FB: case 0xFF1A: case 0xFF1B: return 5;
    case 0x3002: case 0xFF0E: return 6;
    case 0x2015: case 0x2025: case 0x2026: return 7;
    case 0x00A3: case 0xFF04: case 0xFFE5: return 8;
    case 0x00A2: case 0x00B0: case 0x2030: case 0x2032: case 0x2033: case 0x2103: case 0xFF05: return 9;
    case 0x3001: case 0xFF0C: return 21;
    default: return 0;
    }
}

// Builds a set of bits that GetMojikumiClass falls back on when there is no mojikumi table.
// Several bits can be set at once, so a reader has to test the narrow ones before the broad ones.
uint32_t GetCharacterFlags(uint32_t c) {
    uint32_t flags = IsWideChar(c) ? 0x1u : 0u;
    const int8_t type = u_charType(U(c));
    if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) flags |= 0x8;
    // Symbols and these three control characters share the 0x200 bit with punctuation.
    if (c == 0x0018 || c == 0x0019 || c == 0x001A || type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL ||
        type == U_MODIFIER_SYMBOL || type == U_OTHER_SYMBOL)
        flags |= 0x200;
    const uint16_t jis = GetJISClass(c);
    if (u_ispunct(U(c))) {
        flags |= 0x200;
        // The Unicode category decides first and the JIS class only splits what is neither opening
        // nor closing. U+3001 is other punctuation with JIS class 21, so it gets 0x200 and 0x2000.
        if (type == U_START_PUNCTUATION) flags |= 0x400;
        else if (type == U_END_PUNCTUATION) flags |= 0x800;
        else if (jis == 6) flags |= 0x1000;
        else if (jis == 5) flags |= 0x4000;
        else if (jis == 21) flags |= 0x2000;
    }
    // The kana and width-form blocks return from here, so the ideograph and letter case tests
    // below never see them. U+3041 has JIS class 3 and gets 0x10 and 0x40.
    switch (u_getIntPropertyValue(U(c), UCHAR_BLOCK)) {
    case UBLOCK_HIRAGANA: return flags | 0x10 | (jis == 3 ? 0x40 : 0);
    case UBLOCK_KATAKANA: return flags | 0x20 | (jis == 3 ? 0x40 : 0);
    case UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS:
        // Capitals get 0x2 and 0x4, small letters 0x2 alone, so a test of 0x2 finds both.
        if (c >= 0xFF21 && c <= 0xFF3A) flags |= 0x6;
        else if (c >= 0xFF41 && c <= 0xFF5A) flags |= 0x2;
        else if (c >= 0xFF66 && c <= 0xFF9F) flags |= 0x20;
        return flags;
    default: break;
    }
    if (IsIdeograph(c)) flags |= 0x100;
    else if (u_isUUppercase(U(c))) flags |= 0x6;
    else if (u_isULowercase(U(c))) flags |= 0x2;
    return flags;
}

MojikumiClass GetMojikumiClass(TQ_Globals* settings, uint32_t c, bool vertical, TE::IDrawingStyle* style,
                               uint32_t glyph) {
    if (c == 0x0018 || c == 0x0019) return kClassNone;
    if (c == 0x0004 || c == 0x0007 || c == 0x0008 || c == 0x200B) return kClassSpace;
    // Has to come before the white space test, which would otherwise class CR and LF as spaces.
    if (c == 0x000D || c == 0x000A) return kClassLineEdge;
    // U+3000 is white space too, but is left for the table or the flags to class.
    if (c != 0x3000 && u_isUWhiteSpace(U(c))) return kClassSpace;
    // A missing style gives script 0, which is not a CJK script, so the character gets one of the
    // two Western classes below.
    const int32_t script = style ? style->GetFontScript() : 0;
    if (!IsCJKFontScript(script)) return c >= '0' && c <= '9' ? kClassWesternDigit : kClassWestern;
    // Decided ahead of the table, so for these scripts the table cannot give the dots another
    // class.
    if ((script == 25 && c == 0x00B7) || (script == 2 && (c == 0x2022 || c == 0x00B7))) return kClassMiddleDot;
    if (c == 0xFFFC) return kClassJapanese;
    if (TE::IMojikumiTable* table = settings ? settings->GetMojikumiTable() : nullptr) {
        // The glyph and font reach the table only with this option on; otherwise it is asked by
        // character alone, with 0xFFFFFFFF and a null font.
        const bool withGlyph = settings->fTextOption6 != 0;
        bool isExplicit = false;
        const MojikumiClass cls =
            table->GetCharClass(c, vertical, settings->GetKinsokuTable(), withGlyph ? glyph : 0xFFFFFFFF,
                                withGlyph && style ? style->GetFont() : nullptr, &isExplicit);
        // Only a Western answer the table did not mark as explicit can be overruled, and only for
        // a character whose width is ambiguous in this script.
        if (cls == kClassWestern && !isExplicit && IsAmbiguousFullWidth(c, script, !settings->UseFullWidthForms(style)))
            return kClassJapanese;
        return cls;
    }
    // The order matters because marks carry 0x200 besides their own bit: U+3002 has 0x200 and
    // 0x1000 and must be found as a full stop before the general punctuation test.
    const uint32_t flags = GetCharacterFlags(c);
    if (flags & 0x100) return kClassJapanese;
    if (flags & 0x400) return kClassOpening;
    if (flags & 0x800) return kClassClosing;
    if (flags & 0x10) return kClassHiragana;
    if (flags & 0x4000) return kClassMiddleDot;
    if (flags & 0x1000) return kClassFullStop;
    if (flags & 0x2000) return kClassComma;
    if (flags & 0x200) return kClassPunctuation;
    // The wide bit is what tells a full-width digit from a Western one.
    if (flags & 0x8) return (flags & 0x1) ? kClassFullWidthDigit : kClassWesternDigit;
    if (flags & 0x2) return kClassWestern;
    return kClassNone;
}

// The first rule that applies wins, and the fallback comes back when the boundary changes nothing.
// The result depends on the side it is seen from: at a warichu edge, the run inside sees a line
// edge while the run outside sees a Japanese character.
MojikumiClass GetClassAtRunBoundary(MojikumiClass fallback, const TextRun& own, const TextRun& neighbour) {
    if (neighbour.fFlags & TextRun::kTateChuYoko) return kClassJapanese;
    if ((own.fFlags & TextRun::kDropCapScaled) && !(neighbour.fFlags & TextRun::kDropCapScaled)) return kClassLineEdge;
    const bool ownWarichu = (own.fFlags & TextRun::kWarichu) != 0;
    if (ownWarichu != ((neighbour.fFlags & TextRun::kWarichu) != 0)) return ownWarichu ? kClassLineEdge : kClassJapanese;
    // Jidori matters only when the own run has it: a neighbour without it, or with another value,
    // then shows as a line edge.
    if (!(own.fFlags & TextRun::kJidori)) return fallback;
    if (!(neighbour.fFlags & TextRun::kJidori)) return kClassLineEdge;
    return JidoriOf(own) != JidoriOf(neighbour) ? kClassLineEdge : fallback;
}

namespace {

// The class of a neighbouring visible character found `found` positions away, seen from the
// run at `position`.
MojikumiClass ClassOfNeighbour(TextRunCache& cache, uint32_t position, uint32_t found, uint32_t codePoint) {
    const TextRun own = *cache.RunAt(position, nullptr);  // RunAt may move the cache's runs
    const TextRun neighbour = *cache.RunAt(found, nullptr);
    // kClassNone as the fallback means that the boundary decided nothing, and the neighbour's
    // character is then classed by its own style and direction.
    const MojikumiClass boundary = GetClassAtRunBoundary(kClassNone, own, neighbour);
    if (boundary != kClassNone) return boundary;
    return GetMojikumiClass(cache.Settings(), codePoint, IsVerticalRun(neighbour), neighbour.fStyle, 0xFFFFFFFF);
}

}  // namespace

MojikumiClass GetClassAfter(TextRunCache& cache, uint32_t position) {
    uint32_t skipped = 0;
    const uint32_t c = cache.NextVisibleChar(position, false, true, &skipped, false);
    // With position 5 and two characters skipped, the one found is at 8.
    const uint32_t at = position + skipped + 1;
    // Finding nothing is a line edge only at the end of the text; short of it, the class stays
    // unknown.
    if (c == 0) return at >= cache.TextEnd() ? kClassLineEdge : kClassNone;
    return ClassOfNeighbour(cache, position, at, c);
}

MojikumiClass GetClassBefore(TextRunCache& cache, uint32_t position) {
    uint32_t skipped = 0;
    const uint32_t c = cache.PrevVisibleChar(position, false, true, &skipped, false);
    // The second test keeps the unsigned subtraction below from wrapping around. Unlike
    // GetClassAfter, this reports a line edge whenever nothing is found.
    if (c == 0 || position < skipped + 1) return kClassLineEdge;
    return ClassOfNeighbour(cache, position, position - skipped - 1, c);
}

namespace {

// spaceGlyph: the run's space glyph, or kAskStyle to ask the style when a rule needs it.
constexpr uint32_t kAskStyle = 0xFFFFFFFE;

bool AkiIgnorable(uint32_t c, TE::IDrawingStyle* style, uint32_t spaceGlyph, bool vertical, const ShapedGlyph* glyph,
                  bool* hasWidth) {
    // *hasWidth is written only for U+FFFC; for other characters the caller's value stays.
    if (IgnoreThisCharacter(c) || c == 0x2063) return true;
    if (c == 0xFFFC) {
        // Before shaping an object has its width.
        const bool wide =
            !glyph || (vertical ? glyph[1].GetY() - glyph[0].GetY() : glyph[1].GetX() - glyph[0].GetX()) > 0.0;
        // With a glyph given, the width is the distance to the next record, so glyph[1] must
        // exist, even for the last character.
        if (hasWidth) *hasWidth = wide;
        return !wide;
    }
    // Real spaces are ruled out before the glyph comparison, which they would otherwise pass.
    if (c == 0x0008 || u_isUWhiteSpace(U(c))) return false;
    if (!glyph) return false;
    if (spaceGlyph == kAskStyle) {
        if (!style) return false;
        spaceGlyph = style->GetSpaceGlyph();
    }
    // A character that is no space but was shaped to the space glyph is passed over.
    return glyph->glyph == spaceGlyph;
}

}  // namespace

bool IsAkiIgnorable(uint32_t c, TE::IDrawingStyle* style, bool vertical, const ShapedGlyph* glyph, bool* hasWidth) {
    return AkiIgnorable(c, style, kAskStyle, vertical, glyph, hasWidth);
}

// For callers that already have the run's space glyph: no style is needed, and the width of an
// object is not reported.
bool IsAkiIgnorableWithSpaceGlyph(uint32_t c, uint32_t spaceGlyph, bool vertical, const ShapedGlyph* glyph) {
    return AkiIgnorable(c, nullptr, spaceGlyph, vertical, glyph, nullptr);
}

}  // namespace TQ_CharUtils
