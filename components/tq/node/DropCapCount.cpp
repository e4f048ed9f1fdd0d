#include "node/DropCapCount.h"

#include "TEComposerKind.h"
#include "node/DropCapClusterBreakIterator.h"
#include "node/DropCapSize.h"
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

namespace {

constexpr uint32_t kObjectReplacement = 0xFFFC;
constexpr uint32_t kIdeographicSpace = 0x3000;

bool InCJKBlock(uint32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK)) {
        case UBLOCK_HANGUL_JAMO:
        case UBLOCK_HIRAGANA:
        case UBLOCK_KATAKANA:
        case UBLOCK_BOPOMOFO:
        case UBLOCK_HANGUL_COMPATIBILITY_JAMO:
        case UBLOCK_HANGUL_SYLLABLES:
            return true;
        case UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS:
            return c >= 0xFF65 && c <= 0xFFDC;
        default:
            return false;
    }
}

// A character whose em box the Japanese composer measures a drop cap by.
bool IsCJK(uint32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_isalpha(u)) return TQ_CharUtils::IsIdeograph(c) || InCJKBlock(c);
    return !u_hasBinaryProperty(u, UCHAR_RADICAL) && TQ_CharUtils::IsWideChar(c);
}

int32_t BlockScriptClass(uint32_t c, uint32_t composerKind) {
    if (c >= 0x0590 && c <= 0x05FF) return kDropCapHebrew;
    if (c >= 0x0600 && c <= 0x06FF) return kDropCapArabic;
    if (composerKind == TE::kJapaneseComposer && IsCJK(c)) return kDropCapCJK;
    return kDropCapLatin;
}

bool IsCombiningMark(uint32_t c) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

// Taking characters alternates with looking past them: while characters remain to be taken, the
// next one is taken (uncounted when ignorable); once none remain, a following space, combining
// mark or the rest of a complex-script cluster asks for more.
DropCapCount CountDropCapCharacters(DropCapCharacters& text, uint32_t start, uint32_t asked, uint32_t composerKind) {
    DropCapCount out;
    out.start = start;
    uint32_t position = start;
    uint32_t ignorables = 0;
    int64_t remaining = asked;
    bool measuredAny = false, clusterDone = false, fromProperty = false;
    for (;;) {
        while (remaining > 0) {
            const uint32_t c = text.CharAt(position);
            if (c == 0 || IsDropCapBreak(c)) {  // the end of the text or of the paragraph
                remaining = 0;
                break;
            }
            if (IsDropCapIgnorable(c) || (c == kObjectReplacement && text.IsReportedObject(position))) {
                ++ignorables;
            } else if (c == kObjectReplacement) {
                --remaining;
                text.Measure(c, position, !measuredAny);
                measuredAny = true;
            } else {
                if (out.scriptClass == kDropCapLatin) {
                    out.scriptClass = BlockScriptClass(c, composerKind);
                    if (composerKind == TE::kComplexScriptComposer && !clusterDone &&
                        out.scriptClass == kDropCapLatin) {
                        const uint16_t property = text.ComplexScriptProperty(c);
                        fromProperty = property >= kDropCapComplexFirst && property <= kDropCapComplexLast;
                        if (fromProperty) out.scriptClass = property;
                    }
                }
                --remaining;
                const bool blank = c == 0x0008 || (u_isUWhiteSpace(static_cast<UChar32>(c)) && c != kIdeographicSpace);
                if (!blank) {
                    text.Measure(c, position, !measuredAny);
                    measuredAny = true;
                }
            }
            ++position;
        }
        const uint32_t c = text.CharAt(position);
        if (c == 0x0020) {
            remaining = 1;
            fromProperty = false;
        }
        if (!clusterDone && IsCombiningMark(c)) ++remaining;
        if (remaining == 0 && fromProperty && !clusterDone) {
            remaining = text.CountToClusterEnd(position);
            fromProperty = false;
            clusterDone = true;
        }
        if (remaining <= 0) break;
    }
    out.charCount = position - start;
    // Stopped at the end of the text, a drop cap may hold fewer characters than asked for.
    out.extraChars = out.charCount > asked ? out.charCount - asked : 0;
    if (out.charCount == ignorables) out.charCount = out.extraChars = 0;
    return out;
}
