// The aki engine and the CJK pass over the stand-in host: IPAMincho, the host's default
// mojikumi and kinsoku tables, and HarfBuzz's and FreeType's own metrics to check against.
#include "japanese/AkiInformation.h"
#include "japanese/CJKGlyphMetrics.h"
#include "japanese/MojiIter.h"
#include "shaping/LayoutFixture.h"

#include "TEParagraphFacets.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace {

using layouttest::TextAttributes;

constexpr double kTolerance = 0.000488;

class AkiEngine : public layouttest::LayoutOverHost {
protected:
    void SetUp() override {
        LayoutOverHost::SetUp();
        globals.fComposerKind = 1;
    }
    static TextAttributes Mincho(double size = 10.0) {
        TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = size;
        return v;
    }
    // Lays the text out in one run of the style, which is also the paragraph's style.
    TE::IDrawingStyle* LayJapanese(const std::u16string& units, const TextAttributes& v) {
        TE::IDrawingStyle* style = Style(v);
        globals.fParagraphStyle = style;
        globals.fMojikumiTable = nullptr;
        globals.fKinsokuTable = nullptr;
        globals.fJustificationStyle = style->GetJustificationStyle();
        globals.fJustificationRanges.FromStyle(globals.fJustificationStyle);
        Lay(units, style);
        return style;
    }
    double X(size_t i) const { return layout.fGlyphs[i].GetX(); }
    std::vector<double> Xs() const {
        std::vector<double> out;
        for (const ShapedGlyph& g : layout.fGlyphs) out.push_back(g.GetX());
        return out;
    }
    static void ExpectPositions(const std::vector<double>& got, const std::vector<double>& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], kTolerance) << "record " << i;
    }
};

}  // namespace

// U+3001 in IPAMincho at 10 pt: full-width advance 10, the host trims half an em after it.
TEST_F(AkiEngine, PunctuationTrimOfTheIdeographicComma) {
    TE::IDrawingStyle* style = LayJapanese(u"\u3001\u3042", Mincho());
    ASSERT_EQ(layout.fGlyphs.size(), 3u);
    double before = 1.0, after = 1.0;
    EXPECT_TRUE(GetPunctuationAki(&globals, 0x3001, 10.0, style, globals.GetMojikumiTable(), false, false, &before,
                                  &after, layout.fGlyphs[0].glyph));
    EXPECT_EQ(before, 0.0);
    EXPECT_DOUBLE_EQ(after, -5.0);
    // An advance of 6 would leave 1 point, less than half an em: trimmed only down to half an em.
    EXPECT_TRUE(GetPunctuationAki(&globals, 0x3001, 6.0, style, globals.GetMojikumiTable(), false, false, &before,
                                  &after, layout.fGlyphs[0].glyph));
    EXPECT_DOUBLE_EQ(after, -1.0);
    // A font that positions CJK itself is not trimmed; without a table nothing is.
    EXPECT_FALSE(GetPunctuationAki(&globals, 0x3001, 10.0, style, globals.GetMojikumiTable(), false, true, &before,
                                   &after, 0));
    EXPECT_EQ(after, 0.0);
    EXPECT_FALSE(GetPunctuationAki(&globals, 0x3001, 10.0, style, nullptr, false, false, &before, &after, 0));
    // The CJK pass of the layout gives the comma those side bearings.
    ExpectPositions(Xs(), {0.0, 5.0, 15.0});
    EXPECT_TRUE(TakeAssertions().empty());
}

