// The text leaf's break search: the sliding window, pending and one-character candidates, the
// width search of the single-line policy, the rule search with ICU's dictionary line breaking
// for Thai, Lao, Myanmar and Khmer, the hyphenation candidates and the leaf's width.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "VXAssert.h"
#include "composer/CompositionPolicy.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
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

constexpr double kTolerance = 0.000488;
constexpr uint32_t kWarichuKey = 0x100;
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

// The width search aims this far short of the remaining width; the Japanese composer further
// keeps a fifth of the width in hand for its aki.
constexpr double kWidthMargin = 2.0;
constexpr double kJapaneseWidthFactor = 0.8;
constexpr size_t kDictionaryReserve = 160;

bool IsNoBreakRun(const TextRun* run) {
    if (!run || !run->fStyle) return false;
    TE::ICompositionStyle* composition = run->fStyle->GetCompositionStyle();
    return composition && composition->IsNoBreak();
}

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

double Context_BaseText::WidthBetween(int32_t from, int32_t to) const {
    return fLayout->WidthBetween(static_cast<uint32_t>(std::max(from, 0)), static_cast<uint32_t>(std::max(to, 0)));
}

bool Context_BaseText::EdgeAmountsAtStart() const {
    const TQ_Globals* s = Settings();
    return s && !s->fEdgeAlignmentOff && !s->fEdgeOffStart;
}

bool Context_BaseText::EdgeAmountsAtEnd() const {
    const TQ_Globals* s = Settings();
    return s && !s->fEdgeAlignmentOff && !s->fEdgeOffEnd;
}

// ----- next break -----------------------------------------------------------------------------

