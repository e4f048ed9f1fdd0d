// Breaking paragraphs of English text into lines through the stand-in host: the compose contexts
// read and shape the text (DejaVu Sans, 10 points), the policies price the lines, frame fitting
// and emission hand them to the host, in a tall frame 300 points wide. Time per character should
// stay flat as paragraphs grow.

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/ComposeRequest.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Paragraphs of `length` characters each (words of the list in random order, ending in a full
// stop and the paragraph end).
std::u16string MakeText(int length, int paragraphs) {
    static const char16_t* const kWords[] = {
        u"the",     u"frame",   u"holds",  u"lines",    u"of",      u"text",     u"set",    u"in",
        u"a",       u"column",  u"where",  u"every",    u"word",    u"keeps",    u"its",    u"measure",
        u"and",     u"spaces",  u"stretch", u"between", u"them",    u"so",       u"that",   u"paragraph",
        u"breaks",  u"evenly",  u"across", u"narrow",   u"pages",   u"with",     u"quiet",  u"margins",
        u"reader",  u"follows", u"long",   u"sentences", u"without", u"effort",  u"while",  u"composition",
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::u16string text;
    for (int p = 0; p < paragraphs; ++p) {
        std::u16string paragraph;
        while (static_cast<int>(paragraph.size()) < length - 2) {
            if (!paragraph.empty()) paragraph += u' ';
            paragraph += kWords[pick(random)];
        }
        paragraph.resize(static_cast<std::size_t>(std::max(1, length - 2)));
        if (paragraph.back() == u' ') paragraph.back() = u'e';
        text += paragraph + u".\r";
    }
    return text;
}

// Japanese paragraphs of `length` characters each: kana, kanji, brackets, commas and full stops,
// full-width digits and a Western word, cut from one sentence that repeats.
std::u16string MakeJapaneseText(int length, int paragraphs) {
    // 「組版」は、文字と約物の間のアキを調整する。Web と１，０００字の行。
    const std::u16string sentence =
        u"\u300C\u7D44\u7248\u300D\u306F\u3001\u6587\u5B57\u3068\u7D04\u7269\u306E\u9593\u306E\u30A2\u30AD"
        u"\u3092\u8ABF\u6574\u3059\u308B\u3002Web \u3068\uFF11\uFF0C\uFF10\uFF10\uFF10\u5B57\u306E\u884C\u3002";
    std::u16string text;
    for (int p = 0; p < paragraphs; ++p) {
        std::u16string paragraph;
        while (static_cast<int>(paragraph.size()) < length - 1) paragraph += sentence;
        paragraph.resize(static_cast<std::size_t>(std::max(1, length - 1)));
        text += paragraph + u"\r";
    }
    return text;
}

template <class Composer>
void Compose(benchmark::State& state, bool singleLine, int paragraphs, bool japanese = false) {
    // The host asks for every new line to be rebuilt, which is declined with an assertion; printing
    // them would be most of what is timed.
    host::SetAssertionsPrinted(false);
    host::SessionScope session;
    const std::u16string text = japanese ? MakeJapaneseText(static_cast<int>(state.range(0)), paragraphs)
                                         : MakeText(static_cast<int>(state.range(0)), paragraphs);
    host::Document doc("bench");
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 1e7, 300}, 1, 0.0);
    doc.AddToChain(story, frame);
    host::attributes::TextAttributes values;
    values.fontFamily = japanese ? "IPAMincho" : "DejaVu Sans";
    if (japanese) values.fontStyle = "Regular";
    values.pointSize = 10.0;
    auto* style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
    story.SetText(text, run, run);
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
    story.SetText(u"", run, run);
    style->Release();
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void TotalFit(benchmark::State& state) { Compose<ParagraphComposerImpl>(state, false, 1); }
void Greedy(benchmark::State& state) { Compose<SinglelineComposer>(state, true, 1); }
// One long text: 30 paragraphs of 1000 characters.
void TotalFitLongText(benchmark::State& state) { Compose<ParagraphComposerImpl>(state, false, 30); }
void GreedyLongText(benchmark::State& state) { Compose<SinglelineComposer>(state, true, 30); }

// The Japanese composers over Japanese prose in IPAMincho, with the host's tables.
void TotalFitJapanese(benchmark::State& state) { Compose<ParagraphComposer_J>(state, false, 1, true); }
void GreedyJapanese(benchmark::State& state) { Compose<SinglelineComposer_J>(state, true, 1, true); }

BENCHMARK(TotalFit)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);
BENCHMARK(Greedy)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);
BENCHMARK(TotalFitLongText)->Arg(1000);
BENCHMARK(GreedyLongText)->Arg(1000);
BENCHMARK(TotalFitJapanese)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);
BENCHMARK(GreedyJapanese)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000);

}  // namespace
