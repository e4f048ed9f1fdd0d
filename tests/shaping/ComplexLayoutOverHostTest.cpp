// The complex-script pass over the stand-in host's engine: the layout's glyphs are HarfBuzz's for
// the same text, and its stretches measure the glyphs their characters map to.
#include "shaping/LayoutFixture.h"

#include "support/GlobalScopes.h"

#include "composer/LineRecord.h"

#include "shaping/NQQeltoInstance.h"
#include "shaping/TQShapingServices.h"

namespace layouttest {
namespace {

class ComplexLayoutOverHost : public LayoutOverHost {
protected:
    void SetUp() override {
        LayoutOverHost::SetUp();
        TQInstallShapingServices();
        globals.fComposerKind = TE::kComplexScriptComposer;
        globals.fShapingInstance = TQ_Globals::GetServices().makeShapingInstance();
        ASSERT_NE(globals.fShapingInstance, nullptr);
    }
    void TearDown() override {
        globals.fShapingInstance.reset();
        LayoutOverHost::TearDown();
    }
    tqtest::ServicesScope services{TQ_Globals::GetServices()};
};

// HarfBuzz alone, right to left in Arabic, with its default features.
std::vector<uint32_t> ArabicGlyphs(const std::u16string& text) {
    auto face = host::fonts::FontLibrary::Instance().Find("Noto Sans Arabic", "Regular");
    if (!face) return {};
    hb_font_t* font = hb_font_create(face->HarfBuzzFace());
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    hb_buffer_set_language(buffer, hb_language_from_string("ar", -1));
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    std::vector<uint32_t> out;
    for (unsigned i = 0; i < n; ++i) out.push_back(info[i].codepoint);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return out;
}

// Glyphs of right-to-left text stand in visual order: the width of a stretch of characters is
// that of the glyphs it maps to, not the distance from its first character's glyph onwards.
TEST_F(ComplexLayoutOverHost, ArabicGlyphsAreHarfBuzzsAndStretchesMeasurePositive) {
    TextAttributes v;
    v.fontFamily = "Noto Sans Arabic";
    v.pointSize = 12.0;
    const std::u16string text = u"\u0643\u062A\u0628 \u0627\u0644\u0637\u0627\u0644\u0628";
    globals.fRightToLeft = 1;  // the paragraph's level for every character
    Lay(text, Style(v));
    const std::vector<uint32_t> reference = ArabicGlyphs(text);
    ASSERT_FALSE(reference.empty());
    auto glyphsOf = [&] {
        std::vector<uint32_t> glyphs;
        for (size_t i = 0; i + 1 < layout.fGlyphs.size(); ++i) glyphs.push_back(layout.fGlyphs[i].glyph);
        return glyphs;
    };
    // For the break search the engine keeps reading order; a line is laid out in visual order.
    EXPECT_EQ(glyphsOf(), std::vector<uint32_t>(reference.rbegin(), reference.rend()));
    LineRecord line;
    line.SetSegmentCount(1);
    line.Segments()[0] = LineSegment{300.0, 0.0, 10, 0.0, 0.0};
    line.fLineNumber = 2;
    Lay(text, styles.back().get(), &line);
    EXPECT_EQ(glyphsOf(), reference);

    const double whole = layout.fGlyphs.back().GetX() - layout.fGlyphs.front().GetX();
    EXPECT_GT(whole, 0.0);
    EXPECT_NEAR(layout.WidthBetween(0, 10), whole, 1e-3);
    const double first = layout.WidthBetween(0, 4);   // the first word and its space
    const double second = layout.WidthBetween(4, 10);
    EXPECT_GT(first, 0.0);
    EXPECT_GT(second, first);  // six letters against three and a space
    EXPECT_NEAR(first + second, whole, 1e-3);
    EXPECT_NEAR(layout.WidthBetween(4, 0), -first, 1e-3);
    for (auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

}  // namespace
}  // namespace layouttest
