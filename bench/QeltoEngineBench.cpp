// Arabic and Devanagari paragraphs of 50 to 5000 characters laid out by the host's shaping
// engine in one pass, beside the same text shaped by HarfBuzz alone with the same font and size:
// the time per character of each should stay flat as the paragraph grows.

#include "NQQeltoEngine.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"
#include "support/QeltoTestClient.h"

#include <hb.h>
#include <unicode/utf16.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// One benchmark case: Text repeats the sentence to the wanted length, rtl sets both the paragraph
// direction and the embedding level, and language goes to the style as it stands.
struct Script {
    const char* family;
    std::u16string sentence;
    bool rtl;
    uint16_t language;
};

const Script kArabic{"Noto Sans Arabic",
                     u"\u062A\u0643\u062A\u0628 \u0647\u0630\u0647 \u0627\u0644\u0641\u0642\u0631\u0629 "
                     u"\u0628\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u0627 \u0628\u063A\u064A\u0631\u0647\u0627 ",
                     true, 1};
const Script kDevanagari{"Noto Sans Devanagari",
                         u"\u092F\u0939 \u0905\u0928\u0941\u091A\u094D\u091B\u0947\u0926 \u0915\u0930\u094D\u092E "
                         u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940 ",
                         false, 0};

// Decodes the UTF-16 sentence into code points and repeats it until exactly `length` are out,
// cutting the last repetition short. The Arabic sentence has 35 characters, so a length of 50
// gives one whole sentence and the first 15 characters of a second. The sentence must not be
// empty, or the outer loop would not end.
std::vector<uint32_t> Text(const Script& s, std::size_t length) {
    std::vector<uint32_t> out;
    while (out.size() < length)
        for (std::size_t i = 0; i < s.sentence.size() && out.size() < length;) {
            UChar32 c;
            // U16_NEXT moves i past the one or two units it reads, which is why the loop header
            // has no increment.
            U16_NEXT(s.sentence.data(), i, s.sentence.size(), c);
            out.push_back(static_cast<uint32_t>(c));
        }
    return out;
}

void BM_QeltoEngine(benchmark::State& state, const Script& script) {
    tqtest::Style style;
    style.face = host::fonts::FontLibrary::Instance().Find(script.family, "Regular");
    if (!style.face) {
        state.SkipWithError("font missing");
        return;
    }
    style.language = script.language;
    const std::vector<uint32_t> text = Text(script, static_cast<std::size_t>(state.range(0)));
    // One level per code point; the odd level 1 marks right-to-left text, so the whole paragraph
    // is a single directional run.
    std::vector<uint8_t> levels(text.size(), script.rtl ? 1 : 0);
    tqtest::TestClient client;
    NQQeltoEngineFactory* factory = host::fonts::FontServices()->GetQeltoEngineOwner()->GetEngineFactory();
    NQQeltoEngine* engine = factory->NewEngine();
    for (auto _ : state) {
        // The same engine serves every iteration, so each one resets it and hands over text,
        // levels, client and run again; those calls count in the measured time, while taking the
        // engine from its factory does not.
        engine->Reset(kQeltoReset_Paragraph);
        engine->SetText(text.data(), static_cast<uint32_t>(text.size()));
        engine->SetDirectionAndLevels(script.rtl ? 1 : 0, levels.data());
        engine->SetClient(&client);
        engine->AddRun(&style, 0, static_cast<uint32_t>(text.size()));
        benchmark::DoNotOptimize(engine->Layout(false));
        engine->Finish(false);
        benchmark::DoNotOptimize(engine->GetGlyphs());
    }
    factory->GiveBackEngine(engine);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_HarfBuzzAlone(benchmark::State& state, const Script& script) {
    auto face = host::fonts::FontLibrary::Instance().Find(script.family, "Regular");
    if (!face) {
        state.SkipWithError("font missing");
        return;
    }
    const std::vector<uint32_t> text = Text(script, static_cast<std::size_t>(state.range(0)));
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        // Clearing also drops the direction, script and language, so they have to be set again for
        // each pass.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_set_direction(buffer, script.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        // Fills in only what is still unset, here script and language; the direction set above
        // stays.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->HarfBuzzFont(), buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    hb_buffer_destroy(buffer);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// With a multiplier of 10 this range runs the lengths 50, 100, 1000 and 5000.
BENCHMARK_CAPTURE(BM_QeltoEngine, Arabic, kArabic)->RangeMultiplier(10)->Range(50, 5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HarfBuzzAlone, Arabic, kArabic)->RangeMultiplier(10)->Range(50, 5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_QeltoEngine, Devanagari, kDevanagari)->RangeMultiplier(10)->Range(50, 5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HarfBuzzAlone, Devanagari, kDevanagari)->RangeMultiplier(10)->Range(50, 5000)->Unit(benchmark::kMicrosecond);

}  // namespace
