// The glyph layout's data model: construction, reset, measuring through the current mapping,
// saved copies, glyph adjustments and the records of merged and glyph-less characters.
#include "shaping/TQGlyphLayout.h"

#include "TEDrawingStyle.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tq_layout;

namespace {

// Relative tolerance for InsertFillerGlyphs when it asks whether a glyph is one em wide: with an
// em of 1000, a width of 999.6 passes (off by 0.0004) and 999.5 does not (off by 0.0005).
constexpr double kTolerance = 0.000488;

}  // namespace

bool tq_layout::IsCombiningMark(uint32_t c) {
    const int8_t category = u_charType(static_cast<UChar32>(c));
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK;
}

bool tq_layout::IsSpaceLike(uint32_t c) {
    // U+0007, U+0008 and U+200B are named one by one because ICU's white space property does not
    // cover them; U+3000 has that property and is taken out again.
    return c == 0x0007 || c == 0x0008 || c == 0x200B || (c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c)));
}

TQ_GlyphLayout::TQ_GlyphLayout() { fText.Reserve(kReservedTextUnits); }

TQ_GlyphLayout::~TQ_GlyphLayout() {
    fSavedGlyphs.reset();
    fSavedSpacing.reset();
    fYVData.reset();
    fCurrentMapping = nullptr;
    fIdentityMapping.Clear();
    fSubLogMapping.Clear();
}

void TQ_GlyphLayout::Reset() {
    fKeepsMissingGlyphs = fHasInlineObjects = fHasSpecialSpaces = fHasFlushSpace = 0;
    fHasExpansions = fHasMergedChars = fMergedNonWide = fHasTabs = 0;
    fHasIndentToHere = fHasNoBreakSpace = fInDropCap = fInTateChuYoko = fHasZWNJ = 0;
    fSpaceWidthTotal = fSpaceBeforeObject = fGapSpaceWidth = fWidth = 0.0;
    fFirstOrigin = fLastOrigin = fOriginOffsetX = fOriginOffsetY = 0.0;
    fLastTabIndex = -1;
    fSavedGlyphs.reset();
    fSavedSpacing.reset();
    fText.Clear();
    fRunMetrics.Clear();
    fBreakIndex.Clear();
    fGlyphs.clear();
    fIdentityMapping.Clear();
    fSubLogMapping.Clear();
    // A complex-script pass may have left another mapping current, so the pointer has to return to
    // the identity mapping, or later measuring would go through positions of the previous text.
    fCurrentMapping = &fIdentityMapping;
}

float TQ_GlyphLayout::XAt(size_t glyph) const {
    if (fGlyphs.empty()) return 0.0f;
    // An index past the glyphs reads the end record, so a measurement that reaches too far stops
    // at the pen position after the last glyph.
    return fGlyphs[std::min(glyph, fGlyphs.size() - 1)].x;
}

float TQ_GlyphLayout::WidthBetween(uint32_t from, uint32_t to) {
    if (fGlyphs.empty() || !fCurrentMapping) return 0.0f;
    // The complex-script engine's glyphs stand in visual order: a stretch of right-to-left text
    // runs from its last glyph to its first, so its width is that of the glyphs it maps to.
    if (fComplexScript) return from < to ? VisualWidth(from, to) : -VisualWidth(to, from);
    uint32_t count = 1, fromGlyph = from;
    fCurrentMapping->InputToOutputClientEncoding(from, &count, &fromGlyph);
    count = 1;
    uint32_t toGlyph = to;
    fCurrentMapping->InputToOutput(to, &count, &toGlyph);
    // On a cluster map the last glyph may stand for a cluster that ends before `to`: then the
    // width runs to the end record.
    if (fCurrentMapping->GetKind() == TEInputOutputMapping::kInputOutputHB && toGlyph + 1 == EndIndex()) {
        // Asks the mapping which character the last glyph starts from. If `to` is 6 and that
        // glyph's cluster starts at character 4, the two differ and the end record is used, which
        // keeps the whole cluster in the width.
        uint32_t n = 1, firstChar = to;
        fCurrentMapping->OutputToInput(toGlyph, &n, &firstChar, 0);
        if (firstChar != to) toGlyph = static_cast<uint32_t>(EndIndex());
    }
    // The result is signed: it is negative when the glyph of `to` stands left of the glyph of
    // `from`.
    return static_cast<float>(static_cast<double>(XAt(toGlyph)) - XAt(fromGlyph));
}

