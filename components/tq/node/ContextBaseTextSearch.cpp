// The two break searches of the text leaf: by the remaining width of the single-line policy's
// pending line, and by the pair rules, with ICU's dictionary line breaking for Thai, Lao,
// Myanmar and Khmer; and the widths, flags, quality and type of the stretch found.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "VXAssert.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
#include "node/ContextDropcap.h"
#include "node/ContextRoot.h"
#include "node/DictionaryLineBreaker.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// The width search aims this far short of the remaining width; the Japanese composer further
// keeps a fifth of the width in hand for its aki.
constexpr double kWidthMargin = 2.0;
constexpr double kJapaneseWidthFactor = 0.8;
// Units reserved for the copy of a stretch handed to ICU.
constexpr size_t kDictionaryReserve = 160;

// The locale of ICU's dictionary line breaking for the block of a code point, or null.
const char* DictionaryLocale(uint32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK)) {
    case UBLOCK_THAI: return "th_TH";
    case UBLOCK_LAO: return "lo_LA";
    case UBLOCK_MYANMAR: return "my_MM";
    case UBLOCK_KHMER: return "km_KH";
    default: return nullptr;
    }
}

}  // namespace

// ----- the width search -----------------------------------------------------------------------

bool Context_BaseText::FindBreakByWidth(BreakNode* node, int32_t* start, int32_t* end, uint32_t maxChars,
                                        double width, bool* mayHyphenate) {
    const int32_t budget = static_cast<int32_t>(std::min<uint32_t>(maxChars, INT32_MAX));
    auto fallBack = [&] { return FindBreakByRules(node, start, end, budget); };

    double aim = width - kWidthMargin;
    if (fJapanese) aim *= kJapaneseWidthFactor;
    const int32_t minSpan = fJapanese ? 5 : 10;
    const int32_t step = fJapanese ? 3 : 5;

    // The search stays inside the run-metrics run that holds the start (its last index is
    // inclusive: the span runs through it).
    const int32_t runEnd = fLayout->fRunMetrics.RunEnd(*start);
    int32_t span = runEnd > *start ? std::min(TextCount(), runEnd + 1) - *start : 0;
    if (span < 0 || span > budget) span = budget;
    if (span < minSpan || WidthBetween(*start, *start + minSpan) > aim) return fallBack();

    TEInputOutputMapping* mapping = fLayout->fCurrentMapping;
    auto glyphOf = [&](int32_t i) {
        uint32_t count = 0, first = static_cast<uint32_t>(std::max(i, 0));
        if (mapping) mapping->InputToOutput(first, &count, &first);
        return static_cast<int32_t>(first);
    };
    const auto& glyphs = fLayout->fGlyphs;
    auto penX = [&](int32_t g) {
        if (glyphs.empty()) return 0.0f;
        return glyphs[static_cast<size_t>(std::clamp<int32_t>(g, 0, static_cast<int32_t>(glyphs.size()) - 1))].x;
    };
    const int32_t g0 = glyphOf(*start);
    auto x = [&](int32_t p) { return static_cast<double>(penX(glyphOf(p)) - penX(g0)); };

    // Bisection for the place where the aim runs out.
    int32_t lo = *start, hi = *start + span, probe = lo + span / 2;
    for (;;) {
        int32_t next;
        const double at = x(probe);
        if (at > aim) {
            hi = probe;
            next = lo + (probe - lo) / 2;
        } else {
            lo = probe;
            if (!(at < aim && probe + step < hi)) break;
            next = probe + (hi - probe) / 2;
        }
        if (next == probe) break;
        probe = next;
    }
    if (probe <= *start) return fallBack();

    // Back to a place where a break is allowed; glyph positions from here on.
    TQ_Globals* settings = Settings();
    auto charAtGlyph = [&](int32_t g) -> uint32_t {
        if (fComplexScript) return g >= 0 && g < fOutputText.Count() ? fOutputText[g] : 0;
        return CharAt(g);
    };
    uint32_t first = CharAt(probe - 1);
    uint32_t second = CharAt(probe);
    bool ok = CanBreakBetween(settings, IsNoBreakRun(RunHolding(probe)), fJapanese, first, second);
    int32_t g = glyphOf(probe);
    while (!ok && g > g0 + 1) {
        int32_t runStart = 0;
        if (IsNoBreakRun(RunAtOutput(g, &runStart))) {
            g = runStart;
            second = charAtGlyph(g);
            if (g <= g0) break;
        } else {
            --g;
            second = first;
        }
        first = charAtGlyph(g - 1);
        // The composer kind's own pair rules, as for the guess itself: the Japanese composer's
        // kinsoku keeps a line from starting with a mark the standard rules would let it.
        ok = CanBreakBetween(settings, IsNoBreakRun(RunAtOutput(g - 1, nullptr)), fJapanese, first, second);
    }
    if (!ok) return fallBack();

    uint32_t count = 0, e = static_cast<uint32_t>(std::max(g, 0));
    if (mapping) mapping->OutputToInput(e, &count, &e, 0);
    // One character before the found break, so that the rule search tests that pair again.
    if (static_cast<int32_t>(e) > *start) *end = static_cast<int32_t>(e) - 1;
    if (*start >= *end) return fallBack();

    *mayHyphenate = false;
    bool found = FindBreakByRules(node, start, end, budget - (*end - *start));
    if (node->fEndAdjust + node->fWidth > width) {
        // The guess does not fit even without its trailing spaces: take the first opportunity.
        node->fOffset = 0;
        node->fWidth = node->fSpaceWidth = 0.0;
        node->fStartAdjust = node->fEndAdjust = node->fSoloAdjust = 0.0;
        node->fLeadingSpace = node->fTrailingSpace = 0.0;
        node->fFlags = 0;
        node->fBreakQuality = node->fBreakType = 0;
        *end = *start;
        found = FindBreakByRules(node, start, end, budget);
    }
    if (!fJapanese) {
        // The natural widths of the word spaces of the whole stretch.
        double spaces = 0.0;
        for (int32_t i = *start; i < *end; ++i) {
            const uint32_t c = CharAt(i);
            if (c != 0x0020 && c != 0x00A0) continue;
            const TextRun* run = RunHolding(i);
            if (run && run->fStyle) spaces += run->fStyle->GetSpaceWidth();
        }
        node->fSpaceWidth = spaces;
    }
    node->fFlags |= BreakFlag::kWidthSearch;
    return found;
}

