// The aki passes of the glyph layout (collect, natural aki, justification) and the aki of whole
// groups seen as one character of a class.
#include "japanese/MojiIter.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>

using namespace TQ_CharUtils;

namespace {

// The run holding code point `index` and the offset in it.
void RunOf(const std::vector<TextRun>& runs, uint32_t index, int32_t* runIndex, int32_t* offset) {
    // Runs of 3 and 4 characters put index 5 in run 1 at offset 2. Negative counts are taken as 0,
    // empty runs are stepped over, and an index past the end stays in the last run with a larger
    // offset.
    int64_t at = index;
    size_t r = 0;
    while (r + 1 < runs.size() && at >= std::max(runs[r].fCharCount, 0)) at -= std::max(runs[r++].fCharCount, 0);
    *runIndex = static_cast<int32_t>(r);
    *offset = static_cast<int32_t>(at);
}

// The em travels with the triples because the extra aki of priority 12 is measured in it. All
// stays at its default when the run has no style.
struct GroupTriples {
    AkiTriple before;
    AkiTriple after;
    double em = 0.0;
};

bool GridSpacingApplies(TQ_Globals* settings, const TextRun& run, uint16_t cls) {
    if (!settings || !settings->fTextOption3 || settings->fJapaneseOption9 == 0.0) return false;
    // Western letters and digits do not take grid spacing.
    if (cls == kClassWestern || cls == kClassWesternDigit || !run.fStyle) return false;
    TE::IGridRelatedStyle* grid = run.fStyle->GetGridRelatedStyle();
    if (!grid || !grid->UsesGridSpacing()) return false;
    TE::IVerticalRelatedStyle* v = run.fStyle->GetVerticalRelatedStyle();
    // A run's wish to skip grid spacing counts only in vertical text.
    return !settings->fVertical || !(v && v->SkipsGridSpacing());
}

double WarichuFactor(const TextRun& run) {
    TE::IWarichuStyle* w = run.fStyle ? run.fStyle->GetWarichuStyle() : nullptr;
    return w && w->IsWarichu() ? w->GetWarichuScale() : 1.0;
}

// The before and after triples of a group of class `cls`; grid spacing with `lineEdgeGrid`
// telling whether the edges count as line edges.
GroupTriples TriplesOf(TQ_Globals* settings, const TextRun& run, bool vertical, uint16_t previous, uint16_t cls,
                       uint16_t next, bool withGrid, bool lineEdgeGrid) {
    GroupTriples g;
    TE::IDrawingStyle* style = run.fStyle;
    if (!style) return g;
    TE::IMojikumiTable* table = settings ? settings->GetMojikumiTable() : nullptr;
    TE::IMojikumiStyle* mojikumi = style->GetMojikumiStyle();
    g.em = style->GetEmSize(vertical);
    // A fixed aki from the style comes first; the table is asked only when FixedAkiTriple returns
    // false. Both table calls take the group's own class first and its neighbour second.
    if (!FixedAkiTriple(mojikumi ? mojikumi->GetAkiBefore() : -1.0, g.em, &g.before) && table)
        table->GetAkiBefore(cls, previous, g.em, vertical, &g.before);
    const bool grid = withGrid && GridSpacingApplies(settings, run, cls);
    const double factor = WarichuFactor(run);
    // Grid spacing grows the triple already found, so it has to follow the lookup.
    if (grid)
        AddSpacingToAkiTriple(settings, g.before, 0.0, g.em, factor,
                              lineEdgeGrid && (previous == kClassLineEdge || previous == kClassParagraphStart));
    // A next class of 0 means there is nothing to look up after the group, though a fixed aki
    // still applies.
    if (!FixedAkiTriple(mojikumi ? mojikumi->GetAkiAfter() : -1.0, g.em, &g.after) && table && next != 0)
        table->GetAkiAfter(cls, next, g.em, vertical, &g.after);
    if (grid) AddSpacingToAkiTriple(settings, g.after, 0.0, g.em, factor, lineEdgeGrid && next == kClassLineEdge);
    return g;
}

void AddShrink(AkiInformation* info, const AkiTriple& t) {
    (t.secondary ? info->SecondaryCompression() : info->Compression()).Add(t.priority, t.opt - t.min);
}

// The result is a change from the optimum, positive when expanding and negative when compressing.
// With opt 3, max 6 and a ratio of 0.5 it is 1.5; with opt 6, min 0 and the same ratio it is -3. A
// triple with no room in that direction gives 0.
double RatioChange(const AkiInformation* ratios, bool expanding, const AkiTriple& t) {
    if (expanding) return t.max > t.opt ? (t.max - t.opt) * ratios->GetExpansion(t.priority) : 0.0;
    return t.opt > t.min ? (t.min - t.opt) * ratios->GetCompression(t.priority) : 0.0;
}

}  // namespace