// Measures from the start of the first mapped range to the end of the last one, so whatever lies
// between separate ranges counts too. VisualWidth instead adds up the ranges alone.
float TQ_GlyphLayout::RangeWidth(uint32_t from, uint32_t to) {
    if (from == to || fGlyphs.empty() || !fCurrentMapping) return 0.0f;
    TERangeVector ranges = {{from, 0, to, 0}};
    fCurrentMapping->InputToOutputRanges(ranges);
    if (ranges.empty()) return 0.0f;
    const TERange& first = ranges.front();
    const TERange& last = ranges.back();
    // The flag puts the boundary one record beyond the stored index: an end of 7 with kOneFurther
    // reads the x of record 8.
    const size_t end = static_cast<size_t>(last.end) + (last.endFlag == TERange::kOneFurther ? 1 : 0);
    const size_t start = static_cast<size_t>(first.start) + (first.startFlag == TERange::kOneFurther ? 1 : 0);
    return static_cast<float>(static_cast<double>(XAt(end)) - XAt(start));
}

// Does not test the mapping itself; WidthBetween has done so before calling. A reversed or empty
// stretch gives 0, which is why WidthBetween swaps the arguments and negates the result for
// backward distances.
float TQ_GlyphLayout::VisualWidth(uint32_t from, uint32_t to) {
    if (from >= to) return 0.0f;
    TERangeVector ranges = {{from, 0, to, 0}};
    fCurrentMapping->InputToOutputRanges(ranges);
    double width = 0.0;
    for (const TERange& r : ranges) {
        const size_t start = static_cast<size_t>(r.start) + (r.startFlag == TERange::kOneFurther ? 1 : 0);
        const size_t end = static_cast<size_t>(r.end) + (r.endFlag == TERange::kOneFurther ? 1 : 0);
        if (end > start) width += static_cast<double>(XAt(end)) - XAt(start);
    }
    return static_cast<float>(width);
}

double TQ_GlyphLayout::SavedAdvanceAt(int32_t i) const {
    // An advance is the difference of two neighbouring pen positions, so record i + 1 must exist.
    // With saved x values 0, 10 and 25, index 1 gives 15 and index 2, the end record, gives 0.
    if (!fSavedGlyphs || i < 0 || static_cast<size_t>(i) + 1 >= fSavedGlyphs->size()) return 0.0;
    return (*fSavedGlyphs)[static_cast<size_t>(i) + 1].GetX() - (*fSavedGlyphs)[static_cast<size_t>(i)].GetX();
}

float TQ_GlyphLayout::SavedSpacingAt(int32_t i) const {
    if (!fSavedSpacing || i < 0 || static_cast<size_t>(i) >= fSavedSpacing->size()) return 0.0f;
    return (*fSavedSpacing)[static_cast<size_t>(i)];
}

void TQ_GlyphLayout::SaveCopiesIfAsked() {
    if (fKeepSavedCopies) {
        fSavedGlyphs = std::make_unique<std::vector<ShapedGlyph>>(fGlyphs);
        // The copy has one entry per glyph record whatever the length of fSpacing; entries that
        // were not recorded stay 0.
        auto spacing = std::make_unique<std::vector<float>>(fGlyphs.size(), 0.0f);
        if (fRecordSpacing) std::copy_n(fSpacing.begin(), std::min(fSpacing.size(), spacing->size()), spacing->begin());
        fSavedSpacing = std::move(spacing);
    }
    // The request holds for one layout only. Without a request, copies already held are left
    // alone.
    fKeepSavedCopies = 0;
}

// `pairs` holds 2 * count values. With first = 5 and the pairs (1, 2) and (3, 4), glyph 5 stays
// and gets spacing 1, glyph 6 moves by 3 and gets spacing 3, and the records from 7 on move by 10.
// The b values move glyphs but are not entered in fSpacing.
void TQ_GlyphLayout::ApplyGlyphAdjustments(uint32_t first, const double* pairs, int32_t count) {
    if (!pairs || count <= 0) return;
    auto addSpacing = [this](size_t i, double a) {
        if (i < fSpacing.size()) fSpacing[i] = static_cast<float>(static_cast<double>(fSpacing[i]) + a);
    };
    auto move = [this](size_t i, double s) {
        if (i < fGlyphs.size()) fGlyphs[i].SetX(fGlyphs[i].GetX() + s);
    };
    double shift = 0.0;
    addSpacing(first, pairs[0]);
    for (int32_t k = 1; k < count; ++k) {
        shift += pairs[2 * (k - 1)] + pairs[2 * (k - 1) + 1];
        move(static_cast<size_t>(first) + k, shift);
        addSpacing(static_cast<size_t>(first) + k, pairs[2 * k]);
    }
    shift += pairs[2 * (count - 1)] + pairs[2 * (count - 1) + 1];
    for (size_t i = static_cast<size_t>(first) + count; i < fGlyphs.size(); ++i) move(i, shift);
}

