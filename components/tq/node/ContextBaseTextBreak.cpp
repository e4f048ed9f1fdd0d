// The text leaf's answer to a request for its next break: the sliding window, pending and
// one-character candidates, the choice of search, the hyphenation candidates and their pieces,
// and the width the leaf reports on a line.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "VXAssert.h"
#include "composer/CompositionPolicy.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
#include "TEJapaneseFacets.h"
#include "japanese/MojiIter.h"
#include "node/ContextRoot.h"
#include "node/TextRunIterator.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kTolerance = 0.000488;  // below this an advance is no advance (1/2048 pt)

}  // namespace

// A null run, style or composition style counts as breakable, so callers may pass a lookup result
// straight in.
bool Context_BaseText::IsNoBreakRun(const TextRun* run) {
    if (!run || !run->fStyle) return false;
    TE::ICompositionStyle* composition = run->fStyle->GetCompositionStyle();
    return composition && composition->IsNoBreak();
}

// Adds up the run counts until they pass g. With runs of 3 and 4 units, g = 3 gives the second run
// with start 3, while g = 7 gives null with *runStart = 7, the total. A run with a count of 0 is
// never returned.
const TextRun* Context_BaseText::RunAtOutput(int32_t g, int32_t* runStart) const {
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
}

// Negative positions are clamped to 0 first, since the cast to unsigned would turn them into huge
// indices.
double Context_BaseText::WidthBetween(int32_t from, int32_t to) const {
    return fLayout->WidthBetween(static_cast<uint32_t>(std::max(from, 0)), static_cast<uint32_t>(std::max(to, 0)));
}

