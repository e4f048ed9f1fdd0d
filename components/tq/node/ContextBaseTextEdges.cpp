// The text leaf at the edges of its line: how far the first glyph moves (optical edge), what
// leaves the line at its end (trailing white space and invisible characters, the tracking after
// the last glyph, the end's optical edge), how far the last character may hang, and the classes
// of the characters that neighbour the leaf on the line.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "VXAssert.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "japanese/MojiIter.h"
#include "node/ContextRoot.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// A null run counts as not rotated. LineEndTracking passes the answer on as the vertical argument
// of GetTracking and GetEmSize, so it picks the direction in which both are read.
bool IsRotated(const TextRun* run) {
    return run && (run->fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
}

// U+0008 counts as a tab along with U+0009. Both stop the scans for trailing characters, and
// neither is counted as trailing.
bool IsTab(uint32_t c) { return c == 0x0008 || c == 0x0009; }

// Characters that always trail at a line end: they take no room there.
bool AlwaysTrails(uint32_t c) {
    switch (c) {
    case 0x000A: case 0x000D: case 0x0016: case 0x0017: case 0x0003: case 0x0007: case 0x00AD:
    case 0x200B: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF: return true;
    // Variation selectors change the look of the character before them and take no room, so they
    // must not hide the visible character the scans look for.
    default: return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR) != 0;
    }
}

// Whether c trails at the end of a line. A last run scaled for a drop cap gives back only its
// plain spaces; the ideographic space trails only when the paragraph says so.
bool TrailsLine(uint32_t c, bool dropCapScaled, bool ideographicSpaceTrails) {
    // This test comes first so that line breaks and zero-width characters trail even in a run
    // scaled for a drop cap.
    if (AlwaysTrails(c)) return true;
    if (dropCapScaled) return c == 0x0020;
    // U+3000 is white space to ICU, so it has to be decided before the general test below or the
    // paragraph's setting would have no effect.
    if (c == 0x3000) return ideographicSpaceTrails;
    return c == 0x0007 || c == 0x200B || u_isUWhiteSpace(static_cast<UChar32>(c));
}

// The range spans the Hebrew and Arabic blocks; their presentation forms lie outside it and answer
// false. GetComplexLineEdgeMetrics gives no optical edge to a character in this range.
bool IsHebrewOrArabic(uint32_t c) { return c >= 0x0590 && c <= 0x06FF; }

// Characters a grid's line-start half spacing passes over to the first one that takes room.
bool SkippedAtGridStart(uint32_t c) {
    // Line breaks such as U+000A are not in this list, although they are in AlwaysTrails: at the
    // start of a line they end the search.
    switch (c) {
    case 0x200B: case 0x200C: case 0x0003: case 0x0007: case 0x00AD: case 0x200D: case 0x2063: case 0xFEFF:
        return true;
    default: return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR) != 0;
    }
}

// Stands in a class pair for the line's edge itself, before the first character or after the last
// one.
constexpr uint16_t kLineEdgeClass = 22;
constexpr uint16_t kParagraphStartClass = 23;

}  // namespace

// The grid character spacing of character i; none without a grid-spacing array.
double Context_BaseText::GridSpacingAt(int32_t i) const {
    // An index outside the array gives 0, so callers may pass the result of a scan or a
    // subtraction without checking it first.
    const auto& grid = fLayout->fGridSpacing;
    return i >= 0 && static_cast<size_t>(i) < grid.size() ? grid[static_cast<size_t>(i)] : 0.0;
}