// Each of the three values grows by a share of the spacing in proportion to its own size, plus
// half of width. With s = 2 and an em of 12, a value of 6 becomes 7 before the width is added.
void AddSpacingToAkiTriple(TQ_Globals* settings, AkiTriple& t, double width, double em, double factor,
                           bool lineEdge) {
    double s = (settings ? settings->fJapaneseOption9 : 0.0) * factor;
    // Reads t.min before it is grown below. At a line edge only a triple with a non-zero minimum
    // has its spacing halved.
    if (lineEdge && t.min != 0.0) s *= 0.5;
    auto grow = [&](double m) {
        double v = m + (em > 0.0 ? s * (m / em) : 0.0);
        // At a line edge an aki of zero stays zero, so the character remains flush.
        if (!(lineEdge && m == 0.0)) v += width / 2.0;
        return v;
    };
    t.min = grow(t.min);
    t.opt = grow(t.opt);
    t.max = grow(t.max);
}

// Treats a group as a single character of class cls. The optimum goes to the two outputs, and the
// room to shrink and grow is added to info under each triple's priority; any of the three pointers
// may be null.
void GetAkiForClassPair(TQ_Globals* settings, const TextRun& run, AkiInformation* info, uint16_t previous,
                        uint16_t cls, uint16_t next, double* akiBefore, double* akiAfter, bool withGridSpacing) {
    const bool vertical = (run.fFlags & (TextRun::kTateChuYoko | TextRun::kUpright | TextRun::kUprightRoman)) != 0;
    const GroupTriples g = TriplesOf(settings, run, vertical, previous, cls, next, withGridSpacing, true);
    if (akiBefore) *akiBefore = g.before.opt;
    if (info) {
        AddShrink(info, g.before);
        info->Expansion().Add(g.before.priority, g.before.max - g.before.opt);
    }
    if (akiAfter) *akiAfter = g.after.opt;
    if (info) {
        AddShrink(info, g.after);
        // Between characters the group offers one em of room each way at priority 12, but not at a
        // line edge or without a next class. ApplyAkiRatiosForClassPair spends it under the same
        // condition.
        if (next != kClassLineEdge && next != 0) {
            info->Compression().Add(12, g.em);
            info->Expansion().Add(12, g.em);
        }
        info->Expansion().Add(g.after.priority, g.after.max - g.after.opt);
    }
}

// The second half of GetAkiForClassPair: it turns the ratios into changes of the aki before and
// after the group. Both outputs are zeroed first, so missing ratios mean no change.
void ApplyAkiRatiosForClassPair(TQ_Globals* settings, const TextRun& run, const AkiInformation* ratios,
                                uint16_t previous, uint16_t cls, uint16_t next, double* changeBefore,
                                double* changeAfter) {
    if (changeBefore) *changeBefore = 0.0;
    if (changeAfter) *changeAfter = 0.0;
    if (!ratios) return;
    const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
    const GroupTriples g = TriplesOf(settings, run, vertical, previous, cls, next, true, false);
    // One direction holds for the whole call: any entry in the expansion list means expanding,
    // otherwise the compression ratios are read.
    const bool expanding = !ratios->ListAt(AkiInformation::kExpansion).IsEmpty();
    if (changeBefore) *changeBefore = RatioChange(ratios, expanding, g.before);
    if (changeAfter) {
        double a = RatioChange(ratios, expanding, g.after);
        if (next != 0 && next != kClassLineEdge) {
            // An em of 10 and a ratio of 0.1 move the aki by 1, outwards or inwards.
            const double r = expanding ? ratios->GetExpansion(12) : ratios->GetCompression(12);
            if (r > 0.0) a += expanding ? r * g.em : -r * g.em;
        }
        *changeAfter = a;
    }
}

void TQ_GlyphLayout::CollectAki(const TE::UTF16String& text, const std::vector<TextRun>& runs, AkiInformation* info,
                                uint16_t classBefore, uint16_t classAfter, bool* gapFound, bool* leadingOnly,
                                uint32_t start, uint32_t trailing, bool excludeLast, double* lastSecondaryAfter) {
    // The last glyph is the end position and not a character, so 10 glyphs allow at most 9 code
    // points. An empty glyph list gives 0.
    const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(text.CodePointCount(),
                                                                    fGlyphs.empty() ? 0 : int64_t(fGlyphs.size()) - 1));
    // Trailing code points are left out; if they cover the whole text, stop is 0 and the range is
    // empty.
    const uint32_t stop = trailing < count ? count - trailing : 0;
    if (lastSecondaryAfter) *lastSecondaryAfter = 0.0;
    // An empty range has no gap and counts as leading only.
    if (start >= stop || runs.empty()) {
        if (gapFound) *gapFound = false;
        if (leadingOnly) *leadingOnly = true;
        return;
    }
    int32_t runIndex = 0, offset = 0;
    RunOf(runs, start, &runIndex, &offset);
    TE::UTF16String::Iterator it = text.Begin();
    // Run, offset, text iterator, glyph pointer and grid pointer must all begin at the same code
    // point, since the iterator advances them together.
    text.AdvanceIterator(it, start);
    const float* grid = fUseGrid && fGridSpacing.size() > start ? fGridSpacing.data() + start : nullptr;
    MojiIter iter(fGlobals, runs, runIndex, offset, &fGlyphs[start], it, stop - start, classBefore, classAfter, grid);
    CollectAkiInformation collect(info);
    // The iterator still covers the excluded last code point; only its step with the collector is
    // held back. The early return has made sure that start is below stop, so this cannot wrap.
    const uint32_t steps = stop - start - (excludeLast ? 1 : 0);
    for (uint32_t k = 0; k < steps; ++k) iter.Step(collect);
    if (excludeLast && lastSecondaryAfter) {
        // Walks over the last code point without adding to info, just to learn its secondary aki
        // after.
        NullMojiOperator none;
        iter.Step(none);
        *lastSecondaryAfter = iter.fLastSecondaryAfter;
    }
    if (gapFound) *gapFound = !iter.fNoGapYet;
    if (leadingOnly) *leadingOnly = iter.fNoOtherYet;
}

