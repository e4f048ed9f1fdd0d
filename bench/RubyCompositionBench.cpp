// A Japanese paragraph composed and rebuilt by the Japanese paragraph composer through the
// stand-in host: plain, and with a ruby group every few characters (each one measured with the
// ruby font, fitted for breaking, spaced and placed on its line).

#include "JapaneseBenchStory.h"
#include "layout/TextFlow.h"
#include "plugin/ParagraphComposerImpl.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using bench::Mincho;

// 400 characters of kanji and kana; with ruby, two-character words every `every` characters
// carry a three-kana ruby; with a note, `noteChars` kana (each a break opportunity) after the
// first 100 characters are a warichu note.
void ComposeParagraph(benchmark::State& state, int every, int noteChars = 0) {
    bench::JapaneseStory set(5000);
    host::Document& doc = set.doc;
    host::Story& story = set.story;
    std::u16string text = bench::JapaneseText(400);
    constexpr size_t kNoteStart = 100;
    text.insert(kNoteStart, std::u16string(static_cast<size_t>(noteChars), u'\u3042'));
    text += u'\r';
    std::vector<host::attributes::AttributeSet*> owned;
    owned.push_back(host::attributes::AttributeSet::Create(Mincho(), doc.GetDataBase()));
    IVXUnknown* plain = static_cast<IDrawingStyleAttributes*>(owned.back());
    story.SetText(text, plain, plain);
    if (every > 0) {
        host::attributes::TextAttributes ruby = Mincho();
        ruby.hasRuby = true;
        ruby.rubyText = u"\u306B\u307B\u3093";
        for (int pos = 0; pos + 2 < static_cast<int>(text.size()); pos += every) {
            owned.push_back(host::attributes::AttributeSet::Create(ruby, doc.GetDataBase()));
            story.SetCharacterAttributes(pos, 2, static_cast<IDrawingStyleAttributes*>(owned.back()));
        }
    }
    if (noteChars > 0) {
        host::attributes::TextAttributes note = Mincho();
        note.warichu = true;
        owned.push_back(host::attributes::AttributeSet::Create(note, doc.GetDataBase()));
        story.SetCharacterAttributes(static_cast<int>(kNoteStart), noteChars,
                                     static_cast<IDrawingStyleAttributes*>(owned.back()));
    }
    ParagraphComposer_J composer(nullptr);
    for (auto _ : state) {
        const host::FlowResult result = host::FlowStory(doc, story, &composer);
        benchmark::DoNotOptimize(result.composedTo);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    story.SetText(u"", nullptr, nullptr);
    for (auto* a : owned) a->Release();
}

void JapaneseParagraphPlain(benchmark::State& state) { ComposeParagraph(state, 0); }
void JapaneseParagraphWithRuby(benchmark::State& state) { ComposeParagraph(state, 5); }

void JapaneseParagraphWithNote(benchmark::State& state) {
    ComposeParagraph(state, 0, static_cast<int>(state.range(0)));
}

BENCHMARK(JapaneseParagraphPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(JapaneseParagraphWithNote)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(JapaneseParagraphWithRuby)->Unit(benchmark::kMillisecond);

}  // namespace
