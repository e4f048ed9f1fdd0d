// The height per point of a drop cap's characters by script, through the drawing-style adapter
// over DejaVu Sans: Hebrew by the top of bet, Arabic by the top of tah and the lower bottom of
// tah and jeem, others by the capital height; against FreeType's exact boxes.

#include "node/ContextDropcap.h"

#include "composer/TQGlobals.h"
#include "node/ContextRoot.h"
#include "znte/ZNTEDrawingStyle.h"

#include "attributes/AttributeSet.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "support/AssertionCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kSize = 20.0;  // the size asked for, not the style's own 12

class DropCapHeights : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, kSansPath, 0, &face), 0);
        host::attributes::TextAttributes values;
        values.fontFamily = "DejaVu Sans";
        values.pointSize = 12.0;
        style = std::make_unique<ZNTE_DrawingStyle>(host::attributes::AttributeSet::Create(values, &document), false);
        dropCap = std::make_unique<Context_Dropcap>(&root, nullptr, 0);
    }
    void TearDown() override {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
        dropCap.reset();
        style.reset();
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        AssertionCapture::TearDown();
    }
    // FreeType's exact box of a character, y up, in points at kSize.
    FT_BBox Box(char32_t c) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE);
        FT_BBox box;
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        return box;
    }
    double Points(FT_Pos units) const { return units * kSize / face->units_per_EM; }
    void Heights(int32_t scriptClass, double* above, double* below) {
        dropCap->fScriptClass = scriptClass;
        dropCap->GetCapHeights(style.get(), kSize, false, above, below);
    }

    host::SessionScope session;
    host::DataBase document;
    TQ_Globals settings;
    Context_Root root{nullptr, &settings};
    std::unique_ptr<ZNTE_DrawingStyle> style;
    std::unique_ptr<Context_Dropcap> dropCap;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEST_F(DropCapHeights, HebrewStandsOnTheTopOfBet) {
    double above = 0.0, below = 1.0;
    Heights(kDropCapHebrew, &above, &below);
    EXPECT_NEAR(above, Points(Box(U'\u05D1').yMax), 1e-6);
    EXPECT_DOUBLE_EQ(below, 0.0);
}

TEST_F(DropCapHeights, ArabicReachesFromTheTopOfTahToTheLowerBottomOfTahAndJeem) {
    double above = 0.0, below = 0.0;
    Heights(kDropCapArabic, &above, &below);
    const FT_BBox tah = Box(U'\u0637');
    const FT_BBox jeem = Box(U'\u062C');
    EXPECT_NEAR(above, Points(tah.yMax), 1e-6);
    EXPECT_NEAR(below, Points(-std::min(tah.yMin, jeem.yMin)), 1e-6);
    EXPECT_GT(below, 0.0);  // jeem's bowl reaches below the baseline
}

TEST_F(DropCapHeights, OtherScriptsTakeTheCapitalHeight) {
    double above = 0.0, below = 1.0;
    Heights(kDropCapLatin, &above, &below);
    EXPECT_DOUBLE_EQ(above, style->GetFont()->GetMetricAtSizeC(kSize));
    EXPECT_DOUBLE_EQ(below, 0.0);
}

}  // namespace
