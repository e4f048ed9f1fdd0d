// Fitting one line of about 80 characters into its segment: justified within the word-space
// range, justified beyond every range (letters and glyphs too), and aligned. The fit walks the
// glyph records in place and allocates nothing, so each should stay linear in the line.

#include "support/TEFakes.h"
#include "composer/JustificationRanges.h"
#include "composer/TQComposer.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "shaping/TQGlyphLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The line's natural positions: letters 6 wide, spaces 3.
void Measure(Context_BaseText& leaf, std::vector<ShapedGlyph>& natural) {
    TQ_GlyphLayout& layout = *leaf.fLayout;
    const int64_t n = leaf.fText.CodePointCount();
    natural.assign(static_cast<size_t>(n) + 1, ShapedGlyph{});
    double x = 0.0, spaces = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t c = leaf.fText[i];
        natural[static_cast<size_t>(i)] = {c, static_cast<float>(x), 0.0f};
        x += c == ' ' ? 3.0 : 6.0;
        if (c == ' ') spaces += 3.0;
    }
    natural.back().SetX(x);
    layout.fSpaceWidthTotal = spaces;
    layout.fGapSpaceWidth = 3.0 * static_cast<double>(n - 1);
}

void FitOneLine(benchmark::State& state, double width, int32_t alignment) {
    TQ_Composer composer;
    composer.fJustificationRanges.Set(0.33, 0.2, 0.05, 0.02, 0.03, 0.03);
    tqfake::DrawingStyle style;
    Context_Root root(&composer);
    auto* leaf = new Context_BaseText(&root, 0);
    root.AppendChild(leaf);
    std::u16string text;
    while (text.size() < 80) text += u"justify ";
    leaf->fText = TE::UTF16String(text);
    TextRun run(&style);
    run.fCharCount = run.fOutputCount = static_cast<int32_t>(leaf->fText.CodePointCount());
    leaf->fRuns.assign(1, run);
    std::vector<ShapedGlyph> natural;
    Measure(*leaf, natural);
    leaf->MarkLineStart(false);
    leaf->MarkLineEnd(false);
    for (auto _ : state) {
        leaf->fLayout->fGlyphs = natural;  // a refill restores the natural positions
        leaf->fWidth = natural.back().GetX();
        double scale = 1.0, shift = 0.0;
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        benchmark::DoNotOptimize(leaf->FitLine(width, alignment, &scale, &shift, &flags));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(natural.size()));
}

void BM_FitJustifiedByWordSpaces(benchmark::State& state) { FitOneLine(state, 425.0, LineAlignment::kJustify); }
void BM_FitJustifiedBeyondTheRanges(benchmark::State& state) { FitOneLine(state, 480.0, LineAlignment::kJustify); }
void BM_FitAlignedRight(benchmark::State& state) { FitOneLine(state, 480.0, LineAlignment::kEnd); }

BENCHMARK(BM_FitJustifiedByWordSpaces);
BENCHMARK(BM_FitJustifiedBeyondTheRanges);
BENCHMARK(BM_FitAlignedRight);

}  // namespace
