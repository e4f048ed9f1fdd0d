// Fonts and font instances through the adapters, against FreeType read independently.

#include "znte/ZNTEDrawingStyle.h"

#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "fonts/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

class BoundsSink final : public TE::IOutlineInfo {
public:
    void BeginOutline() override { ops += 'B'; }
    void EndOutline() override { ops += 'E'; }
    void MoveTo(double x, double y) override { Add('M', x, y); }
    void LineTo(double x, double y) override { Add('L', x, y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        Add('C', x1, y1);
        Add(0, x2, y2);
        Add(0, x3, y3);
    }
    void ClosePath() override { ops += 'Z'; }
    std::string ops;
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;

private:
    void Add(char op, double x, double y) {
        if (op) ops += op;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

struct Case {
    const char* family;
    const char* style;
    std::u16string text;
};

// Names the case in test lists (the default would print the record's bytes).
void PrintTo(const Case& c, std::ostream* os) { *os << c.family; }

class FontAdapters : public ::testing::TestWithParam<Case> {
protected:
    host::SessionScope fSession;
    host::DataBase fDocument;
};

TEST_P(FontAdapters, AgreeWithFreeType) {
    const Case& c = GetParam();
    TextAttributes v;
    v.fontFamily = c.family;
    v.fontStyle = c.style;
    v.pointSize = 10.0;
    ZNTE_DrawingStyle style(AttributeSet::Create(v, &fDocument), false);
    TE::IFont* font = style.GetFont();
    ASSERT_TRUE(font && font->GetFontHandle());

    auto face = host::fonts::FontLibrary::Instance().Find(c.family, c.style);
    ASSERT_TRUE(face);
    FT_Library lib;
    FT_Face raw;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, face->Path().c_str(), face->Index(), &raw), 0);
    const double upem = raw->units_per_EM;

    TE::Rect bounds;
    font->GetBounds(bounds);
    EXPECT_NEAR(bounds.top, -raw->bbox.yMax / upem, 1e-9);  // y grows downwards
    EXPECT_NEAR(bounds.bottom, -raw->bbox.yMin / upem, 1e-9);
    EXPECT_GT(font->GetMetricAtSizeA(10.0), 0.0);
    // Ascent and descent (a positive depth) at a size: the face's own values, scaled.
    EXPECT_NEAR(font->GetMetricAtSizeA(10.0), raw->ascender / upem * 10.0, 1e-9);
    EXPECT_NEAR(font->GetMetricAtSizeB(10.0), -raw->descender / upem * 10.0, 1e-9);
    EXPECT_NEAR(font->GetEmExtentAtSize(10.0, false), 10.0, 1e-9);
    EXPECT_EQ(font->GetFontTechnology(-1), 0u);  // both are TrueType outlines

    // Glyph ids and advances of the text, through the style's horizontal instance.
    TE::UTF16String text(c.text);
    std::vector<ShapedGlyph> glyphs(static_cast<std::size_t>(text.CodePointCount()) + 1);
    TE::IFontInstance* instance = style.GetFontInstance(false);
    const std::int32_t n = instance->MapCharsToGlyphs(text, 0, glyphs.data(), static_cast<std::int32_t>(text.CodePointCount()));
    ASSERT_EQ(n, text.CodePointCount());
    instance->GetAdvances(glyphs.data(), n);
    for (std::int32_t i = 0; i < n; ++i) {
        const FT_UInt expected = FT_Get_Char_Index(raw, text[i]);
        EXPECT_EQ(glyphs[static_cast<std::size_t>(i)].glyph, expected);
        ASSERT_EQ(FT_Load_Glyph(raw, expected, FT_LOAD_NO_SCALE), 0);
        EXPECT_NEAR(glyphs[static_cast<std::size_t>(i)].x, raw->glyph->metrics.horiAdvance / upem * 10.0, 1e-4);

        // The outline arrives as move, line, curve and close operations that reach exactly to
        // FreeType's control box, scaled to 10 pt, y downward (ink above the baseline has a
        // smaller y than the origin), at the origin given.
        FT_BBox box;
        FT_Outline_Get_CBox(&raw->glyph->outline, &box);
        BoundsSink sink;
        instance->GetGlyphOutline(&sink, expected, 100.0, 50.0);
        ASSERT_GE(sink.ops.size(), 4u);
        EXPECT_EQ(sink.ops.substr(0, 2), "BM");
        EXPECT_EQ(sink.ops.back(), 'E');
        EXPECT_EQ(sink.ops[sink.ops.size() - 2], 'Z');
        const double s = 10.0 / upem;
        EXPECT_NEAR(sink.minX, 100.0 + box.xMin * s, 1e-6);
        EXPECT_NEAR(sink.maxX, 100.0 + box.xMax * s, 1e-6);
        EXPECT_NEAR(sink.minY, 50.0 - box.yMax * s, 1e-6);
        EXPECT_NEAR(sink.maxY, 50.0 - box.yMin * s, 1e-6);
    }
    FT_Done_Face(raw);
    FT_Done_FreeType(lib);
}

INSTANTIATE_TEST_SUITE_P(DejaVuAndIpa, FontAdapters,
                         ::testing::Values(Case{"DejaVu Sans", "Book", u"Type\u00E9"},
                                           Case{"IPAGothic", "Regular", u"\u65E5\u672C\u3042\u300C"}));

class FontAdapter : public ::testing::Test {
protected:
    host::SessionScope fSession;
    host::DataBase fDocument;
};

TEST_F(FontAdapter, InstancesTsumeAndPositioning) {
    ZNTE_DrawingStyle style(AttributeSet::Create({}, &fDocument), false);
    TE::IFont* font = style.GetFont();
    TE::Matrix m;
    m[0] = m[3] = 10.0;
    TE::IFontInstance* a = font->CreateFontInstance(m, false);
    TE::IFontInstance* b = font->CreateFontInstance(m, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);  // a new wrapper every time; both live as long as the font

    // The tsume table is made once; it gives side bearings from the glyph's ink.
    TE::IFontMetricsTable* tsume = font->GetTsumeMetricTable();
    ASSERT_TRUE(tsume);
    EXPECT_EQ(tsume, font->GetTsumeMetricTable());
    double left = -1.0, right = -1.0;
    const std::uint32_t o = a->GetGlyphForChar(U'o');
    EXPECT_TRUE(tsume->GetSideBearings(m, o, &left, &right));
    EXPECT_GT(left, 0.0);
    EXPECT_GT(right, 0.0);
    EXPECT_FALSE(tsume->GetSideBearings(m, a->GetGlyphForChar(U' '), &left, &right));

    // A ligature over three records leaves the vector shorter; the pen pair is written only when
    // given.
    std::vector<ShapedGlyph> fi = {{a->GetGlyphForChar(U'f'), 0, 0}, {a->GetGlyphForChar(U'f'), 0, 0},
                                   {a->GetGlyphForChar(U'i'), 0, 0}};
    const std::uint32_t liga = 'l' | ('i' << 8) | ('g' << 16) | (std::uint32_t('a') << 24);
    const std::uint32_t on = 0xFFFFFFFFu;
    const std::int64_t range[2] = {0, 2};
    std::uint8_t flags[3] = {};
    EXPECT_TRUE(a->PositionGlyphs(fi, 1, &liga, &on, range, flags, 1, nullptr, nullptr, nullptr));
    EXPECT_LT(fi.size(), 3u);

    // Placing with a pen pair: the records enter as pen positions (the plain advances here), keep
    // them plus what the font's positioning changes, and the pen pair leaves holding the pen's
    // movement (mode 6): the pair's kerning, which moves the second glyph and nothing before it.
    std::vector<ShapedGlyph> av = {{a->GetGlyphForChar(U'A'), 0, 0}, {a->GetGlyphForChar(U'V'), 0, 0}};
    const double advanceA = a->GetGlyphWidth(av[0].glyph), advanceV = a->GetGlyphWidth(av[1].glyph);
    av[1].SetX(advanceA);
    double pen[2] = {advanceA + advanceV, 5.0};
    EXPECT_TRUE(a->PositionGlyphs(av, 0, nullptr, nullptr, nullptr, nullptr, 6, nullptr, nullptr, pen));
    ASSERT_EQ(av.size(), 2u);
    EXPECT_NEAR(av[0].GetX(), 0.0, 1e-3);
    EXPECT_NEAR(av[1].GetX(), advanceA + pen[0], 1e-3);
    EXPECT_LT(pen[0], advanceV);  // a movement, not the pen it entered with
    EXPECT_NEAR(pen[1], 0.0, 1e-9);

    // Without font services (no session on this thread) no instance can be made.
    host::ScopedExecutionContext none(nullptr);
    EXPECT_EQ(font->CreateFontInstance(m, false), nullptr);
}

TEST_F(FontAdapter, ATsumeTableWithoutADocumentAnswersFalse) {
    ZNTE_DrawingStyle style(AttributeSet::Create({}, nullptr), false);
    TE::IFontMetricsTable* tsume = style.GetFont()->GetTsumeMetricTable();
    ASSERT_TRUE(tsume);
    TE::Matrix m;
    double left = 3.0;
    EXPECT_FALSE(tsume->GetSideBearings(m, 5, &left, nullptr));
    EXPECT_DOUBLE_EQ(left, 3.0);
}

}  // namespace

