// The lines of 2000 Japanese characters rebuilt into wax lines by the Japanese paragraph composer
// through the stand-in host, after they were composed once: plain, and with kenten over every
// character (one kenten adorner per run, marks hung on every wax run).

#include "InterfacePtr.h"
#include "JapaneseBenchStory.h"
#include "layout/RebuildRequest.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugin/ParagraphComposerImpl.h"

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kCharacters = 2000;

void RebuildLines(benchmark::State& state, bool kenten) {
    bench::JapaneseStory set(20000);
    const std::u16string text = bench::JapaneseText(kCharacters) + u'\r';
    host::attributes::TextAttributes values = bench::Mincho();
    if (kenten) values.kentenKind = 1;
    InterfacePtr<IDrawingStyleAttributes> style(host::attributes::AttributeSet::Create(values, set.doc.GetDataBase()));
    set.story.SetText(text, style.get(), style.get());
    ParagraphComposer_J composer(nullptr);
    host::FlowStory(set.doc, set.story, &composer);
    host::TextChain* chain = set.doc.GetChain(set.story);
    for (auto _ : state) {
        for (const host::WaxLineRef& line : chain->lines) {
            host::RebuildRequest request(set.doc, *chain, *line);
            benchmark::DoNotOptimize(composer.Rebuild(&request));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void RebuildJapanesePlain(benchmark::State& state) { RebuildLines(state, false); }
void RebuildJapaneseWithKenten(benchmark::State& state) { RebuildLines(state, true); }

BENCHMARK(RebuildJapanesePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildJapaneseWithKenten)->Unit(benchmark::kMillisecond);

}  // namespace
