// A long paragraph laid out through the glyph layout, beside the same text shaped by HarfBuzz
// alone with the same font, size and features: the ratio of the two is the layout's overhead
// over shaping (mapping, feature selection, positioning, clusters, run metrics and special
// characters around the font's own work).

#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "fonts/FontFace.h"
#include "fonts/FontLibrary.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "znte/ZNTEDrawingStyle.h"

#include <hb.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Full of f-ligature sequences and kerning pairs, so shaping has real substitutions and
// adjustments to make. The sentence has 140 characters and the text is not cut, so 15 copies give
// 2100.
std::u16string Paragraph() {
    const std::u16string sentence =
        u"The office affords a difficult, fluffy view: AVAWAY To Tea with Yves, and the waffle "
        u"shuffle of five efficient officials, who fly to Wales. ";
    std::u16string text;
    while (text.size() < 2000) text += sentence;
    return text;
}

// Family, style and size must agree with the font lookup and the 12.0 in BM_HarfBuzzAlone, or the
// two times no longer compare.
host::attributes::TextAttributes SerifAttributes() {
    host::attributes::TextAttributes v;
    v.fontFamily = "DejaVu Serif";
    v.fontStyle = "Book";
    v.pointSize = 12.0;
    v.kerningMethod = 15972;  // the font's 'kern' through the font instance
    return v;
}

void BM_GlyphLayout(benchmark::State& state) {
    host::SessionScope session;
    host::DataBase document;
    ZNTE_DrawingStyle style(host::attributes::AttributeSet::Create(SerifAttributes(), &document), false);
    TQ_Globals globals;
    globals.fComposerKind = 0;
    const std::u16string paragraph = Paragraph();
    const TE::UTF16String source{std::u16string_view(paragraph)};
    TQ_GlyphLayout layout;
    for (auto _ : state) {
        // Text and runs are made afresh for each pass, so nothing a pass changes in them reaches
        // the next; their construction counts in the time. The layout object itself is reused.
        TE::UTF16String text = source;
        std::vector<TextRun> runs(1, TextRun(&style));
        runs[0].fCharCount = static_cast<int32_t>(text.CodePointCount());
        layout.Layout(&globals, text, runs, 0, nullptr, 0, 0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(layout.fGlyphs.back().x);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paragraph.size()));
}
BENCHMARK(BM_GlyphLayout)->Unit(benchmark::kMicrosecond);

// The baseline creates its font, features and buffer once, outside the loop, and times only
// filling the buffer, shaping and summing the advances.
void BM_HarfBuzzAlone(benchmark::State& state) {
    auto face = host::fonts::FontLibrary::Instance().Find("DejaVu Serif", "Book");
    if (!face) {
        state.SkipWithError("DejaVu Serif is not installed");
        return;
    }
    hb_font_t* font = hb_font_create(face->HarfBuzzFace());
    // With the scale equal to the units per em, HarfBuzz returns advances in font units.
    hb_font_set_scale(font, face->UnitsPerEm(), face->UnitsPerEm());
    const std::u16string paragraph = Paragraph();
    hb_feature_t features[2];
    hb_feature_from_string("kern", -1, &features[0]);
    hb_feature_from_string("liga", -1, &features[1]);
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        // Clearing drops the glyphs of the last pass along with the direction and script, which is
        // why both are set again inside the loop.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(paragraph.data()),
                            static_cast<int>(paragraph.size()), 0, static_cast<int>(paragraph.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        // Fills in only what is still unset, here the language; the direction and script given
        // above are kept.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, features, 2);
        // Pen positions in points, as the layout keeps them.
        unsigned n = 0;
        // The glyph count is read back because ligatures can make it smaller than the character
        // count.
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        double pen = 0.0;
        // Font units to points: at 2048 units per em, an advance of 1024 becomes 6 points.
        const double scale = 12.0 / face->UnitsPerEm();
        for (unsigned i = 0; i < n; ++i) pen += pos[i].x_advance * scale;
        benchmark::DoNotOptimize(pen);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    // Items are characters of the same paragraph in both benches, so their rates can be divided
    // directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paragraph.size()));
}
BENCHMARK(BM_HarfBuzzAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