// Without settings there are no edge amounts at all. One switch turns off both sides, the other
// only this one.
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
    // Each successful call describes one candidate in node and moves fPosition past it, so
    // repeated calls walk the leaf from front to back. The steps depend on their order: the window
    // must be shaped before any width is read, and pending hyphenation pieces go out before a new
    // search starts.
    if (!node || fPosition < 0) return false;  // not filled
    if (fComplexScript && !(Settings() && Settings()->fShapingInstance)) {
        // Complex-script text is measured by the paragraph's shaping engine alone; a session that
        // offers none sets no line of such a paragraph rather than lines of nothing.
        VX_ASSERT(false, "Context_BaseText::NextBreak: the paragraph has no shaping engine");
        return false;
    }
    // 1. Lazy shaping of the window.
    if (fWidth == kNotShaped) {
        if (fPosition >= TextCount()) {
            // The window is used up: refill it from a few characters before the position, never
            // from before the leaf's own start.
            if (fEndedAtBoundary) return false;
            // Computed in 64 bits because the result may lie below zero near the paragraph start.
            // With fTextStart = 1000 and fPosition = 150 the new window starts at 1145 and keep is
            // 5, so index 5 is again paragraph position 1150.
            const int64_t wanted = static_cast<int64_t>(fTextStart) + fPosition - kWindowKeep;
            const uint32_t newStart = static_cast<uint32_t>(std::max<int64_t>(wanted, fStart));
            if (newStart <= fTextStart) return false;  // the window already starts there
            const int32_t keep = static_cast<int32_t>(fTextStart + static_cast<uint32_t>(fPosition) - newStart);
            fTextStart = newStart;
            uint32_t flags = 0;
            // The characters kept before the position were already handed out, so they are added
            // on top of the caller's limit. The sum is 64-bit because maxChars may be INT32_MAX; a
            // sum that is not positive or no longer fits means no limit.
            const int64_t budget = static_cast<int64_t>(maxChars) + keep;
            Fill(nullptr, fTextStart, &flags, budget > 0 && budget <= INT32_MAX ? static_cast<int32_t>(budget) : INT32_MAX,
                 nullptr, nullptr);
            fPosition = fRunOffset = keep;
        } else if (fPosition > kWindowKeep + 1) {
            // Keep six characters before the position; the rest of the window's front goes.
            const int32_t d = fPosition - (kWindowKeep + 1);
            // Text start and position move by the same amount, so the paragraph position stays the
            // same. With fPosition = 20, d is 14: fTextStart grows by 14 and fPosition becomes 6.
            fTextStart += static_cast<uint32_t>(d);
            DropFront(d);
            fPosition = fRunOffset = kWindowKeep + 1;
        }
        // Measuring reads the pen positions that shaping has just produced, and it replaces
        // kNotShaped in fWidth, so later calls skip this block until the text changes again.
        ShapeText(nullptr, nullptr);
        MeasureShapedWidth();
    }
    if (fJapanese) {
        // The run iterator stands at the position, on its glyph.
        if (!fRunIterator) EnsureRunIterator();
        if (fRunIterator) {
            fRunIterator->SyncRunToIndex();
            fRunIterator->MoveTo(static_cast<uint32_t>(fPosition));
            fRunIterator->PointAtGlyphs(fLayout.get());
        }
    }

    int32_t start = fPosition;
    int32_t end = fPosition;
    int32_t to = 0;
    bool fromPending = false;

    if (fCandidates.HasPending()) {
        // 4. Candidates left by the hyphenation of the last stretch.
        fCandidates.TakePending(node);
        // A stretch cut by hyphenation leaves one piece per call. The offset of the piece, not the
        // stretch's end, says where it stops.
        to = fPosition + node->fOffset;
        fromPending = true;
    } else {
        // 5. The window's end.
        if (start >= TextCount()) {
            if (fEndedAtBoundary || (TextCount() > 0 && TQ_CharUtils::IsLineBreakChar(fText.LastCodePoint())))
                return false;
            // Here start equals the text count, so the whole window is dropped and the next one
            // begins with the first character not yet handed out. An empty window has start 0,
            // which the refill refuses, and the search ends.
            if (!RefillAndShape(&start, &end, maxChars < 1 ? INT32_MAX : maxChars, true)) return false;
            fPosition = start = 0;
        }
        // 6.
        fRunIndex = FindRunIndex(start, &fRunOffset);
        // Beyond the runs, the position is set to the end of the last run, which keeps fRunIndex a
        // valid index whenever there are runs.
        if (fRunIndex < 0) {
            fRunIndex = fRuns.empty() ? 0 : static_cast<int32_t>(fRuns.size()) - 1;
            fRunOffset = fRuns.empty() ? 0 : fRuns.back().fCharCount;
        }

        const uint32_t c = CharAt(start);
        const TQ_GlyphLayout& layout = *fLayout;
        // The layout's flags act as a gate: the three control characters get their own candidate
        // only when the layout has met such content, otherwise they go through the normal search.
        const bool oneCharacterKinds = layout.fHasInlineObjects || layout.fHasExpansions || layout.fHasTabs ||
                                       layout.fHasIndentToHere;
        if (oneCharacterKinds && (c == 0x0007 || c == 0x0008 || c == 0x0009)) {
            // 7. A tab, a right-indent tab or an indent-to-here is a candidate of its own.
            end = start + 1;
            node->fFlags = 0;
            if (!fRuns.empty() && IsNoBreakRun(&fRuns[static_cast<size_t>(fRunIndex)]))
                node->fFlags |= BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere;
            // The three kinds differ in their flags. An indent-to-here forbids a break on both
            // sides, a tab only the one before it, and a right-indent tab adds no restriction
            // beyond that of a no-break run.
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
            // The width search needs a policy with a pending line, and a leaf without warichu,
            // tabs or indent-to-here characters. In other cases remaining keeps its -1.0 and the
            // rule search runs, as it also does when the policy reports a negative width.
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
            // The minimum is compared with the whole stretch, not with a single word; it merely
            // spares the scan for stretches too short to hold a word of that length. Only the
            // width search can clear mayHyphenate.
            const int32_t minWord = settings ? settings->fHyphenMinWord : 0;
            if (mayHyphenate && !(node->fFlags & (BreakFlag::kJidoriStart | BreakFlag::kTateChuYokoStart)) &&
                end - start >= minWord) {
                // When the scan finds points, the first piece replaces the node that the search
                // filled. The remaining pieces stay pending for the next calls, and fPosition
                // advances only by the first piece.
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
    // Unlike the merged metrics, the maximum is taken from fPosition itself and so includes a
    // skipped U+FEFF.
    const double maximum = table.MaxValueInRange(fPosition, to);
    if (runMaximum) *runMaximum = maximum;

    // 11.
    fPosition += node->fOffset;
    // The offset may now run past the current run. That is harmless because the next search looks
    // up run and offset again from the position.
    fRunOffset += node->fOffset;
    return true;
}

// With fTextStart = 1000, *start = 140 and *end = 150, the window moves to 1140 and the pair
// becomes 0 and 10. fPosition is reset only when the Japanese composer's text is shaped here; in
// the other cases the caller has to set it, as NextBreak does.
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
        if (fJapanese) {
            fPosition = 0;
            if (!fRunIterator) EnsureRunIterator();
        }
    }
    return true;
}