bool Context_BaseText::NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                                 CompositionPolicy* policy) {
    if (!node || fPosition < 0) return false;  // not filled
    if (fJapanese) {
        // The Japanese break search walks the aki engine's run iterator and its own pair rules.
        VX_ASSERT(false, "Context_BaseText::NextBreak: the Japanese break search is not built yet");
        return false;
    }

    // 1. Lazy shaping of the window.
    if (fWidth == kNotShaped) {
        if (fPosition >= TextCount()) {
            // The window is used up: refill it from a few characters before the position, never
            // from before the leaf's own start.
            if (fEndedAtBoundary) return false;
            const int64_t wanted = static_cast<int64_t>(fTextStart) + fPosition - kWindowKeep;
            const uint32_t newStart = static_cast<uint32_t>(std::max<int64_t>(wanted, fStart));
            if (newStart <= fTextStart) return false;  // the window already starts there
            const int32_t keep = static_cast<int32_t>(fTextStart + static_cast<uint32_t>(fPosition) - newStart);
            fTextStart = newStart;
            uint32_t flags = 0;
            const int64_t budget = static_cast<int64_t>(maxChars) + keep;
            Fill(nullptr, fTextStart, &flags, budget > 0 && budget <= INT32_MAX ? static_cast<int32_t>(budget) : INT32_MAX,
                 nullptr, nullptr);
            fPosition = fRunOffset = keep;
        } else if (fPosition > kWindowKeep + 1) {
            // Keep six characters before the position; the rest of the window's front goes.
            const int32_t d = fPosition - (kWindowKeep + 1);
            fTextStart += static_cast<uint32_t>(d);
            DropFront(d);
            fPosition = fRunOffset = kWindowKeep + 1;
        }
        ShapeText(nullptr, nullptr);
        MeasureShapedWidth();
    }

    int32_t start = fPosition;
    int32_t end = fPosition;
    int32_t to = 0;
    bool fromPending = false;

    if (fCandidates.HasPending()) {
        // 4. Candidates left by the hyphenation of the last stretch.
        fCandidates.TakePending(node);
        to = fPosition + node->fOffset;
        fromPending = true;
    } else {
        // 5. The window's end.
        if (start >= TextCount()) {
            if (fEndedAtBoundary || (TextCount() > 0 && TQ_CharUtils::IsLineBreakChar(fText.LastCodePoint())))
                return false;
            if (!RefillAndShape(&start, &end, maxChars < 1 ? INT32_MAX : maxChars, true)) return false;
            fPosition = start = 0;
        }
        // 6.
        fRunIndex = FindRunIndex(start, &fRunOffset);
        if (fRunIndex < 0) {
            fRunIndex = fRuns.empty() ? 0 : static_cast<int32_t>(fRuns.size()) - 1;
            fRunOffset = fRuns.empty() ? 0 : fRuns.back().fCharCount;
        }

        const uint32_t c = CharAt(start);
        const TQ_GlyphLayout& layout = *fLayout;
        const bool oneCharacterKinds = layout.fHasInlineObjects || layout.fHasExpansions || layout.fHasTabs ||
                                       layout.fHasIndentToHere;
        if (oneCharacterKinds && (c == 0x0007 || c == 0x0008 || c == 0x0009)) {
            // 7. A tab, a right-indent tab or an indent-to-here is a candidate of its own.
            end = start + 1;
            node->fFlags = 0;
            if (!fRuns.empty() && IsNoBreakRun(&fRuns[static_cast<size_t>(fRunIndex)]))
                node->fFlags |= BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere;
            if (c == 0x0007) {
                node->fBreakType = BreakType::kIndentToHere;
                node->fFlags |= BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere;
            } else if (c == 0x0008) {
                node->fBreakType = BreakType::kRightIndentTab;
            } else {
                node->fBreakType = BreakType::kTab;
                node->fFlags |= BreakFlag::kNoBreakBefore;
            }
            node->fWidth = WidthBetween(start, end);
            node->fStartAdjust = node->fEndAdjust = node->fSoloAdjust = 0.0;
            node->fOffset = 1;
            to = end;
        } else {
            // 8. The search.
            bool mayHyphenate = true;
            bool found = false;
            double remaining = -1.0;
            const bool widthSearch = policy && policy->HasPendingLine() && !(fRunKey & kWarichuKey) &&
                                     !layout.fHasTabs && !layout.fHasIndentToHere;
            if (widthSearch) remaining = policy->GetRemainingWidth(Root()->Composer());
            if (widthSearch && remaining >= 0.0) {
                found = FindBreakByWidth(node, &start, &end, static_cast<uint32_t>(std::max(maxChars, 0)), remaining,
                                         &mayHyphenate);
            } else {
                found = FindBreakByRules(node, &start, &end, maxChars);
            }
            if (!found) return false;
            to = end;
            const TQ_Globals* settings = Settings();
            const int32_t minWord = settings ? settings->fHyphenMinWord : 0;
            if (mayHyphenate && !(node->fFlags & (BreakFlag::kJidoriStart | BreakFlag::kTateChuYokoStart)) &&
                end - start >= minWord) {
                HyphenateRange(start, end, node);
                if (fCandidates.HasPending()) {
                    fCandidates.TakePending(node);
                    to = fPosition + node->fOffset;
                    fromPending = true;
                }
            }
        }
    }

    // 10. The run metrics of the stretch, a leading zero-width no-break space left out.
    int32_t from = fPosition;
    const int32_t limit = fromPending ? TextCount() : to;
    if (fPosition < limit && CharAt(fPosition) == 0xFEFF) ++from;
    RunMetricsTable& table = fLayout->fRunMetrics;
    if (lineMetrics) *lineMetrics = *table.MergeRange(from, to);
    const double maximum = table.MaxValueInRange(fPosition, to);
    if (runMaximum) *runMaximum = maximum;

    // 11.
    fPosition += node->fOffset;
    fRunOffset += node->fOffset;
    return true;
}

bool Context_BaseText::RefillAndShape(int32_t* start, int32_t* end, int32_t maxChars, bool shape) {
    if (fEndedAtBoundary || *start <= 0) return false;
    fTextStart += static_cast<uint32_t>(*start);
    uint32_t flags = 0;
    Fill(nullptr, fTextStart, &flags, maxChars < 1 ? INT32_MAX : maxChars, nullptr, nullptr);
    *end -= *start;
    *start = 0;
    if (shape) {
        ShapeText(nullptr, &flags);
        MeasureShapedWidth();
    }
    return true;
}

bool Context_BaseText::CanBreakBetween(TQ_Globals* settings, bool suppress, bool japanese, uint32_t first,
                                       uint32_t second) {
    if (japanese) {
        VX_ASSERT(false, "TQ_CharUtils::IsBreakProhibited_J: not built yet");
        return false;
    }
    if (TQ_CharUtils::IsBreakProhibited(settings, first, second)) return false;
    return !suppress;
}