namespace {

class GlyphBoxes : public ::testing::Test {
protected:
    host::SessionScope fSession;
    host::DataBase fDocument;
};

TEST_F(GlyphBoxes, InkBoxesAndTsume) {
    TextAttributes v;
    v.tsume = 0.5;
    ZNTE_DrawingStyle style(AttributeSet::Create(v, &fDocument), false);
    TE::IFontInstance* instance = style.GetFontInstance(false);
    TE::Rect box;
    instance->GetGlyphMetrics(box, instance->GetGlyphForChar(U'x'));
    EXPECT_LT(box.top, 0.0);  // ink above the baseline: y grows downwards
    EXPECT_NEAR(box.bottom, 0.0, 0.5);
    EXPECT_LT(box.left, box.right);

    // Tsume takes half the tsume share of the glyph's width away and moves it back by half that.
    TE::Matrix m;
    m[0] = m[3] = 10.0;
    TE::Matrix second;
    double amount = 0.0;
    style.GetMojikumiStyle()->ComputeTsume(m, false, &amount, 1.0, &second);
    EXPECT_DOUBLE_EQ(amount, 0.25);
    EXPECT_DOUBLE_EQ(m[4], -1.25);
    EXPECT_DOUBLE_EQ(second[4], -1.25);
}

}  // namespace