// Suppress can only take a break away: a pair that the test prohibits stays unbreakable whatever
// its value.
bool Context_BaseText::CanBreakBetween(TQ_Globals* settings, bool suppress, bool japanese, uint32_t first,
                                       uint32_t second) {
    if (japanese) {
        // No font script is known here (0x9999).
        bool numeral = false;
        if (TQ_CharUtils::IsBreakProhibited_J(settings, first, 0x9999, second, 0x9999, numeral)) return false;
        return !suppress;
    }
    if (TQ_CharUtils::IsBreakProhibited(settings, first, second)) return false;
    return !suppress;
}

bool Context_BaseText::GetJoinedRunSpan(uint32_t* lastIndex, uint32_t* runIndex, int32_t position,
                                        int32_t limit) const {
    size_t r = 0;
    int32_t runStart = 0;
    while (r < fRuns.size() && runStart + fRuns[r].fCharCount <= position) runStart += fRuns[r++].fCharCount;
    // On failure the outputs still hold usable values: the position itself, not below 0, and a run
    // index clamped to the last run.
    if (r >= fRuns.size() || !fRuns[r].fUnbreakableWithNext) {
        *lastIndex = static_cast<uint32_t>(std::max(position, 0));
        *runIndex = static_cast<uint32_t>(std::min(r, fRuns.empty() ? 0 : fRuns.size() - 1));
        return false;
    }
    int64_t last = static_cast<int64_t>(runStart) + fRuns[r].fCharCount - 1;
    // Runs are joined whole or not at all. With marked runs of 4 and 3 characters and position 2,
    // last starts at 3; a limit of 12 lets the second run in and gives 6, while a limit of 6 stops
    // at 3, since 3 + 3 is not below 6.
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
    // Counts the characters that the spelled parts have beyond the text, normally the hyphen. For
    // "hyphenation" split into "hyphen-" and "ation", 7 + 5 - 11 gives 1, and the point lies at 7
    // - 1 = 6.
    int32_t extra = p + s - (end - start);
    BreakNode a, b;
    if (templateNode) {
        // The second part ends where the searched stretch ends, so it takes over that stretch's
        // end adjustment. The first part ends at the point and gets the hyphen's width instead.
        b.fEndAdjust = templateNode->fEndAdjust;
        if (templateNode->fFlags & BreakFlag::kBreakMark) {
            a.fFlags |= BreakFlag::kBreakMark;
            b.fFlags |= BreakFlag::kBreakMark;
        }
    }
    int32_t k = p;
    // Here the counts balance because the hyphen stands in for a character of the text. For c, o,
    // U+00AD, o, p with the parts "co-" and "op", p is 3 and k stays 3, while extra = 1 makes the
    // hyphen's width count below.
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
        // The hyphen's width comes from the run that holds the first character after the point.
        // Without a style it is 0.
        const TextRun* run = RunHolding(point);
        const double hyphen = run && run->fStyle ? run->fStyle->GetBreakCharWidth() : 0.0;
        a.fEndAdjust = hyphen * extra;
    }
    b.fOffset = static_cast<int16_t>(s);
    if (fJapanese) {
        // The runs' fixed aki (one reading with the aki engine's: any value but -1.0 is fixed)
        // of the characters before the point widens the first part, of the others the second.
        TextRunIterator it(nullptr, nullptr, fLayout.get(), fText, fRuns, fTextStart, start);
        while (!it.AtEnd() && it.Index() < static_cast<uint32_t>(end)) {
            const TextRun& run = it.CurrentRun();
            TE::IMojikumiStyle* facet = run.fStyle ? run.fStyle->GetMojikumiStyle() : nullptr;
            if (facet) {
                const double em = GetRunEmSize(it);
                AkiTriple before, after;
                double aki = 0.0;
                if (FixedAkiTriple(facet->GetAkiBefore(), em, &before)) aki += before.opt;
                if (FixedAkiTriple(facet->GetAkiAfter(), em, &after)) aki += after.opt;
                (it.Index() < static_cast<uint32_t>(point) ? a : b).fWidth += aki;
            }
            ++it;
        }
    }
    // A forced break gets the fixed quality 25 and the ordinary type with a hyphen mark, which
    // tells it apart from a real hyphenation point. Other qualities are clamped because the field
    // has 8 bits: 300 becomes 255 instead of wrapping to 44.
    if (quality == -1) {
        a.fBreakQuality = 25;
        a.fFlags |= BreakFlag::kHyphenMark;
        a.fBreakType = BreakType::kOrdinary;
    } else {
        a.fBreakQuality = static_cast<uint8_t>(std::clamp(quality, 0, 255));
        a.fBreakType = BreakType::kHyphenationPoint;
    }
    auto& firsts = fCandidates.fFirstParts;
    // First parts are kept in strictly rising order, so a duplicate or earlier point is dropped:
    // after 3 and 5, another 5 is ignored. Returning before either push keeps both lists the same
    // length, with matching entries at the same index.
    if (!firsts.empty() && firsts.back().fOffset >= a.fOffset) return;
    firsts.push_back(a);
    fCandidates.fSecondParts.push_back(b);
}