bool Context_BaseText::GetJoinedRunSpan(uint32_t* lastIndex, uint32_t* runIndex, int32_t position,
                                        int32_t limit) const {
    size_t r = 0;
    int32_t runStart = 0;
    while (r < fRuns.size() && runStart + fRuns[r].fCharCount <= position) runStart += fRuns[r++].fCharCount;
    if (r >= fRuns.size() || !fRuns[r].fUnbreakableWithNext) {
        *lastIndex = static_cast<uint32_t>(std::max(position, 0));
        *runIndex = static_cast<uint32_t>(std::min(r, fRuns.empty() ? 0 : fRuns.size() - 1));
        return false;
    }
    int64_t last = static_cast<int64_t>(runStart) + fRuns[r].fCharCount - 1;
    while (r + 1 < fRuns.size() && fRuns[r + 1].fUnbreakableWithNext && last + fRuns[r + 1].fCharCount < limit) {
        last += fRuns[r + 1].fCharCount;
        ++r;
    }
    *lastIndex = static_cast<uint32_t>(std::max<int64_t>(last, 0));
    *runIndex = static_cast<uint32_t>(r);
    return true;
}

// ----- hyphenation candidates -------------------------------------------------------------------

void Context_BaseText::AddBreakCandidate(int32_t start, int32_t end, const TE::UTF16String* firstPart,
                                         const TE::UTF16String* secondPart, int32_t quality,
                                         const BreakNode* templateNode) {
    if (!firstPart || !secondPart || end <= start) return;
    const int32_t p = static_cast<int32_t>(firstPart->CodePointCount());
    const int32_t s = static_cast<int32_t>(secondPart->CodePointCount());
    int32_t extra = p + s - (end - start);
    BreakNode a, b;
    if (templateNode) {
        b.fEndAdjust = templateNode->fEndAdjust;
        if (templateNode->fFlags & BreakFlag::kBreakMark) {
            a.fFlags |= BreakFlag::kBreakMark;
            b.fFlags |= BreakFlag::kBreakMark;
        }
    }
    int32_t k = p;
    if (extra == 0 && p > 0 && firstPart->LastCodePoint() == '-' && CharAt(start + p - 1) == 0x00AD) {
        // A soft hyphen the hyphenator spells as a hyphen: the point lies after it.
        extra = 1;
    } else if (extra > 0) {
        k = p - extra;
    }
    // A point must lie strictly inside the stretch; parts shorter than the stretch (extra < 0)
    // give no point at all.
    if (extra < 0 || k <= 0 || k >= end - start) return;

    const int32_t point = start + k;
    a.fOffset = static_cast<int16_t>(k);
    a.fWidth = WidthBetween(start, point);
    b.fWidth = WidthBetween(point, end);
    if (extra > 0) {
        const TextRun* run = RunHolding(point);
        const double hyphen = run && run->fStyle ? run->fStyle->GetBreakCharWidth() : 0.0;
        a.fEndAdjust = hyphen * extra;
    }
    b.fOffset = static_cast<int16_t>(s);
    if (fJapanese) VX_ASSERT(false, "Context_BaseText::AddBreakCandidate: the Japanese fixed aki is not built yet");
    if (quality == -1) {
        a.fBreakQuality = 25;
        a.fFlags |= BreakFlag::kHyphenMark;
        a.fBreakType = BreakType::kOrdinary;
    } else {
        a.fBreakQuality = static_cast<uint8_t>(std::clamp(quality, 0, 255));
        a.fBreakType = BreakType::kHyphenationPoint;
    }
    auto& firsts = fCandidates.fFirstParts;
    if (!firsts.empty() && firsts.back().fOffset >= a.fOffset) return;
    firsts.push_back(a);
    fCandidates.fSecondParts.push_back(b);
}

// ----- the leaf's width -----------------------------------------------------------------------