// ----- the rule search ------------------------------------------------------------------------

bool Context_BaseText::FindBreakByRules(BreakNode* node, int32_t* start, int32_t* end, int32_t maxChars) {
    node->fFlags = 0;
    TQ_Globals* settings = Settings();
    bool found = false;
    for (;;) {
        found = fJapanese ? TQ_CharUtils::FindRuleBreak_J(settings, fRuns, fRunIndex, static_cast<uint32_t>(std::max(fRunOffset, 0)),
                                                          fLayout.get(), fText, start, end, &maxChars)
                          : TQ_CharUtils::FindRuleBreak(settings, fLayout.get(), fText, start, end, &maxChars);
        if (found || maxChars <= 0 || *end < TextCount() || fEndedAtBoundary) break;
        if (*start <= kWindowKeep) {
            // The stretch runs to the end of the window.
            *end = TextCount();
            break;
        }
        if (TextCount() > 0 && TQ_CharUtils::IsLineBreakChar(fText.LastCodePoint())) break;
        // Slide the window to five characters before the start and search on from five
        // characters before where the search stopped.
        *start -= kWindowKeep;
        maxChars -= kWindowKeep;
        if (!RefillAndShape(start, end, maxChars - *start + *end, true)) break;
        fPosition = kWindowKeep;
        fRunIndex = FindRunIndex(kWindowKeep, &fRunOffset);
        if (fRunIndex < 0) fRunIndex = fRuns.empty() ? 0 : static_cast<int32_t>(fRuns.size()) - 1;
        *start = kWindowKeep;
        *end = std::max(kWindowKeep, *end - kWindowKeep);
    }
    ApplyDictionaryBreak(*start, end);
    if (!found && *end <= *start) return false;
    FinishNodeByRules(node, *start, *end);
    // The break table may have left a forced line end out of the stretch.
    *end = *start + node->fOffset;
    return true;
}