// Asks for the aki before the first character twice, without and with the grid, and returns the
// difference with its sign turned, to be added to the lead. With b0 = 0, b1 = 3 and a grid spacing
// of 4 the result is -3 - 2 = -5.
double Context_BaseText::GridLineStartAki() {
    uint16_t cls = 0;
    TextRun run;
    if (TextCount() == 0 || !GetFirstCharInfo(&cls, nullptr, &run, true)) return 0.0;
    TQ_Globals* settings = Settings();
    const uint16_t before = AtParagraphStartClass() ? kParagraphStartClass : kLineEdgeClass;
    double b0 = 0.0, b1 = 0.0;
    GetAkiForClassPair(settings, run, nullptr, before, cls, 0, &b0, nullptr, false);
    GetAkiForClassPair(settings, run, nullptr, before, cls, 0, &b1, nullptr, true);
    // The spacing the grid adds before the first character does not move it off the line's start;
    // without aki of its own, half the character's grid spacing leaves too.
    double v = -(b1 - b0);
    if (b0 == 0.0) {
        int32_t i = 0;
        while (i < TextCount() && SkippedAtGridStart(fText[i])) ++i;
        v -= 0.5 * GridSpacingAt(i);
    }
    return v;
}

// The counterpart of GridLineStartAki for the line's end, but with a positive result:
// GetLineEndAdjustment subtracts it from the trail. `trailing` is the number of characters already
// found to trail.
double Context_BaseText::GridLineEndAki(int32_t trailing) {
    uint16_t cls = 0;
    TextRun run;
    if (TextCount() == 0 || !GetLastCharInfo(&cls, nullptr, &run, true)) return 0.0;
    double a0 = 0.0, a1 = 0.0;
    GetAkiForClassPair(Settings(), run, nullptr, 0, cls, kLineEdgeClass, nullptr, &a0, false);
    GetAkiForClassPair(Settings(), run, nullptr, 0, cls, kLineEdgeClass, nullptr, &a1, true);
    double g = a1 - a0;
    // The half spacing belongs to the last character that stays on the line. With 10 characters
    // and 2 trailing that is index 7.
    if (a0 == 0.0) g += 0.5 * GridSpacingAt(TextCount() - trailing - 1);
    return g;
}

// Adds up what follows the last glyph but has no use at a line end. Manual kerning is a fraction
// of the em: a tracking of 1, an em of 12 and a kerning of 0.05 give 1.6. Automatic kerning adds
// nothing, and a run without a style gives 0.
double Context_BaseText::LineEndTracking(const TextRun* run, bool withKerning) {
    if (!run || !run->fStyle) return 0.0;
    const bool vertical = IsRotated(run);
    TE::IJustificationStyle* justification = run->fStyle->GetJustificationStyle();
    double t = justification ? justification->GetTracking(vertical) : 0.0;
    if (withKerning) {
        TE::ICompositionStyle* composition = run->fStyle->GetCompositionStyle();
        if (composition && !composition->IsAutoKerning())
            t += run->fStyle->GetEmSize(vertical) * composition->GetKerning();
    }
    return t;
}