// ----- the leaf's width -----------------------------------------------------------------------

double Context_BaseText::GetWidth(double* lineEndHang, double* lineEndHangLimit) {
    // The result is the shaped width, corrected only at the sides where the leaf touches a line
    // edge. EnsureShaped must come first, because fWidth may still hold the kNotShaped marker.
    if (fBreakOnly) return 0.0;
    EnsureShaped();
    double w = fWidth;
    TQ_Globals* settings = Settings();
    if (fStartEdge && EdgeAmountsAtStart()) {
        // The optical edge of the first glyph that takes room.
        const auto& glyphs = fLayout->fGlyphs;
        // Glyph records follow the output text in a complex script and the characters otherwise,
        // so the walk needs the matching count.
        const size_t count = fComplexScript ? static_cast<size_t>(std::max(fOutputText.Count(), 0))
                                            : static_cast<size_t>(TextCount());
        size_t run = 0;
        int32_t leftInRun = fRuns.empty() ? 0 : fRuns[0].fCharCount;
        // An advance is the difference between two neighbouring pen positions, so the last record
        // serves only as an end point. The run is tracked alongside because the edge amount
        // depends on the run's style.
        for (size_t g = 0; g < count && g + 1 < glyphs.size(); ++g) {
            while (leftInRun == 0 && run + 1 < fRuns.size()) leftInRun = fRuns[++run].fCharCount;
            if (leftInRun == 0) break;
            const float advance = glyphs[g + 1].x - glyphs[g].x;
            // Records without a glyph and those with practically no advance are passed over. The
            // absolute value lets a glyph with a negative advance count as taking room too.
            if (glyphs[g].glyph != kNoGlyph && std::abs(advance) >= kTolerance) {
                w -= settings->GetEdgeAmount(fRuns[run].fStyle, glyphs[g].glyph, true);
                break;
            }
            --leftInRun;
        }
    }
    // Half of the first character's grid spacing lies before it and is dropped at a line start; a
    // spacing of 4 takes 2 off the width.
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
            // Only the total matters for the width, so both edge adjustments are added together.
            // The hang is not requested here and stays 0.
            trail += lead;
        } else {
            GetLineEndAdjustment(&trail, nullptr, &trailing, nullptr, &hang);
        }
        w += trail;
        // A leaf made up entirely of trailing characters takes no room at the line end. This
        // returns before the hang is stored, so the caller's variables keep their earlier values.
        if (trailing >= TextCount()) return 0.0;
        // In mode 2 the hang is taken off the width at once. In the other modes the width still
        // contains it, and the caller receives the amount and its limit separately if it asked for
        // them.
        if (settings && settings->fHangingMode == 2) {
            w -= hang;
        } else if (lineEndHang) {
            *lineEndHang = hang;
            if (lineEndHangLimit) *lineEndHangLimit = fLineEndHangLimit;
        }
    }
    return w;
}
