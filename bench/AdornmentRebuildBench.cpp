// The lines of 2000 Japanese characters rebuilt into wax lines by the Japanese paragraph composer
// through the stand-in host, after they were composed once: plain, and with kenten over every
// character (one kenten adorner per run, marks hung on every wax run).

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/RebuildRequest.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugin/ParagraphComposerImpl.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kCharacters = 2000;

host::attributes::TextAttributes Mincho() {
    host::attributes::TextAttributes v;
    v.fontFamily = "IPAMincho";
    v.fontStyle = "Regular";
    v.pointSize = 10.0;
    v.alignment = 4;
    return v;
}

void RebuildLines(benchmark::State& state, bool kenten) {
    host::SessionScope session;
    host::SetAssertionsPrinted(false);
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 50, 20000, 250}, 1, 0.0);
    doc.AddToChain(story, frame);
    const std::u16string unit = u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u7D44\u3080\u3002";
    std::u16string text;
    while (text.size() < kCharacters) text += unit;
    text += u'\r';
    host::attributes::TextAttributes values = Mincho();
    if (kenten) values.kentenKind = 1;
    auto* attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(attributes);
    story.SetText(text, style, style);
    ParagraphComposer_J composer(nullptr);
    host::FlowStory(doc, story, &composer);
    host::TextChain* chain = doc.GetChain(story);
    for (auto _ : state) {
        for (const host::WaxLineRef& line : chain->lines) {
            host::RebuildRequest request(doc, *chain, *line);
            benchmark::DoNotOptimize(composer.Rebuild(&request));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    story.SetText(u"", nullptr, nullptr);
    attributes->Release();
    host::TakeAssertions();
    host::SetAssertionsPrinted(true);
}

void RebuildJapanesePlain(benchmark::State& state) { RebuildLines(state, false); }
void RebuildJapaneseWithKenten(benchmark::State& state) { RebuildLines(state, true); }

BENCHMARK(RebuildJapanesePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildJapaneseWithKenten)->Unit(benchmark::kMillisecond);

}  // namespace