// Every output may be null. With adjustGlyphs true the call has lasting effects: it adds to
// fBNTextOffset and moves the records behind a tab, so it belongs once in each fit. With false, a
// leaf that is not complex script reports a lead of 0 and nothing moves.
void Context_BaseText::GetLineEdgeMetrics(double* lead, double* trail, double* tailAdjust, int32_t* trailingCount,
                                          double* letterAmount, double* hang, bool adjustGlyphs) {
    double leadValue = 0.0, trailValue = 0.0, letterValue = 0.0;
    int32_t trailingValue = 0;
    if (!lead) lead = &leadValue;
    if (!trail) trail = &trailValue;
    if (!letterAmount) letterAmount = &letterValue;
    if (!trailingCount) trailingCount = &trailingValue;
    *lead = *trail = *letterAmount = 0.0;
    *trailingCount = 0;
    if (tailAdjust) *tailAdjust = 0.0;
    if (hang) *hang = 0.0;
    EnsureShaped();
    TQ_Globals* settings = Settings();

    if (fComplexScript) {
        // A complex-script leaf measures both edges in one call, chosen by the paragraph's
        // direction; a leaf inside the line skips it.
        if (fStartEdge || fEndEdge) {
            if (settings && settings->fRightToLeft)
                GetComplexLineEdgeMetricsRightToLeft(lead, trail, trailingCount, letterAmount, hang);
            else
                GetComplexLineEdgeMetrics(lead, trail, trailingCount, letterAmount, hang);
            // For a leaf that ends the line the measured values stand. A leaf only at the start
            // goes on, since its last characters are not at a line end and must not count as
            // trailing.
            if (fEndEdge) return;
        }
        if (fBreakOnly) {
            *letterAmount = 0.0;
            *trailingCount = 1;
            *trail = 0.0;
        } else {
            *letterAmount = fLayout->fGapSpaceWidth;
            *trailingCount = 0;
        }
        return;
    }

    if (fStartEdge) {
        double v = 0.0;
        const bool grid = fLayout->fUseGrid != 0;
        if (EdgeAmountsAtStart()) {
            const auto& glyphs = fLayout->fGlyphs;
            for (int32_t i = 0; i < TextCount(); ++i) {
                // Characters without width cannot show an edge, so the search passes them and
                // takes the amount of the first glyph that has width.
                if (WidthBetween(i, i + 1) == 0.0) continue;
                const TextRun* run = RunHolding(i);
                const uint32_t id = static_cast<size_t>(i) < glyphs.size() ? glyphs[static_cast<size_t>(i)].glyph
                                                                           : kNoGlyph;
                v = settings->GetEdgeAmount(run ? run->fStyle : nullptr, id, true);
                break;
            }
        }
        if (grid) v += GridLineStartAki();
        if (v != 0.0 && adjustGlyphs) {
            // A bullet's text moves with the first glyph, once for each time the line is fitted;
            // a line placed by its segments has the edge in the bullet's own placement already.
            const LineRecord* line = Root() ? Root()->CurrentLine() : nullptr;
            if (settings->fBNType != 0 && !(line && line->fSegmentMark)) settings->fBNTextOffset += v;
            *lead = v;
            // The lead moves the whole line, but text behind a tab must stay at its tab stop, so
            // its records move the other way. With a lead of -2 a glyph at 40 is stored at 42 and
            // lands on 40 again.
            if (fLayout->fHasTabs) {
                int32_t k = 0;
                while (k < TextCount() && !IsTab(fText[k])) ++k;
                auto& glyphs = fLayout->fGlyphs;
                for (size_t i = static_cast<size_t>(k) + 1; i < glyphs.size(); ++i)
                    glyphs[i].SetX(glyphs[i].GetX() - v);
            }
        }
    }

    if (fEndEdge) {
        GetLineEndAdjustment(trail, tailAdjust, trailingCount, letterAmount, hang);
    } else if (fBreakOnly) {
        *letterAmount = 0.0;
        *trailingCount = TextCount();
    } else {
        *letterAmount = fLayout->fGapSpaceWidth;
        *trailingCount = 0;
    }
}

