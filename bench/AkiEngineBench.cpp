// The aki passes over 1000 characters of Japanese prose in IPAMincho with the host's tables:
// the natural aki, the collection of what the line can give, and the justification by
// distributed ratios (each from a copy of the laid-out glyphs, so every pass starts alike).

#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "japanese/AkiInformation.h"
#include "node/ContextBaseText.h"
#include "node/ContextRoot.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "znte/ZNTEDrawingStyle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The sentence is 43 UTF-16 units long, so the loop stops at 24 copies, 1032 units: 23 copies give
// only 989.
std::u16string Prose() {
    // 「組版」は、文字と約物の間のアキを調整する。Ｗｅｂ and print、１，０００字。
    const std::u16string sentence =
        u"\u300C\u7D44\u7248\u300D\u306F\u3001\u6587\u5B57\u3068\u7D04\u7269\u306E\u9593\u306E\u30A2\u30AD"
        u"\u3092\u8ABF\u6574\u3059\u308B\u3002Web and print\u3001\uFF11\uFF0C\uFF10\uFF10\uFF10\u5B57\u3002";
    std::u16string text;
    while (text.size() < 1000) text += sentence;
    // Every character here lies in the Basic Multilingual Plane, so the cut cannot split a
    // surrogate pair and 1000 units are also 1000 characters, the figure the aki benches report as
    // items.
    text.resize(1000);
    return text;
}

// The prose is laid out once, in the constructor, and the resulting glyphs and spacing are kept as
// a snapshot that Restore copies back. The globals and the run hold pointers to the style inside
// the same object, so they are valid only while the fixture lives.
struct Fixture {
    Fixture() : style(host::attributes::AttributeSet::Create(Attributes(), &document), false) {
        globals.fComposerKind = 1;
        globals.fParagraphStyle = &style;
        globals.fJustificationStyle = style.GetJustificationStyle();
        // The ranges are read from the justification style, so the line above has to fill it
        // first.
        globals.fJustificationRanges.FromStyle(globals.fJustificationStyle);
        const std::u16string prose = Prose();
        text = TE::UTF16String(std::u16string_view(prose));
        runs.assign(1, TextRun(&style));
        runs[0].fCharCount = static_cast<int32_t>(text.CodePointCount());
        layout.Layout(&globals, text, runs, 0, nullptr, 0, 0, 0, nullptr, nullptr);
        glyphs = layout.fGlyphs;
        spacing = layout.fSpacing;
    }
    static host::attributes::TextAttributes Attributes() {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        return v;
    }
    // Puts back only the glyphs and the spacing; whatever else the layout holds stays as the last
    // pass left it.
    void Restore() {
        layout.fGlyphs = glyphs;
        layout.fSpacing = spacing;
    }

    // Declaration order matters: the style is built from the address of the document, so the
    // session and the document must be constructed before it and destroyed after it.
    host::SessionScope session;
    host::DataBase document;
    ZNTE_DrawingStyle style;
    TQ_Globals globals;
    TQ_GlyphLayout layout;
    TE::UTF16String text;
    std::vector<TextRun> runs;
    std::vector<ShapedGlyph> glyphs;
    std::vector<float> spacing;
};

void BM_ApplyDefaultAki(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Without this, each pass would start from the positions the previous one left. The two
        // vector copies fall inside the measured time.
        f.Restore();
        f.layout.ApplyDefaultAki(f.text, f.runs, 23, 22);
        benchmark::DoNotOptimize(f.layout.fGlyphs.back().x);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ApplyDefaultAki)->Unit(benchmark::kMicrosecond);

void BM_CollectAki(benchmark::State& state) {
    Fixture f;
    f.layout.ApplyDefaultAki(f.text, f.runs, 23, 22);
    for (auto _ : state) {
        // A new collection for every pass, so no pass adds to what an earlier one gathered; the
        // natural aki is applied once, outside the loop.
        AkiInformation info;
        f.layout.CollectAki(f.text, f.runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
        benchmark::DoNotOptimize(info.GetCompression(12));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CollectAki)->Unit(benchmark::kMicrosecond);

void BM_ApplyAkiJustification(benchmark::State& state) {
    Fixture f;
    f.layout.ApplyDefaultAki(f.text, f.runs, 23, 22);
    AkiInformation info;
    f.layout.CollectAki(f.text, f.runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
    // Distribution works on what has been collected, so it comes after CollectAki and before the
    // application, which alone is timed.
    info.Distribute(-50.0, 3, nullptr);
    // Taken after the natural aki has been applied, unlike the fixture's own snapshot; Restore
    // would bring back glyphs without that aki.
    const std::vector<ShapedGlyph> natural = f.layout.fGlyphs;
    for (auto _ : state) {
        f.layout.fGlyphs = natural;
        benchmark::DoNotOptimize(f.layout.ApplyAkiJustification(f.text, f.runs, &info, 23, 22, 0, 0, false));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ApplyAkiJustification)->Unit(benchmark::kMicrosecond);

// One line of 40 characters fitted by the Japanese leaf fit: the neighbour classes, the line-end
// measures, the collection, the distribution and the application, stretched and shrunk.
void BM_FitLineJapanese(benchmark::State& state) {
    Fixture f;
    Context_Root root(nullptr, &f.globals);
    auto* leaf = new Context_BaseText(&root, 0);
    root.AppendChild(leaf);
    leaf->fJapanese = 1;
    // The first 40 of the sentence's 43 characters, ending on the second full-width zero of the
    // number.
    leaf->fText = TE::UTF16String(std::u16string_view(Prose()).substr(0, 40));
    leaf->fRuns.assign(1, TextRun(&f.style));
    leaf->fRuns[0].fCharCount = leaf->fRuns[0].fOutputCount = 40;
    leaf->fCharCount = 40;
    leaf->fWidth = Context_BaseText::kNotShaped;
    // Both line edges are marked before the width is asked for, so the natural width is measured
    // with them set.
    leaf->MarkLineStart(true);
    leaf->MarkLineEnd(true);
    const double natural = leaf->GetWidth(nullptr, nullptr);
    const std::vector<ShapedGlyph> glyphs = leaf->fLayout->fGlyphs;
    // The argument is the difference from the natural width: -20 makes the line shrink and 30
    // makes it stretch.
    const double width = natural + static_cast<double>(state.range(0));
    for (auto _ : state) {
        leaf->fLayout->fGlyphs = glyphs;
        double scale = 1.0, shift = 0.0;
        // A segment count of one, placed in its bit field. FitLine receives scale, shift and flags
        // by address, so all three are set anew for each fit.
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        benchmark::DoNotOptimize(leaf->FitLine(width, LineAlignment::kJustify, &scale, &shift, &flags));
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_FitLineJapanese)->Arg(-20)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
