// The ruby layout over the stand-in host with IPAMincho: the ruby's glyphs and advances against
// HarfBuzz's own shaping of the same font at the ruby size, white space widths, and the upright
// groups of vertical ruby.
#include "japanese/RubyLayout.h"
#include "shaping/LayoutFixture.h"

#include "fonts/FontLibrary.h"

#include <hb-ot.h>
#include <hb.h>

#include <string>
#include <vector>

namespace {

using layouttest::TextAttributes;

constexpr double kTolerance = 0.000488;

struct HbGlyph {
    uint32_t glyph;
    double advance;  // along the direction, in points
};

// The font shaped by HarfBuzz at `size`, one code point at a time (as the ruby is measured).
std::vector<HbGlyph> ShapeWithHarfBuzz(const std::u16string& text, double size, bool vertical) {
    auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
    std::vector<HbGlyph> out;
    if (!face) return out;
    hb_blob_t* blob = hb_blob_create_from_file(face->Path().c_str());
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(hbFace);
    const unsigned upem = hb_face_get_upem(hbFace);
    hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
    for (char16_t c : text) {
        hb_buffer_t* buffer = hb_buffer_create();
        const uint16_t unit = c;
        hb_buffer_add_utf16(buffer, &unit, 1, 0, 1);
        hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
        hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        if (n >= 1) {
            const double units = vertical ? -pos[0].y_advance : pos[0].x_advance;
            out.push_back({info[0].codepoint, units * size / upem});
        }
        hb_buffer_destroy(buffer);
    }
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    return out;
}

class RubyLayoutOverHost : public layouttest::LayoutOverHost {
protected:
    void SetUp() override {
        LayoutOverHost::SetUp();
        globals.fComposerKind = 1;
    }
    void TearDown() override {
        globals.fVertical = 0;
        LayoutOverHost::TearDown();
    }
    static TextAttributes Ruby(const std::u16string& ruby) {
        TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.hasRuby = true;
        v.rubyText = ruby;
        return v;
    }
    // Prepares and shapes the ruby over a base of two characters 20 wide.
    void Prepare(const TextAttributes& v, int32_t mode = 0) {
        TE::IDrawingStyle* style = Style(v);
        globals.fParagraphStyle = style;
        RubyBaseRecord base;
        base.baseCount = 2;
        base.baseWidth = 20.0;
        base.baseNaturalWidth = 20.0;
        base.before.mojikumiClass = 22;
        base.after.mojikumiClass = 22;
        layout.Prepare(&globals, mode, style, TE::UTF16String(std::u16string_view(v.rubyText)), base, 0.0, false,
                       nullptr);
        layout.ShapeAndSegment();
    }
    RubyLayout layout;
};

TEST_F(RubyLayoutOverHost, KanaRubyTakesHarfBuzzGlyphsAndAdvancesAtTheRubySize) {
    for (bool vertical : {false, true}) {
        globals.fVertical = vertical ? 1 : 0;
        const std::u16string text = u"\u304D\u3083\u304F";  // kyaku: the small ya turns in vertical text
        Prepare(Ruby(text));
        ASSERT_EQ(layout.rubyCount, 3) << vertical;
        EXPECT_EQ(layout.vertical, vertical ? 1 : 0);
        EXPECT_EQ(layout.rubySize, 5.0);  // half the base size
        const auto expected = ShapeWithHarfBuzz(text, 5.0, vertical);
        ASSERT_EQ(expected.size(), 3u);
        double width = 0.0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(layout.glyphs[i], expected[i].glyph) << "vertical " << vertical << ", code point " << i;
            EXPECT_NEAR(layout.advances[i], expected[i].advance, kTolerance) << "vertical " << vertical << ", " << i;
            width += expected[i].advance;
        }
        EXPECT_NEAR(layout.rubyWidth, width, kTolerance);
        EXPECT_EQ(layout.cellCount, 3);
    }
    // The turned small ya is another glyph than the upright one.
    EXPECT_NE(ShapeWithHarfBuzz(u"\u3083", 5.0, true)[0].glyph, ShapeWithHarfBuzz(u"\u3083", 5.0, false)[0].glyph);
}

TEST_F(RubyLayoutOverHost, WhiteSpaceTakesTheBaseStylesEmShares) {
    Prepare(Ruby(u"\u2003\u200A\u200B\u2009\u3042"));
    ASSERT_EQ(layout.rubyCount, 5);
    EXPECT_NEAR(layout.advances[0], 10.0, kTolerance);         // an em of the base style
    EXPECT_NEAR(layout.advances[1], 10.0 / 24.0, kTolerance);  // hair space
    EXPECT_EQ(layout.advances[2], 0.0);                        // zero-width space
    EXPECT_NEAR(layout.advances[3], 10.0 * 0.125, kTolerance); // thin space
    EXPECT_NEAR(layout.advances[4], ShapeWithHarfBuzz(u"\u3042", 5.0, false)[0].advance, kTolerance);
}

TEST_F(RubyLayoutOverHost, VerticalRubyOfDigitsStandsUprightInOneCellAndLatinLiesHorizontal) {
    globals.fVertical = 1;
    TextAttributes digits = Ruby(u"12\u304C\u3064");  // "12 gatsu"
    digits.rubyMaxUpright = 2;
    Prepare(digits);
    ASSERT_EQ(layout.rubyCount, 4);
    EXPECT_EQ(layout.vertical, 1);
    ASSERT_EQ(layout.segments.size(), 2u);
    EXPECT_EQ(layout.segments[0].flags, RubySegment::kUpright);
    EXPECT_EQ(layout.segments[0].length, 2u);
    EXPECT_EQ(layout.firstUpright, 1);
    EXPECT_EQ(layout.cellCount, 3);  // the pair is one cell
    const auto horizontal = ShapeWithHarfBuzz(u"12", 5.0, false);
    const auto kana = ShapeWithHarfBuzz(u"\u304C\u3064", 5.0, true);
    // IPAMincho has no 'hwid': the digits keep their own glyphs, measured horizontally.
    EXPECT_EQ(layout.glyphs[0], horizontal[0].glyph);
    EXPECT_NEAR(layout.advances[0], horizontal[0].advance, kTolerance);
    EXPECT_NEAR(layout.rubyWidth, 5.0 + kana[0].advance + kana[1].advance, kTolerance);

    // Three digits are too many to stand upright: they are set as ordinary ruby characters.
    TextAttributes three = Ruby(u"123");
    three.rubyMaxUpright = 2;
    Prepare(three);
    ASSERT_EQ(layout.segments.size(), 1u);
    EXPECT_EQ(layout.segments[0].flags, 0u);
    EXPECT_EQ(layout.cellCount, 3);

    // A ruby of Latin letters only is laid out as horizontal text.
    Prepare(Ruby(u"abc"));
    EXPECT_EQ(layout.vertical, 0);
    EXPECT_NEAR(layout.advances[0], ShapeWithHarfBuzz(u"a", 5.0, false)[0].advance, kTolerance);
}

TEST_F(RubyLayoutOverHost, SettingsFallBackToTheStyle) {
    TextAttributes v = Ruby(u"\u3042");
    v.horizontalScale = 0.8;
    v.rubySize = 4.0;
    Prepare(v);
    EXPECT_EQ(layout.rubySize, 4.0);
    EXPECT_NEAR(layout.xScale, 0.8, 1e-9);
    EXPECT_NEAR(layout.rubyEm, 3.2, 1e-9);
    // No ruby text: the group holds no ruby.
    Prepare(Ruby(u""));
    EXPECT_EQ(layout.rubyCount, 0);
}

}  // namespace