void TQ_GlyphLayout::InsertFillerGlyphs(ShapedGlyph* records, uint32_t* count, int32_t index, int32_t n,
                                        TE::IDrawingStyle* style, double endX, uint32_t mode) {
    if (!records || !count || n <= 0 || index < -1 || index >= static_cast<int64_t>(*count)) return;
    const uint32_t total = *count;
    // An index of -1 puts the fillers before the first record.
    const size_t after = static_cast<size_t>(index + 1);
    const double nextX = after == total ? endX : records[after].GetX();
    const double prevX = records[std::max(index, 0)].GetX();
    const double gap = nextX - prevX;
    // The regions overlap when more than n records follow, hence memmove; the array must have room
    // for *count + n records.
    if (after < total) std::memmove(records + after + n, records + after, (total - after) * sizeof(ShapedGlyph));
    *count = total + static_cast<uint32_t>(n);
    // A mode beyond the known ones only opens the gap and counts it; the new records are left for
    // the caller to fill.
    if (mode > kFillerZeroWidth) return;

    const uint32_t space = style ? style->GetSpaceGlyph() : 0;
    // Modes 0 and 2 first put every filler at the next glyph's x, so the absorbing glyph keeps the
    // whole width. Mode 0 may still go on to the even split below, which overwrites these
    // positions.
    if (mode != kFillerShareEvenly) {
        for (int32_t k = 0; k < n; ++k) {
            records[after + k].glyph = space;
            records[after + k].SetX(nextX);
        }
        if (mode == kFillerZeroWidth) return;
        // A ligature exactly one em wide keeps all of its width on its first character.
        const double em = style ? style->GetEmSize(false) : 0.0;
        if (em != 0.0 && std::fabs(gap / em - 1.0) < kTolerance) return;
    }
    // The absorbing glyph takes a share as well, hence n + 1. With it at x 100, the next glyph at
    // 130 and n = 2, the step is 10 and the fillers stand at 110 and 120.
    const double step = gap / (n + 1);
    for (int32_t k = 0; k < n; ++k) {
        const size_t at = after + k;
        records[at].glyph = space;
        records[at].SetX((at == 0 ? 0.0 : records[at - 1].GetX()) + step);
    }
}

void TQ_GlyphLayout::InsertZeroWidthGlyph(TextRunPosition cursor, int32_t index) {
    std::vector<TextRun>* runs = cursor.runs;
    const size_t end = EndIndex();
    // The position is held at or before the end record, so that record stays last.
    const size_t at = fGlyphs.empty() ? 0 : std::min(static_cast<size_t>(std::max(index, 0)), end);

    // The character is counted to a previous run that still lacks glyphs for its characters.
    if (runs) {
        // Steps back only from the very start of a run. If the previous run has 3 characters and 2
        // glyphs, the cursor moves to its offset 2 and the walk ends there.
        while (cursor.offset == 0 && cursor.runIndex > 0 &&
               static_cast<size_t>(cursor.runIndex) <= runs->size()) {
            TextRun& previous = (*runs)[static_cast<size_t>(cursor.runIndex) - 1];
            if (GlyphCount(previous) >= CharacterCount(previous)) break;
            --cursor.runIndex;
            cursor.offset = GlyphCount(previous);
        }
    }
    TextRun* run = runs && cursor.runIndex >= 0 && static_cast<size_t>(cursor.runIndex) < runs->size()
                       ? &(*runs)[static_cast<size_t>(cursor.runIndex)]
                       : nullptr;
    // A run with a glyph for each character must gain a character before it takes another glyph.
    // When the position after its glyphs normalizes into a different run, that run gives one up,
    // so the sum of the two stays the same.
    if (run && GlyphCount(*run) >= CharacterCount(*run)) {
        ++CharacterCount(*run);
        TextRunPosition next{runs, cursor.runIndex, GlyphCount(*run)};
        TextRunPosition::Normalize(next);
        if (next.runIndex >= 0 && static_cast<size_t>(next.runIndex) < runs->size() && next.runIndex != cursor.runIndex)
            --CharacterCount((*runs)[static_cast<size_t>(next.runIndex)]);
    }
    ShapedGlyph record;
    if (!fGlyphs.empty()) {
        // Sharing the position of the record it is put in front of gives the new record an advance
        // of zero and moves no other glyph.
        record.x = fGlyphs[at].x;
        record.y = fGlyphs[at].y;
    }
    if (run) {
        ++GlyphCount(*run);
        if (run->fStyle) record.glyph = run->fStyle->GetSpaceGlyph();
    }
    fGlyphs.insert(fGlyphs.begin() + static_cast<std::ptrdiff_t>(at), record);
    // The spacing vectors run parallel to the glyphs, so a filled one needs an entry at the same
    // index; an empty one stays empty.
    if (!fSpacing.empty()) fSpacing.insert(fSpacing.begin() + static_cast<std::ptrdiff_t>(std::min(at, fSpacing.size())), 0.0f);
    if (!fGridSpacing.empty())
        fGridSpacing.insert(fGridSpacing.begin() + static_cast<std::ptrdiff_t>(std::min(at, fGridSpacing.size())), 0.0f);
    // Run metrics are kept by glyph index and have to follow the records that were just pushed
    // back.
    fRunMetrics.ShiftForInsert(static_cast<int32_t>(at));
}
