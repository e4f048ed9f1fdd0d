// Ink boxes of real glyphs: every Latin letter of TrueType (quadratic) and CFF (cubic) faces,
// walked through the font adapter into the path bounds receiver, against FreeType's exact box.

#include "znte/ZNTEFont.h"

#include "TEPathBoundsOutlineInfo.h"
#include "core/Session.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Face {
    const char* name;
    const char* path;
    const char* format;  // FreeType's name of the outline format: quadratic or cubic curves
};

void PrintTo(const Face& f, std::ostream* os) { *os << f.name; }

class GlyphInkBox : public ::testing::TestWithParam<Face> {
protected:
    host::SessionScope fSession;
};

TEST_P(GlyphInkBox, LettersAgreeWithFreeType) {
    const Face& f = GetParam();
    auto face = host::fonts::FontLibrary::Instance().Open(f.path, 0);
    ASSERT_TRUE(face) << f.path << " is missing (scripts/install-deps.sh installs it)";

    FT_Library lib;
    FT_Face raw;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, f.path, 0, &raw), 0);
    EXPECT_STREQ(FT_Get_Font_Format(raw), f.format);

    // An instance one font unit per point: the receiver's box is in font units, as FreeType's is.
    const double upem = raw->units_per_EM;
    ZNTE_FontInstance instance(new host::fonts::HostFontInstance(face, VXMatrix(upem, 0, 0, upem, 0, 0), false));

    // Upright, the letters' extreme points are on-curve points of their outlines; turned by about
    // 20 degrees they lie inside curves, where only the curves' turning points find them. The
    // turn is FreeType's 16.16 matrix {xx, xy, yx, yy} on y-up units; the receiver, y-down, gets
    // it with the signs of xy and yx changed. FreeType rounds transformed points to whole units, so
    // its outline is also scaled by 64 (a 64th of a unit is then its rounding, and the receiver's
    // box may differ from its box by a few of them).
    constexpr double kFine = 64.0;
    const FT_Matrix upright{0x10000, 0, 0, 0x10000};
    const FT_Matrix turned{61584, -22415, 22415, 61584};
    for (const FT_Matrix& m : {upright, turned}) {
        const double xx = m.xx / 65536.0, xy = m.xy / 65536.0, yx = m.yx / 65536.0, yy = m.yy / 65536.0;
        const FT_Matrix fine{m.xx * 64, m.xy * 64, m.yx * 64, m.yy * 64};
        const double matrix[6] = {xx, -yx, -xy, yy, 0.0, 0.0};
        int beyondControlBox = 0;
        for (const char16_t* letters : {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"abcdefghijklmnopqrstuvwxyz"}) {
            for (const char16_t* c = letters; *c; ++c) {
                const std::uint32_t glyph = instance.GetGlyphForChar(*c);
                ASSERT_EQ(glyph, FT_Get_Char_Index(raw, *c));
                ASSERT_NE(glyph, 0u);
                ASSERT_EQ(FT_Load_Glyph(raw, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
                FT_Outline_Transform(&raw->glyph->outline, &fine);
                FT_BBox exact, control;
                FT_Outline_Get_BBox(&raw->glyph->outline, &exact);
                FT_Outline_Get_CBox(&raw->glyph->outline, &control);
                if (exact.yMax != control.yMax || exact.yMin != control.yMin || exact.xMin != control.xMin ||
                    exact.xMax != control.xMax)
                    ++beyondControlBox;

                TE::PathBoundsOutlineInfo bounds(matrix);
                instance.GetGlyphOutline(&bounds, glyph, 0.0, 0.0);
                // y grows downward.
                const std::string letter(1, static_cast<char>(*c));
                EXPECT_NEAR(bounds.Top(), -exact.yMax / kFine, 0.05) << letter;
                EXPECT_NEAR(bounds.Bottom(), -exact.yMin / kFine, 0.05) << letter;
                EXPECT_NEAR(bounds.Left(), exact.xMin / kFine, 0.05) << letter;
                EXPECT_NEAR(bounds.Right(), exact.xMax / kFine, 0.05) << letter;
            }
        }
        // Turned, the ink box is not the box of the control points: the test tells them apart.
        if (m.xy != 0) {
            EXPECT_GT(beyondControlBox, 20);
        }
    }
    FT_Done_Face(raw);
    FT_Done_FreeType(lib);
}

INSTANTIATE_TEST_SUITE_P(TrueTypeAndCff, GlyphInkBox,
                         ::testing::Values(Face{"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "TrueType"},
                                           Face{"DejaVuSerif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "TrueType"},
                                           Face{"FreeSerifOtf", "/usr/share/fonts/opentype/freefont/FreeSerif.otf", "CFF"}),
                         [](const ::testing::TestParamInfo<Face>& info) { return std::string(info.param.name); });

}  // namespace
