// Rebuilding the lines of 2000 Japanese characters with a ruby group every ten characters: each
// rebuild writes the glyph runs and draws each group's ruby into ruby data on them (the lines are
// composed once, before the timing).

#include "IWaxRubyData.h"
#include "IWaxRun.h"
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

// FlowStory fills the chain's lines once; the timed loop then rebuilds those same lines over and
// over, so line breaking stays out of the measurement.
void RebuildJapaneseWithRuby(benchmark::State& state) {
    host::SessionScope session;
    host::SetAssertionsPrinted(false);
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 50, 5000, 250}, 1, 0.0);
    doc.AddToChain(story, frame);
    const std::u16string unit = u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u7D44\u3080\u3002";
    std::u16string text;
    while (text.size() < 2000) text += unit;
    // The unit has 10 characters, so the text is 2000 characters plus this paragraph end, 2001 in
    // all.
    text += u'\r';
    host::attributes::TextAttributes plain;
    plain.fontFamily = "IPAMincho";
    plain.fontStyle = "Regular";
    plain.pointSize = 10.0;
    // Holds the reference that comes with each created set until the releases at the end.
    std::vector<host::attributes::AttributeSet*> owned;
    owned.push_back(host::attributes::AttributeSet::Create(plain, doc.GetDataBase()));
    story.SetText(text, static_cast<IDrawingStyleAttributes*>(owned.back()),
                  static_cast<IDrawingStyleAttributes*>(owned.back()));
    host::attributes::TextAttributes ruby = plain;
    ruby.hasRuby = true;
    ruby.rubyText = u"\u306B\u307B\u3093";
    // Puts ruby on the first two characters of each unit, at 0, 10, up to 1990: 200 groups. The
    // bound keeps a group from reaching the closing paragraph end.
    for (int pos = 0; pos + 2 < static_cast<int>(text.size()); pos += 10) {
        owned.push_back(host::attributes::AttributeSet::Create(ruby, doc.GetDataBase()));
        story.SetCharacterAttributes(pos, 2, static_cast<IDrawingStyleAttributes*>(owned.back()));
    }
    ParagraphComposer_J composer(nullptr);
    host::FlowStory(doc, story, &composer);
    host::TextChain& chain = *doc.GetChain(story);
    for (auto _ : state) {
        for (const host::WaxLineRef& line : chain.lines) {
            // Emptied first, so that runs from composing or from the previous pass do not carry
            // over into this rebuild or into the count below.
            line->runs.Clear();
            host::RebuildRequest request(doc, chain, *line);
            benchmark::DoNotOptimize(composer.Rebuild(&request));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    // The ruby data the last rebuild hung on the runs (one per group).
    int64_t drawn = 0;
    // Each comparison adds 1 or 0. A counter below the 200 groups set above shows that some group
    // ended up without ruby data.
    for (const host::WaxLineRef& line : chain.lines)
        for (int32_t r = 0; r < line->runs.Count(); ++r)
            for (int32_t a = 0; a < line->runs.At(r)->GetAdornmentCount(); ++a)
                drawn += line->runs.At(r)->GetAdornment(a, nullptr, nullptr) == kRubyAdornmentClass;
    state.counters["ruby"] = static_cast<double>(drawn);
    chain.lines.clear();
    for (auto* a : owned) a->Release();
    host::TakeAssertions();
    // Printing was switched off at the start for the whole process, so it is turned on again for
    // whatever runs next.
    host::SetAssertionsPrinted(true);
}

}  // namespace

BENCHMARK(RebuildJapaneseWithRuby)->Unit(benchmark::kMillisecond);