// Builds trail as a sum to add to the line's width, so whatever leaves the line counts as
// negative. With no optical edge and no grid, a tracking of 0.5 and two trailing spaces 5 wide
// each give -0.5 - 10 = -10.5. The next leaf may also call this when its own first character could
// hang.
void Context_BaseText::GetLineEndAdjustment(double* trail, double* tailAdjust, int32_t* trailingCount,
                                            double* letterAmount, double* hang) {
    double trailValue = 0.0;
    if (!trail) trail = &trailValue;
    *trail = 0.0;
    if (tailAdjust) *tailAdjust = 0.0;
    if (trailingCount) *trailingCount = 0;
    if (letterAmount) *letterAmount = 0.0;
    if (hang) *hang = 0.0;
    if (fComplexScript) {
        double lead = 0.0;
        int32_t trailing = 0;
        double letter = 0.0;
        if (Settings() && Settings()->fRightToLeft)
            GetComplexLineEdgeMetricsRightToLeft(&lead, trail, &trailing, &letter, hang);
        else
            GetComplexLineEdgeMetrics(&lead, trail, &trailing, &letter, hang);
        if (trailingCount) *trailingCount = trailing;
        if (letterAmount) *letterAmount = letter;
        return;
    }
    EnsureShaped();
    TQ_Globals* settings = Settings();
    const int32_t n = TextCount();
    const auto& glyphs = fLayout->fGlyphs;
    const bool dropCapScaled = !fRuns.empty() && (fRuns.back().fFlags & TextRun::kDropCapScaled);
    const bool ideographicTrails = settings && settings->fIdeographicSpaceIsSpace;

    // Back from the last character to a tab or the last visible character.
    int32_t trailing = 0;
    // Stays -1 when the scan meets a tab or runs out of characters; no end optical edge is added
    // then.
    int32_t visible = -1;
    bool stoppedAtTab = false, tabIsLast = false;
    for (int32_t i = n - 1; i >= 0; --i) {
        const uint32_t c = fText[i];
        if (IsTab(c)) {
            stoppedAtTab = true;
            tabIsLast = i == n - 1;
            break;
        }
        // An inline object whose value is 0 trails like an invisible character. Its value is
        // stored one position after the object, and an object without a value counts as visible.
        const bool objectWithoutRoom = c == 0xFFFC && [&] {
            const TQBreakIndex::Value* value = fLayout->fBreakIndex.ValueAt(i + 1);
            return value && value->number == 0.0;
        }();
        if (!TrailsLine(c, dropCapScaled, ideographicTrails) && !objectWithoutRoom) {
            visible = i;
            break;
        }
        ++trailing;
    }
    auto glyphAt = [&](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < glyphs.size() ? glyphs[static_cast<size_t>(i)].glyph : kNoGlyph;
    };
    if (visible >= 0 && EdgeAmountsAtEnd()) {
        // Steps back from a character without width, such as a combining mark, to the glyph that
        // forms the visible edge. The style still comes from the run of the visible character.
        int32_t j = visible;
        while (j > 0 && WidthBetween(j, j + 1) == 0.0) --j;
        const TextRun* run = RunHolding(visible);
        *trail += settings->GetEdgeAmount(run ? run->fStyle : nullptr, glyphAt(j), false);
    }
    if (letterAmount) *letterAmount = fLayout->fGapSpaceWidth;
    if (trailingCount) *trailingCount = trailing;
    // With nothing but trailing characters there is no last glyph to take tracking from, and trail
    // does not give back their width. The lookups below rely on n - trailing - 1 being at least 0.
    if (trailing >= n) return;

    const TextRun* lastRun = RunHolding(n - trailing - 1);
    const double t = LineEndTracking(lastRun, true);
    *trail -= t;
    // Reported separately so that FitLineStandard can move the end of the last visible glyph back
    // by the same amount.
    if (tailAdjust) *tailAdjust = t;
    // The grid's spacing after the last character leaves the line with it.
    const bool grid = fLayout->fUseGrid != 0;
    const double g = grid ? GridLineEndAki(trailing) : 0.0;
    *trail -= g;

    TE::IKinsokuTable* kinsoku = hang && settings && settings->fHangingMode != 0 ? settings->GetKinsokuTable() : nullptr;
    if (kinsoku) {
        // When the leaf ends in a tab, the character before the tab is the one that may hang. With
        // 3 characters and a tab last, j is 1, k is 2 and index 1 is tested.
        const int32_t j = trailing + (stoppedAtTab && tabIsLast ? 1 : 0);
        const int32_t k = n - j;
        // A leaf of nothing but a tab has no character that could hang.
        if (k >= 1 && kinsoku->IsHangingCharacter(fText[k - 1])) {
            const double w = WidthBetween(k - 1, k) - t;
            // d is the end adjustment the line would have if it ended before the hanging
            // character. Within one run, a width of 10 and a tracking of 1 give w = 9, d = -1 and
            // a hang of 10.
            double d = 0.0;
            if (k - 1 == 0) {
                // The candidate is the leaf's first character, so the text before it lies in the
                // previous leaf, which is asked for its own end adjustment. Without a previous
                // leaf d stays 0.
                ContextLeafIterator previous(this, ContextLeafIterator::kLastLeaf);
                --previous;
                if (previous) {
                    double e = 0.0;
                    previous.Get()->GetLineEndAdjustment(&e, nullptr, nullptr, nullptr, nullptr);
                    d = e + g;
                }
            } else {
                const TextRun* before = RunHolding(k - 2);
                d = before == lastRun ? -t : -LineEndTracking(before, true);
                // g has already left the line through trail, so it goes into d as well, as in the
                // branch above; the half spacing of the character before is what would leave in
                // its place.
                if (grid) d -= 0.5 * GridSpacingAt(k - 2) - g;
            }
            *hang = w - d;
        }
    }
    // A layout without its records (shaping failed) has no widths to give back.
    if (trailing > 0 && glyphs.size() > static_cast<size_t>(n)) {
        // Record n marks the end of the text, so the difference is the width of the trailing
        // characters. Both distances are cut to single precision before they are subtracted.
        // Records at 80 and 100 add -20 to trail.
        const float kept = static_cast<float>(glyphs[static_cast<size_t>(n - trailing)].GetX() - glyphs[0].GetX());
        const float whole = static_cast<float>(glyphs[static_cast<size_t>(n)].GetX() - glyphs[0].GetX());
        *trail += static_cast<double>(kept) - static_cast<double>(whole);
    }
}

