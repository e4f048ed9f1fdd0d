// Breaking paragraphs into lines through the stand-in host: the policies, line pricing, frame
// fitting and emission, with break candidates from the scripted source (words of 5 characters
// and a space, of widths between 12 and 60 points) in a tall frame 300 points wide. Time per
// character should stay flat as paragraphs grow.

#include "layout/ComposeRequest.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"
#include "core/Session.h"
#include "support/EngineFakes.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

struct Text {
    std::vector<tqfake::ScriptedBreak> breaks;
    std::u16string characters;
};

// Paragraphs of `length` characters each.
Text MakeText(int length, int paragraphs) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(12, 60);
    Text text;
    double x = 0.0;
    int16_t at = 0;
    for (int p = 0; p < paragraphs; ++p) {
        const int words = std::max(1, length / 6);
        for (int i = 1; i <= words; ++i) {
            at = static_cast<int16_t>(at + 6);
            x += width(random);
            text.breaks.push_back({at, i == words ? BreakType::kParagraphEnd : BreakType::kOrdinary, 0, x});
        }
        text.characters += std::u16string(static_cast<std::size_t>(words * 6 - 1), u'x') + u'\r';
    }
    return text;
}

template <class Composer>
void Compose(benchmark::State& state, bool singleLine, int paragraphs) {
    host::SessionScope session;
    const Text text = MakeText(static_cast<int>(state.range(0)), paragraphs);
    tqfake::ScriptedBreakSource source;
    source.breaks = text.breaks;
    source.leading = 12.0;
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 1e7, 300}, 1, 0.0);
    doc.AddToChain(story, frame);
    story.SetText(text.characters, nullptr, nullptr);
    host::ComposeSettings settings;
    settings.singleLine = singleLine;
    Composer composer(nullptr);
    std::size_t lines = 0;
    for (auto _ : state) {
        doc.GetChain(story)->lines.clear();
        const host::FlowResult result = host::FlowStory(doc, story, &composer, settings);
        lines = doc.GetChain(story)->lines.size();
        benchmark::DoNotOptimize(result.composedTo);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.characters.size()));
}

void TotalFit(benchmark::State& state) { Compose<ParagraphComposerImpl>(state, false, 1); }
void Greedy(benchmark::State& state) { Compose<SinglelineComposer>(state, true, 1); }
// One long text: 30 paragraphs of 1000 characters (the scripted source counts in 16 bits).
void TotalFitLongText(benchmark::State& state) { Compose<ParagraphComposerImpl>(state, false, 30); }
void GreedyLongText(benchmark::State& state) { Compose<SinglelineComposer>(state, true, 30); }

BENCHMARK(TotalFit)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);
BENCHMARK(Greedy)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);
BENCHMARK(TotalFitLongText)->Arg(1000);
BENCHMARK(GreedyLongText)->Arg(1000);

}  // namespace