void TQ_GlyphLayout::ApplyDefaultAki(const TE::UTF16String& text, std::vector<TextRun>& runs, uint16_t classBefore,
                                     uint16_t classAfter) {
    const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(text.CodePointCount(),
                                                                    fGlyphs.empty() ? 0 : int64_t(fGlyphs.size()) - 1));
    // The line's runs are aligned across it against the em box and the ideographic face of the run
    // with the largest em box (the run metrics found it); the root keeps their maxima.
    fOriginOffsetX = fEmBoxEnd;
    fOriginOffsetY = fIcfBoxEnd;
    // The origins above are set even for an empty line.
    if (count == 0 || runs.empty()) return;
    const float* grid = fUseGrid && !fGridSpacing.empty() ? fGridSpacing.data() : nullptr;
    MojiIter iter(fGlobals, runs, 0, 0, fGlyphs.data(), text.Begin(), count, classBefore, classAfter, grid);
    // The spacing array is handed over only if it covers every code point; otherwise the glyphs
    // are shifted without it.
    DefaultAkiShifter shifter(fGlyphs.data(), fSpacing.size() >= count ? fSpacing.data() : nullptr);
    for (uint32_t k = 0; k < count; ++k) iter.Step(shifter);
    ShapedGlyph& end = fGlyphs[EndIndex()];
    // The loop does not step over the end glyph, so it receives the total shift here and the
    // line's width includes the aki.
    end.SetX(end.GetX() + shifter.Offset());
}

// False means a refused setting with everything restored. True also covers the cases with nothing
// to do: no ratios, an empty range or no runs.
bool TQ_GlyphLayout::ApplyAkiJustification(const TE::UTF16String& text, const std::vector<TextRun>& runs,
                                           const AkiInformation* ratios, uint16_t classBefore, uint16_t classAfter,
                                           uint32_t start, uint32_t trailing, bool excludeLast) {
    if (!ratios || ratios->IsEmpty()) return true;
    const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(text.CodePointCount(),
                                                                    fGlyphs.empty() ? 0 : int64_t(fGlyphs.size()) - 1));
    const uint32_t stop = trailing < count ? count - trailing : 0;
    if (start >= stop || runs.empty()) return true;
    int32_t runIndex = 0, offset = 0;
    RunOf(runs, start, &runIndex, &offset);
    TE::UTF16String::Iterator it = text.Begin();
    text.AdvanceIterator(it, start);
    const float* grid = fUseGrid && fGridSpacing.size() > start ? fGridSpacing.data() + start : nullptr;
    // Must reach stop, because the range from start to stop is saved and restored through this
    // pointer.
    float* spacing = fSpacing.size() > start && fSpacing.size() >= stop ? fSpacing.data() + start : nullptr;
    // The copies below are made only for lines that are checked, which spares the others the cost.
    const bool check = fMergedNonWide != 0;
    // A refused line keeps every glyph where it was: the caller falls back to another setting,
    // and must never see half of this one.
    std::vector<ShapedGlyph> savedGlyphs;
    std::vector<float> savedSpacing;
    if (check) {
        // Saved through to the end of the list, while the spacing is saved only for the range.
        savedGlyphs.assign(fGlyphs.begin() + start, fGlyphs.end());
        if (spacing) savedSpacing.assign(spacing, spacing + (stop - start));
    }
    MojiIter iter(fGlobals, runs, runIndex, offset, &fGlyphs[start], it, stop - start, classBefore, classAfter, grid);
    AkiJustification justify(fGlobals, ratios, &fGlyphs[start], spacing, check);
    const uint32_t steps = stop - start - (excludeLast ? 1 : 0);
    for (uint32_t k = 0; k < steps; ++k) {
        iter.Step(justify);
        // Tested after each step, as the steps before it have already moved their glyphs.
        if (justify.Violation()) {
            std::copy(savedGlyphs.begin(), savedGlyphs.end(), fGlyphs.begin() + start);
            if (spacing) std::copy(savedSpacing.begin(), savedSpacing.end(), spacing);
            return false;
        }
    }
    // The glyphs after the last step, among them an excluded last character, the trailing ones and
    // the end position, follow by the accumulated offset. With start 2 and 5 steps, these are the
    // glyphs from 7 on.
    for (size_t g = start + steps; g < fGlyphs.size(); ++g) fGlyphs[g].SetX(fGlyphs[g].GetX() + justify.Offset());
    return true;
}