// Works on units of the output text and on glyph records, and adds to the zeros its callers have
// set. Tracking is not taken out of trail here; it only enters the hang.
void Context_BaseText::GetComplexLineEdgeMetrics(double* lead, double* trail, int32_t* trailingCount,
                                                 double* letterAmount, double* hang) {
    TQ_Globals* settings = Settings();
    const auto& x = fLayout->fGlyphs;
    // The last record is kept as the end position, so n is at most one less than the number of
    // records: 12 units with 10 records give 9. Without records n is -1 and the outputs stay as
    // they were.
    const int32_t n = std::min<int32_t>(UnitCount(), static_cast<int32_t>(x.size()) - 1);
    if (n < 0) return;
    auto xAt = [&](int32_t i) { return x[static_cast<size_t>(std::clamp(i, 0, n))].GetX(); };
    const bool ideographicTrails = settings && settings->fIdeographicSpaceIsSpace;
    int32_t trailing = 0;
    int32_t visible = -1;
    for (int32_t i = n - 1; i >= 0; --i) {
        const uint32_t c = UnitChar(i);
        if (IsTab(c)) break;
        if (!TrailsLine(c, false, ideographicTrails)) {
            visible = i;
            break;
        }
        ++trailing;
    }
    // Finds the run by adding up the runs' character counts. An index beyond them all falls to the
    // last run.
    auto runOfGlyph = [&](int32_t g) -> const TextRun* {
        int32_t first = 0;
        for (const TextRun& run : fRuns) {
            if (g < first + run.fCharCount) return &run;
            first += run.fCharCount;
        }
        return fRuns.empty() ? nullptr : &fRuns.back();
    };
    if (visible >= 0 && fEndEdge && EdgeAmountsAtEnd() && !IsHebrewOrArabic(UnitChar(visible))) {
        const TextRun* run = runOfGlyph(visible);
        *trail += settings->GetEdgeAmount(run ? run->fStyle : nullptr, x[static_cast<size_t>(visible)].glyph, false);
    }
    *letterAmount = fLayout->fGapSpaceWidth;
    *trailingCount = trailing;
    if (trailing >= n) return;
    if (fStartEdge && EdgeAmountsAtStart() && !IsHebrewOrArabic(UnitChar(0))) {
        const TextRun* run = fRuns.empty() ? nullptr : &fRuns.front();
        *lead += settings->GetEdgeAmount(run ? run->fStyle : nullptr, x[0].glyph, true);
    }
    const double t = LineEndTracking(runOfGlyph(n - trailing - 1), false);
    TE::IKinsokuTable* kinsoku = hang && settings->fHangingMode != 0 ? settings->GetKinsokuTable() : nullptr;
    // A hanging character replaces the optical edge, so trail is cleared before the trailing width
    // is taken off. A width of 8 and a tracking of 0.5 hang by 8.5, and one trailing space of 4
    // then leaves a trail of -4.
    if (kinsoku && kinsoku->IsHangingCharacter(UnitChar(n - trailing - 1))) {
        *hang = (xAt(n - trailing) - xAt(n - trailing - 1)) + t;
        *trail = 0.0;
    }
    if (trailing >= 1) *trail -= xAt(n) - xAt(n - trailing);
}

