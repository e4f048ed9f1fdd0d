// Arabic and Devanagari paragraphs of 50 to 5000 characters composed by the complex-script
// paragraph composer through the stand-in host (the host's shaping engine lays out the measure
// and every line; the lines are rebuilt as a host does before it draws), in a tall frame 300
// points wide. Beside it, bench/QeltoEngineBench.cpp has the engine's one pass and HarfBuzz
// alone. Time per character should stay flat as paragraphs grow.

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/ModuleLoadStep.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Script {
    const char* family;
    const char* language;
    bool rtl;
    std::u16string sentence;
};

const Script kArabic{"Noto Sans Arabic", "Arabic", true,
                     u"\u062A\u0643\u062A\u0628 \u0647\u0630\u0647 \u0627\u0644\u0641\u0642\u0631\u0629 "
                     u"\u0628\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u0627 \u0628\u063A\u064A\u0631\u0647\u0627 "};
const Script kDevanagari{"Noto Sans Devanagari", nullptr, false,
                         u"\u092F\u0939 \u0905\u0928\u0941\u091A\u094D\u091B\u0947\u0926 \u0915\u0930\u094D\u092E "
                         u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940 "};

void Compose(benchmark::State& state, const Script& script) {
    host::SetAssertionsPrinted(false);
    host::SessionScope session;
    tqtest::ModuleLoadStep load;
    std::u16string text;
    while (static_cast<int64_t>(text.size()) + 1 < state.range(0)) text += script.sentence;
    text.resize(static_cast<std::size_t>(state.range(0) - 1));
    if (text.back() == u' ') text.back() = script.sentence.front();
    text += u'\r';
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 1e7, 300}, 1, 0.0);
    doc.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.fontFamily = script.family;
    values.fontStyle = "Regular";
    values.pointSize = 10.0;
    values.rightToLeft = script.rtl;
    values.alignment = 4;
    values.minimumWordLength = 10000;
    if (script.language) values.language = script.language;
    auto* style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(text, run, run);
    ParagraphComposer_Qelto composer(nullptr);
    std::size_t lines = 0;
    for (auto _ : state) {
        doc.GetChain(story)->lines.clear();
        const host::FlowResult result = host::FlowStory(doc, story, &composer, {});
        lines = doc.GetChain(story)->lines.size();
        benchmark::DoNotOptimize(result.composedTo);
    }
    story.SetText(u"", run, run);
    style->Release();
    host::TakeAssertions();
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK_CAPTURE(Compose, Arabic, kArabic)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Compose, Devanagari, kDevanagari)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