double Context_BaseText::GetWidth(double* lineEndHang, double* lineEndHangLimit) {
    if (fBreakOnly) return 0.0;
    EnsureShaped();
    double w = fWidth;
    TQ_Globals* settings = Settings();
    if (fStartEdge && EdgeAmountsAtStart()) {
        // The optical edge of the first glyph that takes room.
        const auto& glyphs = fLayout->fGlyphs;
        const size_t count = fComplexScript ? static_cast<size_t>(std::max(fOutputText.Count(), 0))
                                            : static_cast<size_t>(TextCount());
        size_t run = 0;
        int32_t leftInRun = fRuns.empty() ? 0 : fRuns[0].fCharCount;
        for (size_t g = 0; g < count && g + 1 < glyphs.size(); ++g) {
            while (leftInRun == 0 && run + 1 < fRuns.size()) leftInRun = fRuns[++run].fCharCount;
            if (leftInRun == 0) break;
            const float advance = glyphs[g + 1].x - glyphs[g].x;
            if (glyphs[g].glyph != kNoGlyph && std::abs(advance) >= kTolerance) {
                w -= settings->GetEdgeAmount(fRuns[run].fStyle, glyphs[g].glyph, true);
                break;
            }
            --leftInRun;
        }
    }
    if (fStartEdge && fLayout->fUseGrid && !fLayout->fGridSpacing.empty()) w -= fLayout->fGridSpacing[0] / 2.0;
    if (fEndEdge) {
        double trail = 0.0, hang = 0.0;
        int32_t trailing = 0;
        // The complex-script composer measures the line's edges on its glyphs.
        if (fComplexScript) {
            double lead = 0.0, letter = 0.0;
            if (settings && settings->fRightToLeft)
                GetComplexLineEdgeMetricsRightToLeft(&lead, &trail, &trailing, &letter, nullptr);
            else
                GetComplexLineEdgeMetrics(&lead, &trail, &trailing, &letter, nullptr);
            trail += lead;
        } else {
            GetLineEndAdjustment(&trail, nullptr, &trailing, nullptr, &hang);
        }
        w += trail;
        if (trailing >= TextCount()) return 0.0;
        if (settings && settings->fHangingMode == 2) {
            w -= hang;
        } else if (lineEndHang) {
            *lineEndHang = hang;
            if (lineEndHangLimit) *lineEndHangLimit = fLineEndHangLimit;
        }
    }
    return w;
}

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
    auto runAtGlyph = [&](int32_t g, int32_t* runStart) -> const TextRun* {
        int32_t first = 0;
        for (const TextRun& run : fRuns) {
            if (g < first + run.fCharCount) {
                if (runStart) *runStart = first;
                return &run;
            }
            first += run.fCharCount;
        }
        if (runStart) *runStart = first;
        return nullptr;
    };
    uint32_t first = CharAt(probe - 1);
    uint32_t second = CharAt(probe);
    bool ok = CanBreakBetween(settings, IsNoBreakRun(RunHolding(probe)), fJapanese, first, second);
    int32_t g = glyphOf(probe);
    while (!ok && g > g0 + 1) {
        int32_t runStart = 0;
        if (IsNoBreakRun(runAtGlyph(g, &runStart))) {
            g = runStart;
            second = charAtGlyph(g);
            if (g <= g0) break;
        } else {
            --g;
            second = first;
        }
        first = charAtGlyph(g - 1);
        ok = !TQ_CharUtils::IsBreakProhibited(settings, first, second) && !IsNoBreakRun(runAtGlyph(g - 1, nullptr));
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
    if (fJapanese) {
        VX_ASSERT(false, "TQ_CharUtils::FindRuleBreak_J: not built yet");
        return false;
    }
    TQ_Globals* settings = Settings();
    bool found = false;
    for (;;) {
        found = TQ_CharUtils::FindRuleBreak(settings, fLayout.get(), fText, start, end, &maxChars);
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
    FinishNodeByRules(node, *start, *end, found);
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

void Context_BaseText::FinishNodeByRules(BreakNode* node, int32_t start, int32_t end, bool) {
    TQ_Globals* settings = Settings();
    double w = WidthBetween(start, end);
    if (fComplexScript && IsInDropcap() && settings && settings->fCurrentDropCap)
        VX_ASSERT(false, "Context_BaseText::FindBreakByRules: the drop cap's spacing is not built yet");

    double startAdj = 0.0, endAdj = 0.0, trailingSpaceWidth = 0.0;
    uint32_t lastVisible = 0x20;
    MeasureBreakStretch(start, end, &startAdj, &endAdj, &trailingSpaceWidth, &lastVisible);

    uint32_t flags = 0;
    const TextRun* startRun = fRuns.empty() ? nullptr : &fRuns[static_cast<size_t>(std::max(fRunIndex, 0))];
    int32_t r = FindRunIndex(end - 1);
    if (r < 0) r = fRuns.empty() ? 0 : static_cast<int32_t>(fRuns.size()) - 1;
    const TextRun* endRun = fRuns.empty() ? nullptr : &fRuns[static_cast<size_t>(r)];
    if (endRun && endRun->fStyle && endRun->fStyle->KeepsMissingGlyphs()) flags |= BreakFlag::kBreakMark;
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

    // Inline objects keep value records one past their position.
    bool allZero = true;
    if (fLayout->fHasInlineObjects && fLayout->fBreakIndex.HasValueInRange(static_cast<uint32_t>(start), end, &allZero))
        node->fFlags |= allZero ? BreakFlag::kZeroInlineValue : BreakFlag::kInlineValue;

    const TQ_Composer* composer = Root()->Composer();
    const double inverse = composer ? composer->fWordSpacingInverse : 1.0;
    node->fSpaceWidth = trailingSpaceWidth * inverse;
    if (trailingSpaceWidth > 0.0) node->fTrailingSpace = -node->fSpaceWidth;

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

// ----- measuring break stretches ---------------------------------------------------------------

namespace {

// Whether c trails at the end of a break stretch (its width is given back when a line ends
// there). U+0008 and U+0009 trail here too.
bool TrailsBreakStretch(uint32_t c, const TQ_Globals* settings, bool ideographicSpaceTrails) {
    switch (c) {
    case 0x0020: case 0x0007: case 0x0008: case 0x200B:
    case 0x000A: case 0x000D: case 0x0016: case 0x0017:
    case 0x0003: case 0x00AD: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF: return true;
    case 0x3000: return ideographicSpaceTrails && settings && settings->fIdeographicSpaceIsSpace;
    default:
        return u_isUWhiteSpace(static_cast<UChar32>(c)) ||
               u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
    }
}

bool IsRightToLeftScript(uint32_t c) { return c >= 0x0590 && c <= 0x06FF; }

}  // namespace

double Context_BaseText::MeasureBreakStretch(int32_t start, int32_t end, double* startAdj, double* endAdj,
                                             double* trailingSpaceWidth, uint32_t* lastVisible) {
    TQ_Globals* settings = Settings();
    if (fComplexScript) {
        if (settings && settings->fRightToLeft)
            return MeasureComplexStretchRTL(start, end, endAdj, startAdj, trailingSpaceWidth, lastVisible);
        return MeasureComplexStretch(start, end, startAdj, endAdj, trailingSpaceWidth, lastVisible);
    }
    auto cluster = [&](int32_t i) { return WidthBetween(i, i + 1); };
    auto glyphOf = [&](int32_t i) -> uint32_t {
        const auto& glyphs = fLayout->fGlyphs;
        return i >= 0 && static_cast<size_t>(i) < glyphs.size() ? glyphs[static_cast<size_t>(i)].glyph : kNoGlyph;
    };

    // 1. The optical edge of the first character that takes room, up to the window's end.
    *startAdj = 0.0;
    if (EdgeAmountsAtStart()) {
        for (int32_t i = start; i < TextCount(); ++i) {
            if (cluster(i) == 0.0) continue;
            const TextRun* run = RunHolding(i);
            *startAdj = settings->GetEdgeAmount(run ? run->fStyle : nullptr, glyphOf(i), true);
            break;
        }
    }

    // 2. The trailing characters.
    const bool spacing = settings && settings->fTextOption3;
    const double spacingAmount = settings ? settings->fJapaneseOption9 : 0.0;
    *lastVisible = 0x20;
    *trailingSpaceWidth = 0.0;
    double spacingTotal = 0.0;
    int32_t t = 0;
    for (int32_t i = end - 1; i >= start; --i) {
        const uint32_t c = CharAt(i);
        if (!TrailsBreakStretch(c, settings, true)) {
            *lastVisible = c;
            break;
        }
        ++t;
        if (c == 0x0020) {
            *trailingSpaceWidth += cluster(i);
            if (spacing) spacingTotal += spacingAmount / 2.0;
        } else if (c == 0x3000) {
            *trailingSpaceWidth += cluster(i);
            if (spacing) spacingTotal += spacingAmount;
        }
    }
    const int32_t length = end - start;

    // 3.
    if (t == 0) {
        *endAdj = 0.0;
    } else if (t >= length) {
        *endAdj = -WidthBetween(start, end);
    } else {
        *endAdj = WidthBetween(start, end - t) - WidthBetween(start, end) - spacingTotal;
    }

    // 4. No-break spaces do not stretch with the word spaces.
    if (fLayout->fHasNoBreakSpace) {
        for (int32_t i = start; i < end; ++i)
            if (CharAt(i) == 0x00A0) *trailingSpaceWidth += cluster(i);
    }

    // 5. and 6. The tracking, kerning and optical edge of the last visible character; a stretch
    // that wholly trails has none.
    if (t >= length) return 0.0;
    const int32_t i = end - t - 1;
    const TextRun* run = RunHolding(i);
    TE::IDrawingStyle* style = run ? run->fStyle : nullptr;
    if (style) {
        // The rotation is the one of the stretch's first run.
        const size_t first = std::min(static_cast<size_t>(std::max(fRunIndex, 0)), fRuns.size() - 1);
        const bool rotated = (fRuns[first].fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
        if (TE::IJustificationStyle* justification = style->GetJustificationStyle())
            *endAdj -= justification->GetTracking(rotated);
        TE::ICompositionStyle* composition = style->GetCompositionStyle();
        if (composition && !composition->IsAutoKerning()) *endAdj -= style->GetEmSize(rotated) * composition->GetKerning();
    }
    if (EdgeAmountsAtEnd() && i >= 0) {
        for (int32_t k = i; k >= 0; --k) {
            const TextRun* edgeRun = RunHolding(k);
            TE::IDrawingStyle* edgeStyle = edgeRun ? edgeRun->fStyle : nullptr;
            const uint32_t glyph = glyphOf(k);
            if ((edgeStyle && glyph == edgeStyle->GetSpaceGlyph()) || !(cluster(k) > 0.0)) continue;
            *endAdj += settings->GetEdgeAmount(edgeStyle, glyph, false);
            break;
        }
    }
    return 0.0;
}

namespace {

// Glyph-level reading of a complex-script layout.
struct ComplexGlyphs {
    TQ_GlyphLayout& layout;
    const TQ_UTF16Buffer& chars;

    int32_t GlyphOf(int32_t i, uint32_t count = 0) const {
        uint32_t first = static_cast<uint32_t>(std::max(i, 0));
        if (layout.fCurrentMapping) layout.fCurrentMapping->InputToOutput(first, &count, &first);
        return static_cast<int32_t>(first);
    }
    double X(int32_t g) const {
        const auto& glyphs = layout.fGlyphs;
        if (glyphs.empty()) return 0.0;
        return glyphs[static_cast<size_t>(std::clamp<int32_t>(g, 0, static_cast<int32_t>(glyphs.size()) - 1))].GetX();
    }
    double Advance(int32_t g) const { return X(g + 1) - X(g); }
    // The engine's own advance of the glyph; the pen advance when the layout keeps none.
    double EngineAdvance(int32_t g) const {
        const auto* yv = layout.fYVData.get();
        if (!yv || g < 0 || static_cast<size_t>(g) >= yv->thirdValues.size()) return Advance(g);
        return yv->thirdValues[static_cast<size_t>(g)];
    }
    uint32_t CharAt(int32_t g) const { return g >= 0 && g < chars.Count() ? chars[g] : 0; }
    uint32_t GlyphId(int32_t g) const {
        const auto& glyphs = layout.fGlyphs;
        return g >= 0 && static_cast<size_t>(g) < glyphs.size() ? glyphs[static_cast<size_t>(g)].glyph : kNoGlyph;
    }
};

// Walks back over the trailing glyphs [gs, ge]; answers how many trail.
int32_t ComplexTrailing(const ComplexGlyphs& cg, int32_t gs, int32_t ge, const TQ_Globals* settings,
                        double* trailingSpaceWidth, uint32_t* lastVisible) {
    *lastVisible = 0x20;
    *trailingSpaceWidth = 0.0;
    int32_t t = 0;
    for (int32_t g = ge; g >= gs; --g) {
        const uint32_t c = cg.CharAt(g);
        if (c == 0x0020) {
            *trailingSpaceWidth += cg.Advance(g);
        } else if (!TrailsBreakStretch(c, settings, false)) {
            *lastVisible = c;
            break;
        }
        ++t;
    }
    return t;
}

}  // namespace

double Context_BaseText::MeasureComplexStretch(int32_t start, int32_t end, double* sideA, double* sideB,
                                               double* trailingSpaceWidth, uint32_t* lastVisible) {
    TQ_Globals* settings = Settings();
    const ComplexGlyphs cg{*fLayout, fOutputText};
    const int32_t gs = cg.GlyphOf(start), ge = cg.GlyphOf(end - 1);
    const int32_t t = ComplexTrailing(cg, gs, ge, settings, trailingSpaceWidth, lastVisible);
    const bool hbMapping = fLayout->fCurrentMapping && fLayout->fCurrentMapping->GetKind() == 0;
    const int32_t gEnd = cg.GlyphOf(end) + (hbMapping && t != end ? 1 : 0);
    *sideA = *sideB = 0.0;
    const int32_t gl = cg.GlyphOf(end - t - 1);
    if (gs + t >= gEnd) {
        *sideB = -(cg.X(ge + 1) - cg.X(gs));
        return 0.0;
    }
    uint32_t lastIndex = 0, runIndex = 0;
    if (GetJoinedRunSpan(&lastIndex, &runIndex, gs, ge)) {
        const int32_t L = static_cast<int32_t>(lastIndex);
        *sideA = cg.EngineAdvance(L) - cg.Advance(L);
    }
    const int32_t L = static_cast<int32_t>(lastIndex);
    if (EdgeAmountsAtStart() && !IsRightToLeftScript(cg.CharAt(L)) && runIndex < fRuns.size())
        *sideA += settings->GetEdgeAmount(fRuns[runIndex].fStyle, cg.GlyphId(L), true);

    if (t > 0) *sideB = -(cg.X(ge + 1) - cg.X(gl + 1));
    // The run holding gl, and the span of runs joined to it from before.
    int32_t r = 0, runStart = 0;
    while (r + 1 < static_cast<int32_t>(fRuns.size()) && runStart + fRuns[static_cast<size_t>(r)].fCharCount <= gl)
        runStart += fRuns[static_cast<size_t>(r++)].fCharCount;
    int32_t edge = gl;
    if (!fRuns.empty() && !fRuns[static_cast<size_t>(r)].fUnbreakableWithNext) {
        *sideB += cg.EngineAdvance(gl) - cg.Advance(gl);
    } else if (!fRuns.empty()) {
        while (r > 0 && fRuns[static_cast<size_t>(r - 1)].fUnbreakableWithNext &&
               runStart - fRuns[static_cast<size_t>(r - 1)].fCharCount >= gs) {
            runStart -= fRuns[static_cast<size_t>(--r)].fCharCount;
        }
        edge = std::max(runStart, gs);
    }
    if (EdgeAmountsAtEnd() && !IsRightToLeftScript(cg.CharAt(edge)) && !fRuns.empty()) {
        const TextRun* edgeRun = RunHolding(edge);
        *sideB += settings->GetEdgeAmount(edgeRun ? edgeRun->fStyle : nullptr, cg.GlyphId(edge), false);
    }
    return 0.0;
}

double Context_BaseText::MeasureComplexStretchRTL(int32_t start, int32_t end, double* sideA, double* sideB,
                                                  double* trailingSpaceWidth, uint32_t* lastVisible) {
    TQ_Globals* settings = Settings();
    const ComplexGlyphs cg{*fLayout, fOutputText};
    const int32_t gs = cg.GlyphOf(start), ge = cg.GlyphOf(end - 1);
    const int32_t t = ComplexTrailing(cg, gs, ge, settings, trailingSpaceWidth, lastVisible);
    const bool hbMapping = fLayout->fCurrentMapping && fLayout->fCurrentMapping->GetKind() == 0;
    const int32_t gEnd = cg.GlyphOf(end) + (hbMapping && t != end ? 1 : 0);
    *sideA = *sideB = 0.0;
    const int32_t gl = cg.GlyphOf(end - t - 1, TERange::kOneFurther);
    if (gs + t >= gEnd) {
        *sideA = -(cg.X(ge + 1) - cg.X(gs));
        return 0.0;
    }
    const TextRun* lastRun = RunHolding(gl);
    if (lastRun && !lastRun->fUnbreakableWithNext) *sideB = cg.EngineAdvance(gl) - cg.Advance(gl);
    if (t > 0) *sideA = -(cg.X(ge + 1) - cg.X(gl + 1));
    uint32_t lastIndex = 0, runIndex = 0;
    if (GetJoinedRunSpan(&lastIndex, &runIndex, gs, ge)) {
        const int32_t L = static_cast<int32_t>(lastIndex);
        *sideA += cg.EngineAdvance(L) - cg.Advance(L);
    }
    // Right-to-left lines take no optical edge amounts.
    return 0.0;
}