void Context_BaseText::ApplyDictionaryBreak(int32_t start, int32_t* end) {
    // The first Thai, Lao, Myanmar or Khmer letter chooses the locale; a letter of another
    // script before it means the stretch is not such text. (The block is asked first: the
    // letters of these scripts are alphabetic too.)
    const char* locale = nullptr;
    for (int32_t i = start; i < *end && !locale; ++i) {
        const uint32_t c = CharAt(i);
        locale = DictionaryLocale(c);
        if (!locale && (u_isalpha(static_cast<UChar32>(c)) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_RADICAL)))
            return;
    }
    if (!locale) return;

    if (!fDictionary) fDictionary = std::make_unique<DictionaryLineBreaker>();
    icu::BreakIterator* iterator = fDictionary->For(locale);
    if (!iterator) return;
    std::vector<char16_t> units;
    units.reserve(kDictionaryReserve);
    auto it = fText.Begin();
    fText.AdvanceIterator(it, start);
    auto last = fText.Begin();
    fText.AdvanceIterator(last, *end);
    units.assign(it.fPtr, last.fPtr);
    const icu::UnicodeString stretch(units.data(), static_cast<int32_t>(units.size()));
    iterator->setText(stretch);
    const int32_t boundary = iterator->next();
    if (boundary == icu::BreakIterator::DONE) return;
    // ICU counts UTF-16 units; the window counts code points.
    const int32_t points = stretch.countChar32(0, boundary);
    if (points > 0 && points != *end - start) *end = start + points;
}

void Context_BaseText::FinishNodeByRules(BreakNode* node, int32_t start, int32_t end) {
    TQ_Globals* settings = Settings();
    double w = WidthBetween(start, end);
    // A shaped drop cap's stretch carries the spacing that follows its last character.
    if (fComplexScript && IsInDropcap() && settings && settings->fCurrentDropCap)
        w += settings->fCurrentDropCap->fSpaceAfter;

    double startAdj = 0.0, endAdj = 0.0, trailingSpaceWidth = 0.0;
    uint32_t lastVisible = 0x20;
    if (fJapanese) {
        // The aki inside the stretch is part of its width; the measure books the compressible aki
        // as its space width and the line-edge corrections into the node.
        node->fSpaceWidth = 0.0;
        w += MeasureBreakStretch_J(start, end, &startAdj, &endAdj, &lastVisible, node);
    } else {
        MeasureBreakStretch(start, end, &startAdj, &endAdj, &trailingSpaceWidth, &lastVisible);
    }

    uint32_t flags = 0;
    const TextRun* startRun = fRuns.empty() ? nullptr : &fRuns[static_cast<size_t>(std::max(fRunIndex, 0))];
    int32_t r = FindRunIndex(end - 1);
    if (r < 0) r = fRuns.empty() ? 0 : static_cast<int32_t>(fRuns.size()) - 1;
    const TextRun* endRun = fRuns.empty() ? nullptr : &fRuns[static_cast<size_t>(r)];
    if (endRun && endRun->fStyle && endRun->fStyle->KeepsMissingGlyphs()) flags |= BreakFlag::kBreakMark;
    if (fJapanese && startRun) {
        if (startRun->fFlags & TextRun::kJidori) flags |= BreakFlag::kJidoriStart;
        else if (startRun->fFlags & TextRun::kTateChuYoko) flags |= BreakFlag::kTateChuYokoStart;
    }
    if (r == fRunIndex) {
        if (IsNoBreakRun(endRun)) flags |= BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere;
    } else {
        if (IsNoBreakRun(startRun)) flags |= BreakFlag::kNoBreakBefore;
        if (IsNoBreakRun(endRun)) flags |= BreakFlag::kNoBreakHere;
    }
    if (!(flags & BreakFlag::kNoBreakHere)) {
        const uint32_t after = end < TextCount() ? CharAt(end) : 0;
        if (after == 0x0007 || after == 0x0009 || CharAt(end - 1) == 0x2001) flags |= BreakFlag::kNoBreakHere;
    }
    if (start > 0 && !(flags & BreakFlag::kNoBreakBefore) && CharAt(start - 1) == 0x2001)
        flags |= BreakFlag::kNoBreakBefore;
    int32_t recordIndex = -1;
    if (fLayout->fHasExpansions && fLayout->fBreakIndex.CountBetween(start, end, &recordIndex, 5) >= 1)
        flags |= BreakFlag::kExpansions;
    node->fFlags |= flags;

    node->fWidth = w;
    node->fStartAdjust = startAdj;
    node->fEndAdjust = endAdj;
    node->fSoloAdjust = 0.0;
    node->fOffset = static_cast<int16_t>(end - start);
    if (fJapanese && Root())
        BreakNode::MarkEdgePairFlags(node, Root()->RunCache(), fVertical != 0, fTextStart + static_cast<uint32_t>(start));

    // Inline objects keep value records one past their position.
    bool allZero = true;
    if (fLayout->fHasInlineObjects && fLayout->fBreakIndex.HasValueInRange(static_cast<uint32_t>(start), end, &allZero))
        node->fFlags |= allZero ? BreakFlag::kZeroInlineValue : BreakFlag::kInlineValue;

    if (!fJapanese) {
        const TQ_Composer* composer = Root()->Composer();
        const double inverse = composer ? composer->fWordSpacingInverse : 1.0;
        node->fSpaceWidth = trailingSpaceWidth * inverse;
        if (trailingSpaceWidth > 0.0) node->fTrailingSpace = -node->fSpaceWidth;
    }

    int32_t breakEnd = end;
    ApplyBreakTable(node, &breakEnd, lastVisible);
}