// Here the trailing units are the first ones in the array, so the scan runs forward and their
// width comes off lead. Two spaces with record 2 at 6 give -6. The trail and hang arguments are
// left untouched.
void Context_BaseText::GetComplexLineEdgeMetricsRightToLeft(double* lead, double*, int32_t* trailingCount,
                                                            double* letterAmount, double*) {
    TQ_Globals* settings = Settings();
    const auto& x = fLayout->fGlyphs;
    const int32_t n = std::min<int32_t>(UnitCount(), static_cast<int32_t>(x.size()) - 1);
    if (n < 0) return;
    const bool ideographicTrails = settings && settings->fIdeographicSpaceIsSpace;
    int32_t trailing = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = UnitChar(i);
        if (IsTab(c) || !TrailsLine(c, false, ideographicTrails)) break;
        ++trailing;
    }
    *letterAmount = fLayout->fGapSpaceWidth;
    *trailingCount = trailing;
    if (trailing >= 1 && trailing < n)
        *lead -= x[static_cast<size_t>(trailing)].GetX() - x[0].GetX();
}

// Gives two different sums. The last child, or a leaf without a parent, returns its own lead plus
// trail; a leaf with siblings after it returns the width of those siblings up to the first tab or
// U+0007.
double Context_BaseText::GetEdgeAdjustedWidth() {
    ComposeContext* parent = Parent();
    size_t index = 0;
    const size_t count = parent ? parent->ChildCount() : 0;
    while (index < count && parent->Child(index) != this) ++index;
    if (index + 1 >= count) {
        double lead = 0.0, trail = 0.0, letter = 0.0;
        int32_t trailing = 0;
        GetLineEdgeMetrics(&lead, &trail, nullptr, &trailing, &letter, nullptr, false);
        return lead + trail;
    }
    double sum = 0.0, previous = 0.0;
    // A text sibling's width waits in `previous` until the next text sibling or the end of the
    // loop adds it. Siblings of 30 and 20 and a third with a tab at 15 give 30 + 20 + 15 = 65.
    for (size_t s = index + 1; s < count; ++s) {
        ComposeContext* sibling = parent->Child(s);
        TE::UTF16String* text = sibling->GetText();
        if (!text) {
            sum += sibling->GetWidth(nullptr, nullptr);
            continue;
        }
        sum += previous;
        for (int64_t k = 0; k < text->CodePointCount(); ++k) {
            const uint32_t c = (*text)[k];
            if (c == 0x0007 || IsTab(c)) {
                TQ_GlyphLayout* layout = sibling->GetGlyphLayout();
                return (layout ? layout->WidthBetween(0, static_cast<uint32_t>(k)) : 0.0) + sum;
            }
        }
        previous = sibling->GetWidth(nullptr, nullptr);
    }
    return previous + sum;
}
