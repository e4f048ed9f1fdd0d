// The run cache's reading of a paragraph: a leaf takes its text a window of 150 characters at a
// time (one bulk append per chunk, no character filter), and the break search probes single
// characters. Both should cost a small constant per character, whatever the paragraph's length.

#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "support/TEFakes.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// An iterator over a stretch of code points that appends them in bulk.
class Iterator : public tqfake::TextIterator {
public:
    Iterator(const std::vector<uint32_t>& text, size_t at, size_t end) : fText(text), fAt(at), fEnd(end) {}
    bool AtEnd() override { return fAt >= fEnd; }
    uint32_t Current() override { return fAt < fEnd ? fText[fAt] : 0; }
    TE::ITextIterator& Increment() override {
        ++fAt;
        return *this;
    }
    void AppendTo(TE::UTF16String& text, uint32_t n) override {
        for (uint32_t i = 0; i < n && fAt < fEnd; ++i) text.AppendCodePoint(fText[fAt++]);
    }

private:
    const std::vector<uint32_t>& fText;
    size_t fAt;
    size_t fEnd;
};

// Words of Latin text whose style alternates every 50 characters. Like the host, the scanner
// keeps what it hands out until the request ends; the bench drops them between iterations.
class Scanner : public tqfake::ComposeScanner {
public:
    explicit Scanner(size_t length) {
        for (size_t i = 0; i < length; ++i) text.push_back(i % 7 == 6 ? U' ' : U'a' + static_cast<uint32_t>(i % 26));
    }
    TE::ITextIterator* GetTextChunk(int32_t position, TE::IDrawingStyle** style, int32_t* count) override {
        const size_t at = static_cast<size_t>(position);
        const size_t end = at < text.size() ? std::min(text.size(), (at / kChunk + 1) * kChunk) : at;
        if (style) *style = at < text.size() ? &styles[(at / kChunk) % 2] : nullptr;
        if (count) *count = static_cast<int32_t>(end - at);
        iterators.push_back(std::make_unique<Iterator>(text, at, end));
        return iterators.back().get();
    }
    TE::ITextIterator* GetTextIterator(int32_t position) override {
        iterators.push_back(std::make_unique<Iterator>(text, static_cast<size_t>(position), text.size()));
        return iterators.back().get();
    }

    static constexpr size_t kChunk = 50;
    std::vector<uint32_t> text;
    tqfake::DrawingStyle styles[2];
    std::deque<std::unique_ptr<Iterator>> iterators;
};

class Request : public tqfake::RecomposeHelper {
public:
    explicit Request(TE::IComposeScanner* scanner) : fScanner(scanner) {}
    TE::IComposeScanner* GetComposeScanner() override { return fScanner; }
    TE::IComposeScanner* fScanner;
};

// A paragraph of `length` characters behind the scanner, and a cache bound to it.
struct Paragraph {
    explicit Paragraph(size_t n) : length(n), scanner(n), request(&scanner) {
        settings.fRecomposeHelper = &request;
        cache.Init(&settings, 0, 0, static_cast<uint32_t>(length));
    }
    ~Paragraph() { settings.fRecomposeHelper = nullptr; }
    size_t length;
    Scanner scanner;
    Request request;
    TQ_Globals settings;
    TextRunCache cache{&settings};
};

void ReadParagraphInWindows(benchmark::State& state) {
    Paragraph paragraph(static_cast<size_t>(state.range(0)));
    const size_t length = paragraph.length;
    TextRunCache& cache = paragraph.cache;
    for (auto _ : state) {
        cache.Init(&paragraph.settings, 0, 0, static_cast<uint32_t>(length));
        uint32_t position = 0;
        while (position < length) {
            TE::UTF16String text;
            std::vector<TextRun> runs;
            // A window fills from the chunks that cover it.
            while (text.CodePointCount() < 150 && position < length) {
                const int32_t n = cache.FetchText(position, &text, &runs, 150 - static_cast<int32_t>(text.CodePointCount()));
                if (n == 0) break;
                position += static_cast<uint32_t>(n);
            }
            benchmark::DoNotOptimize(runs.data());
        }
        paragraph.scanner.iterators.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
}
BENCHMARK(ReadParagraphInWindows)->Arg(1000)->Arg(8000);

void ProbeEveryCharacter(benchmark::State& state) {
    Paragraph paragraph(static_cast<size_t>(state.range(0)));
    const size_t length = paragraph.length;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t p = 0; p < length; ++p) sum += paragraph.cache.NextVisibleChar(p, true, true, nullptr, false);
        benchmark::DoNotOptimize(sum);
        paragraph.scanner.iterators.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
}
BENCHMARK(ProbeEveryCharacter)->Arg(1000)->Arg(8000);

}  // namespace