void Context_BaseText::ApplyBreakTable(BreakNode* node, int32_t* end, uint32_t lastVisible) {
    const uint32_t c = CharAt(*end - 1);
    const uint32_t n = *end < TextCount() ? CharAt(*end) : 0;
    node->fBreakQuality = 0;
    node->fBreakType = BreakType::kOrdinary;
    auto dashRule = [&] {
        if (!u_hasBinaryProperty(static_cast<UChar32>(lastVisible), UCHAR_DASH)) return;
        if (fJapanese) {
            node->fBreakQuality = 90;
        } else if (c == 0x0020) {
            node->fBreakQuality = 75;  // a dash followed by a space
        } else {
            node->fBreakQuality = (lastVisible == '-' || lastVisible == 0x05BE) ? 90 : 50;
        }
        node->fBreakType |= BreakType::kHyphenBit;
    };
    if (n == 0x0016 || n == 0x0017) {
        node->fBreakType = BreakType::kForcedEnd;
    } else if (c == 0x0016 || c == 0x0017) {
        // The forced line end is left out of the stretch.
        node->fOffset = static_cast<int16_t>(node->fOffset - 1);
        --*end;
        node->fBreakType = BreakType::kForcedEnd;
    } else if (c == 0x0008) {
        node->fBreakType = BreakType::kRightIndentTab;
    } else if (c == 0x0009) {
        node->fBreakType = BreakType::kTab;
    } else if (c == 0x000A) {
        node->fBreakType = BreakType::kLineEnd;
        dashRule();
    } else if (c == 0x000D) {
        node->fBreakType = BreakType::kParagraphEnd;
        dashRule();
    } else if (c == 0x002F || c == 0x005C) {
        node->fBreakQuality = 50;
    } else if (c == 0x005F) {
        node->fBreakQuality = fJapanese ? 90 : 25;
        node->fBreakType = BreakType::kHyphenBit;
    } else if (c == 0x2001) {
        node->fBreakType = BreakType::kFlushSpace;
        node->fFlags |= BreakFlag::kFlushSpace;
    } else if (c == 0x2026) {
        node->fBreakQuality = fJapanese ? 90 : 25;
    } else {
        dashRule();
    }
}
