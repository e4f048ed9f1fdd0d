// A 5000-character paragraph composed and rebuilt through the stand-in host under a repeating
// nested line style (a bold line, then an italic one, again and again) against the same
// paragraph without one. Every committed line restyles the text after it and measures it again
// from there, so the time per line should stay flat rather than grow with the paragraph.

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/ComposeRequest.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::u16string Paragraph(int length) {
    static const char16_t kWords[] = u"the frame holds lines of text set in a column where every word keeps its measure ";
    std::u16string text;
    while (static_cast<int>(text.size()) < length - 2) text += kWords;
    text.resize(static_cast<std::size_t>(length - 2));
    if (text.back() == u' ') text.back() = u'e';
    return text + u".\r";
}

void Compose(benchmark::State& state, bool nested) {
    host::SetAssertionsPrinted(false);
    host::SessionScope session;
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 1e7, 300}, 1, 0.0);
    doc.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.fontFamily = "DejaVu Sans";
    values.pointSize = 10.0;
    if (nested) {
        const uint32_t bold = doc.AddCharacterStyle({[](host::attributes::TextAttributes& v) { v.fontStyle = "Bold"; }});
        const uint32_t oblique =
            doc.AddCharacterStyle({[](host::attributes::TextAttributes& v) { v.fontStyle = "Oblique"; }});
        values.nestedStyles = {{bold, 1}, {oblique, 1}, {0, 2}};
    }
    auto* style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(Paragraph(static_cast<int>(state.range(0))), run, run);
    ParagraphComposerImpl composer(nullptr);
    std::size_t lines = 0;
    for (auto _ : state) {
        doc.GetChain(story)->lines.clear();
        const host::FlowResult result = host::FlowStory(doc, story, &composer);
        lines = doc.GetChain(story)->lines.size();
        benchmark::DoNotOptimize(result.composedTo);
    }
    story.SetText(u"", run, run);
    style->Release();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["per line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParagraphWithoutNestedStyles(benchmark::State& state) { Compose(state, false); }
void BM_ParagraphUnderRepeatingNestedStyles(benchmark::State& state) { Compose(state, true); }

BENCHMARK(BM_ParagraphWithoutNestedStyles)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParagraphUnderRepeatingNestedStyles)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
