// Tate-chu-yoko groups in a vertical paragraph composed by both Japanese composers through the
// stand-in host: the group's digits keep HarfBuzz's horizontal glyphs inside a turned group run,
// and the group takes one em along the line whatever its digits.
#include "IWaxRun.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "fonts/FontLibrary.h"
#include "support/JapaneseStoryFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

// HarfBuzz's horizontal glyphs of IPAMincho for the text.
std::vector<uint32_t> HorizontalGlyphs(const std::u16string& text) {
    std::vector<uint32_t> out;
    auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
    if (!face) return out;
    hb_blob_t* blob = hb_blob_create_from_file(face->Path().c_str());
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(hbFace);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    for (unsigned i = 0; i < n; ++i) out.push_back(info[i].codepoint);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    return out;
}

// The height of IPAMincho's bounding box at the size, read with FreeType.
double FontHeight(double size) {
    auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
    if (!face) return 0.0;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 0.0;
    FT_Face ft = nullptr;
    double h = 0.0;
    if (FT_New_Face(library, face->Path().c_str(), 0, &ft) == 0) {
        h = static_cast<double>(ft->bbox.yMax - ft->bbox.yMin) * size / ft->units_per_EM;
        FT_Done_Face(ft);
    }
    FT_Done_FreeType(library);
    return h;
}

struct TateChuYokoComposition : tqtest::JapaneseStoryFixture {
    // "Reiwa 12 nen 3 gatsu": the digits 12 set tate-chu-yoko.
    void SetParagraph(bool withGroup) {
        IVXUnknown* run = Make(Mincho());
        story.SetText(u"\u4EE4\u548C12\u5E743\u6708\r", run, run);
        if (withGroup) {
            host::attributes::TextAttributes v = Mincho();
            v.skipGridSpacing = true;
            story.SetCharacterAttributes(2, 2, Make(v));
        }
        chain->lines.clear();
    }
    host::FlowResult FlowVertical(bool single) {
        frame.vertical = true;  // the frame's direction makes its requests vertical
        return Flow(single);
    }
};

TEST_F(TateChuYokoComposition, TheDigitsStandUprightInOneGroupRunOfOneEm) {
    for (bool single : {false, true}) {
        SetParagraph(true);
        ASSERT_TRUE(FlowVertical(single).complete) << single;
        ASSERT_EQ(chain->lines.size(), 1u);
        const host::WaxLine& line = *chain->lines[0];
        IWaxRun* group = nullptr;
        int32_t groupIndex = -1;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            if (line.runs.At(r)->GetRunClass() == kWaxTateChuYokoClass) {
                group = line.runs.At(r);
                groupIndex = r;
            }
        }
        ASSERT_TRUE(group) << "single " << single;
        InterfacePtr<IWaxRunCollection> children(group, IID_IWAXRUNCOLLECTION);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->Count(), 1);
        IWaxRun* digits = children->GetRun(0);
        EXPECT_FALSE(digits->IsVertical()) << "the digits are set as horizontal text";
        const auto* glyphs = host::GlyphsOf(digits);
        ASSERT_TRUE(glyphs);
        ASSERT_EQ(glyphs->size(), 2u);
        const std::vector<uint32_t> expected = HorizontalGlyphs(u"12");
        ASSERT_EQ(expected.size(), 2u);
        EXPECT_EQ((*glyphs)[0].glyph, expected[0]);
        EXPECT_EQ((*glyphs)[1].glyph, expected[1]);
        // The group turns its runs by -90 degrees.
        const VXMatrix m = group->GetMatrix();
        EXPECT_NEAR(ToDouble(m[1]), -1.0, 1e-9);
        EXPECT_NEAR(ToDouble(m[2]), 1.0, 1e-9);
        // Along the line the group takes the font's full height at its size (its bounding box),
        // whatever its digits: the run after it starts that far after the group.
        ASSERT_LT(groupIndex + 1, line.runs.Count());
        EXPECT_NEAR(ToDouble(line.runs.At(groupIndex + 1)->GetX()) - ToDouble(group->GetX()), FontHeight(10.0),
                    kTolerance);
        ExpectOnlyKnownSeams();
    }
}

}  // namespace