// Natural aki, what a line can give, and the justification of the line with it.
TEST_F(AkiEngine, NaturalAkiCollectionAndJustification) {
    const std::u16string line = u"\u6F22\u300C\u5B57\u300D\u3002";  // 漢「字」。
    LayJapanese(line, Mincho());
    // The trims: half an em before the opening bracket, after the closing one and the full stop.
    ExpectPositions(Xs(), {0.0, 10.0, 15.0, 25.0, 30.0, 35.0});
    EXPECT_NEAR(layout.fSpacing[1], -5.0, kTolerance);

    layout.ApplyDefaultAki(text, runs, 23, 22);
    // Half an em comes back before the bracket, and after the full stop at the line end.
    ExpectPositions(Xs(), {0.0, 10.0, 20.0, 30.0, 35.0, 45.0});
    EXPECT_NEAR(layout.fSpacing[1], 0.0, kTolerance);

    AkiInformation info;
    bool gap = false, leading = true;
    layout.CollectAki(text, runs, &info, 23, 22, &gap, &leading, 0, 0, false, nullptr);
    EXPECT_TRUE(gap);
    EXPECT_FALSE(leading);
    EXPECT_DOUBLE_EQ(info.GetCompression(2), 5.0);
    EXPECT_DOUBLE_EQ(info.GetCompression(12), 40.0);  // one em for each character but the last
    EXPECT_DOUBLE_EQ(info.GetSecondaryCompression(3), 5.0);
    EXPECT_DOUBLE_EQ(info.GetExpansion(12), 40.0);
    EXPECT_EQ(info.ListAt(AkiInformation::kExpansion).Entries().size(), 1u);

    // 4 points too long: the bracket's aki gives them up first.
    EXPECT_EQ(info.Distribute(-4.0, 3, nullptr), 0);
    EXPECT_TRUE(layout.ApplyAkiJustification(text, runs, &info, 23, 22, 0, 0, false));
    ExpectPositions(Xs(), {0.0, 10.0, 16.0, 26.0, 31.0, 41.0});

    // Excluding the last character reports its all-or-nothing aki.
    AkiInformation rest;
    double secondary = 0.0;
    layout.CollectAki(text, runs, &rest, 23, 22, nullptr, nullptr, 0, 0, true, &secondary);
    EXPECT_DOUBLE_EQ(secondary, 5.0);
    EXPECT_DOUBLE_EQ(rest.GetSecondaryCompression(3), 0.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(AkiEngine, EqualInseparableCharactersKeepTogether) {
    auto allowance = [&](bool rule) {
        TextAttributes v = Mincho();
        v.inseparableRule = rule;
        LayJapanese(u"\u3042\u2015\u2015\u3042", v);
        AkiInformation info;
        layout.CollectAki(text, runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
        return info.GetExpansion(12);
    };
    EXPECT_DOUBLE_EQ(allowance(true), 20.0);  // nothing between the two dashes
    EXPECT_DOUBLE_EQ(allowance(false), 30.0);
}

// Full-width １，０００: with the numeral rule the comma takes no aki of the table.
TEST_F(AkiEngine, TheNumeralRuleKeepsTheSeparatorsAki) {
    auto after = [&](bool rule) {
        TextAttributes v = Mincho();
        v.numeralRule = rule;
        LayJapanese(u"\uFF11\uFF0C\uFF10\uFF10\uFF10", v);
        layout.ApplyDefaultAki(text, runs, 23, 22);
        AkiInformation info;
        layout.CollectAki(text, runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
        return std::make_pair(X(2), info.GetCompression(2));
    };
    EXPECT_NEAR(after(true).first, 15.0, kTolerance);  // the trimmed comma, nothing after it
    EXPECT_EQ(after(true).second, 0.0);
    EXPECT_NEAR(after(false).first, 20.0, kTolerance);  // the table's half em after the comma
    EXPECT_DOUBLE_EQ(after(false).second, 5.0);
}

// A fixed aki other than -1.0 is fixed, a negative one too: -0.25 em after every character.
TEST_F(AkiEngine, AFixedNegativeAki) {
    AkiTriple t;
    EXPECT_TRUE(FixedAkiTriple(-0.25, 10.0, &t));
    EXPECT_DOUBLE_EQ(t.opt, -2.5);
    EXPECT_FALSE(FixedAkiTriple(-1.0, 10.0, &t));
    EXPECT_FALSE(FixedAkiTriple(NAN, 10.0, &t));
    TextAttributes v = Mincho();
    v.akiAfter = -0.25;
    LayJapanese(u"\u6F22\u5B57\u3042", v);
    layout.ApplyDefaultAki(text, runs, 23, 22);
    ExpectPositions(Xs(), {0.0, 7.5, 15.0, 22.5});
    AkiInformation info;
    layout.CollectAki(text, runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
    EXPECT_TRUE(info.IsEmpty());  // neither stretches nor shrinks, nor takes the one-em allowance
}

// A line whose Western letter spacing would leave the limits is refused whole; in the rebuild
// pass the same ratios are applied without the test, so the retry writes the line whole.
TEST_F(AkiEngine, ARefusedJustificationLeavesTheLineAsItWas) {
    LayJapanese(u"\u6F22ab\u5B57", Mincho());
    layout.fMergedNonWide = 1;  // what turns the letter-spacing test on
    layout.ApplyDefaultAki(text, runs, 23, 22);
    const std::vector<double> natural = Xs();
    AkiInformation info;
    layout.CollectAki(text, runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
    AkiInformation ratios = info;
    EXPECT_EQ(ratios.Distribute(20.0, 3, nullptr), 3);  // far beyond the table: one em's share per pair
    EXPECT_FALSE(layout.ApplyAkiJustification(text, runs, &ratios, 23, 22, 0, 0, false));
    ExpectPositions(Xs(), natural);
    globals.fInRebuildPass = 1;
    EXPECT_TRUE(layout.ApplyAkiJustification(text, runs, &ratios, 23, 22, 0, 0, false));
    EXPECT_NEAR(X(4) - natural[4], 20.0, 1e-3);
    globals.fInRebuildPass = 0;
}

// Two flush spaces share the free space of a line equally.
TEST_F(AkiEngine, FlushSpacesShareTheLine) {
    LayJapanese(u"\u6F22\u2001\u5B57\u2001\u3042", Mincho());
    layout.ApplyDefaultAki(text, runs, 23, 22);
    const std::vector<double> natural = Xs();
    AkiInformation info;
    layout.CollectAki(text, runs, &info, 23, 22, nullptr, nullptr, 0, 0, false, nullptr);
    info.Distribute(12.0, 3, nullptr);
    EXPECT_TRUE(layout.ApplyAkiJustification(text, runs, &info, 23, 22, 0, 0, false));
    // The table's priority 12 comes after the flush spaces' 11: the spaces take it all.
    EXPECT_NEAR(X(2) - natural[2], 6.0, 1e-6);
    EXPECT_NEAR(X(4) - natural[4], 12.0, 1e-6);
    EXPECT_NEAR(X(5) - natural[5], 12.0, 1e-6);
}

// Tsume 1.0 takes half the glyph's width, half on each side; proportional tsume 1.0 leaves a
// kana its ink.
TEST_F(AkiEngine, Tsume) {
    TextAttributes v = Mincho();
    v.tsume = 1.0;
    v.usesTsume = true;
    LayJapanese(u"\u6F22\u5B57", v);
    ExpectPositions(Xs(), {0.0, 5.0, 10.0});
    EXPECT_NEAR(layout.fSpacing[0], -2.5, kTolerance);
    EXPECT_NEAR(layout.fSpacing[1], -2.5, kTolerance);

    TextAttributes p = Mincho();
    p.proportionalTsume = 1.0;
    LayJapanese(u"\u3042\u3044", p);
    auto face = host::fonts::FontLibrary::Instance().Find("IPAMincho", "Regular");
    ASSERT_TRUE(face);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(library, face->Path().c_str(), 0, &ft), 0);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(FT_Load_Char(ft, i == 0 ? 0x3042 : 0x3044, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        FT_BBox box;
        FT_Outline_Get_CBox(&ft->glyph->outline, &box);
        const double ink = (box.xMax - box.xMin) * 10.0 / ft->units_per_EM;
        EXPECT_NEAR(X(i + 1) - X(i), ink, 0.01) << i;
        EXPECT_NEAR(layout.fSpacing[i], -box.xMin * 10.0 / ft->units_per_EM, 0.01) << i;
    }
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
}

// With grid spacing a full-width character's grid value is its cell's share of the paragraph's
// character spacing; a Latin letter's is 0.
TEST_F(AkiEngine, GridSpacingValues) {
    globals.fTextOption3 = 1;
    globals.fJapaneseOption9 = 2.0;
    LayJapanese(u"\u6F22a", Mincho());
    ASSERT_GE(layout.fGridSpacing.size(), 2u);
    EXPECT_NEAR(layout.fGridSpacing[0], 2.0, kTolerance);
    EXPECT_EQ(layout.fGridSpacing[1], 0.0f);
}

// A font that kerns with the OpenType method positions its glyphs itself (run flag 0x100);
// IPAMincho without GPOS does not.
TEST_F(AkiEngine, FontPositionedRuns) {
    TextAttributes dejavu;
    dejavu.fontFamily = "DejaVu Sans";
    dejavu.fontStyle = "Book";
    dejavu.kerningMethod = 15972;
    LayJapanese(u"AV", dejavu);
    EXPECT_TRUE(runs[0].fFlags & TextRun::kFontPositioned);
    TextAttributes m = Mincho();
    m.kerningMethod = 15972;
    m.proportionalMetrics = true;
    LayJapanese(u"\u3042\u3001", m);
    EXPECT_FALSE(runs[0].fFlags & TextRun::kFontPositioned);
    EXPECT_NEAR(X(2) - X(1), 5.0, kTolerance);  // so the comma keeps its trim
}
