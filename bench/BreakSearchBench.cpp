// The text leaf's rule search over one window of 150 characters: Latin words, where only the
// pair rules run, Thai, where every stretch also asks ICU's dictionary line breaking, and Japanese.

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "shaping/TQGlyphLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void LoadWindow(Context_BaseText& leaf, const std::u16string& text) {
    leaf.fText = TE::UTF16String(text);
    const auto n = leaf.fText.CodePointCount();
    leaf.fRuns.assign(1, TextRun());
    leaf.fRuns[0].fCharCount = static_cast<int32_t>(n);
    TQ_GlyphLayout& layout = *leaf.fLayout;
    layout.fGlyphs.assign(static_cast<size_t>(n) + 1, ShapedGlyph{});
    for (int64_t i = 0; i <= n; ++i) layout.fGlyphs[static_cast<size_t>(i)].SetX(6.0 * static_cast<double>(i));
    leaf.fWidth = 6.0 * static_cast<double>(n);
    leaf.fEndedAtBoundary = 1;
}

void SearchWindow(benchmark::State& state, const std::u16string& word, uint32_t composerKind = 0) {
    std::u16string text;
    while (text.size() + word.size() < 149) text += word;
    text += u'\r';
    TQ_Composer composer;
    composer.fHyphenMinWord = 1 << 20;
    composer.fComposerKind = composerKind;
    Context_Root root(&composer);
    auto* leaf = new Context_BaseText(&root, 0);
    root.AppendChild(leaf);
    leaf->fJapanese = composerKind == 1 ? 1 : 0;
    LoadWindow(*leaf, text);
    int64_t breaks = 0;
    for (auto _ : state) {
        leaf->fPosition = leaf->fRunIndex = leaf->fRunOffset = 0;
        BreakNode node;
        RunMetrics metrics;
        double maximum = 0.0;
        while (leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr)) {
            ++breaks;
            if (node.fBreakType >= BreakType::kLineEnd) break;
        }
    }
    state.SetItemsProcessed(breaks);
}

void LatinWindow(benchmark::State& state) { SearchWindow(state, u"word "); }
void ThaiWindow(benchmark::State& state) { SearchWindow(state, u"สวัสดีครับ"); }

// Japanese prose, where the pair rules allow a break between most characters and every stretch
// is measured with its aki through the run iterator.
void JapaneseWindow(benchmark::State& state) {
    SearchWindow(state, u"\u300C\u6F22\u5B57\u300D\u3068\u304B\u306A\u3001\uFF11\uFF0C\uFF10\uFF10\uFF10\u3002", 1);
}

BENCHMARK(LatinWindow);
BENCHMARK(JapaneseWindow);
BENCHMARK(ThaiWindow);

}  // namespace
