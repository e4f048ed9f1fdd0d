// The wax builder under the Japanese composer, over a real host style in IPAMincho: each closed
// run is shifted across the line by its CJK character alignment against the line's extents, and
// each glyph is centred in its em cell, with a transform of its own where tsume, a turn or a slant
// makes the glyphs differ.

#include "IWaxLine.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEFont.h"
#include "TextRunPosition.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "node/TextRun.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kOneSegmentLine = (1u << 15) | (1u << 6) | (1u << 16);
constexpr uint32_t kAlignedRunFlag = 4;

host::attributes::TextAttributes Mincho() {
    host::attributes::TextAttributes values;
    values.fontFamily = "IPAMincho";
    values.fontStyle = "Regular";
    values.pointSize = 10.0;
    return values;
}

struct WaxBuilderJapanese : AssertionCapture {
    host::SessionScope session;
    InterfacePtr<IDrawingStyleAttributes> hostStyle{host::attributes::AttributeSet::Create(Mincho())};
    ZNTE_DrawingStyle style{hostStyle.get(), true};
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;
    std::vector<ShapedGlyph> glyphs;

    void SetUp() override {
        AssertionCapture::SetUp();
        line->SetSegmentWidth(200.0, 0);
        line->extentStart = 10.0;
        settings.fComposerKind = 1;
        builder.SetComposer(nullptr, &settings);
        // 漢字かな at full width.
        float x = 0.0f;
        for (uint32_t c : {0x6F22u, 0x5B57u, 0x304Bu, 0x306Au}) {
            glyphs.push_back({style.GetFontInstance(false)->GetGlyphForChar(c), x, 0.0f});
            x += 10.0f;
        }
        glyphs.push_back({0, x, 0.0f});
    }
    host::attributes::TextAttributes& Values() { return host::attributes::AttributeSet::From(hostStyle.get())->Values(); }

    // The four glyphs as one run, between line extents e1 and e2.
    void WriteRun(double e1, double e2, bool vertical = false) {
        const uint32_t flags = kOneSegmentLine;
        builder.Begin(&teLine, &flags);
        builder.BeginSegment(0, 1.0, 0.0, true);
        builder.SetLineExtents(e1, e2);
        builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
        builder.SetDrawingStyle(&style, vertical, false);
        for (size_t i = 0; i + 1 < glyphs.size(); ++i) builder.WriteGlyph();
        builder.FinishRun();
        builder.ClearGlyphs();
        builder.EndSegment();
        builder.End();
    }
    IWaxRun* Run() const { return line->runs.At(0); }
    uint32_t FlagWord() const {
        InterfacePtr<IWaxRunFlags> flags(Run(), IID_IWAXRUNFLAGS);
        return flags ? flags->Get() : 0;
    }
};

// The shift of a closed run: baseline alignment takes the line's first extent, the em-box
// alignments the reference height (the paragraph's largest em box, else the line's height), and a
// drop cap always aligns its em box. The standard composer shifts nothing.
TEST_F(WaxBuilderJapanese, AClosedRunIsShiftedAcrossTheLineByItsCharacterAlignment) {
    const double E0 = ToDouble(hostStyle->GetEmBoxStart(0, 0)), E1 = ToDouble(hostStyle->GetEmBoxEnd(0, 0));
    const double I1 = ToDouble(hostStyle->GetIcfBoxEnd(0, 0));
    ASSERT_LT(E0, E1);
    struct Case {
        int32_t mode;
        double runMetricsMaximum;
        bool inDropCap;
        double expected;
    };
    const double e1 = 9.0, e2 = 8.0;
    const Case cases[] = {
        {0, 12.0, false, -e1},
        {3, 12.0, false, -12.0 - E0},
        {3, 0.0, false, -10.0 - E0},  // no em box measured: the line's height
        {4, 12.0, false, -I1 - (e1 - e2)},
        {0, 12.0, true, -E1},  // forced to the em-box end
    };
    for (const Case& c : cases) {
        line->runs.Clear();
        Values().characterAlignment = c.mode;
        settings.fRunMetricsMaximum = c.runMetricsMaximum;
        builder.SetInDropCap(c.inDropCap);
        WriteRun(e1, e2);
        ASSERT_EQ(line->runs.Count(), 1);
        EXPECT_NEAR(ToDouble(Run()->GetY()), c.expected, 1e-9) << c.mode << " " << c.inDropCap;
        EXPECT_EQ(FlagWord() & kAlignedRunFlag, kAlignedRunFlag);
    }
    builder.SetInDropCap(false);
    line->runs.Clear();
    settings.fComposerKind = 0;
    WriteRun(e1, e2);
    EXPECT_DOUBLE_EQ(ToDouble(Run()->GetY()), 0.0);
    EXPECT_EQ(FlagWord() & kAlignedRunFlag, 0u);
    EXPECT_TRUE(TakeAssertions().empty());
}

// An upright unslanted run is centred as a whole and needs no offset; a slanted run is moved back
// so that each glyph's slanted centre sits on its cell's centre; tsume gives every glyph a
// transform of its own.
TEST_F(WaxBuilderJapanese, GlyphsAreCentredInTheirEmCells) {
    WriteRun(0.0, 0.0);
    VXMatrix m;
    VXReal dx = 1.0, dy = 1.0;
    InterfacePtr<IWaxGlyphData> data(Run(), IID_IWAXGLYPHDATA);
    data->GetRunTransform(&m, &dx, &dy);
    EXPECT_EQ(m, VXMatrix());
    EXPECT_NEAR(ToDouble(dx), 0.0, 1e-9);
    EXPECT_NEAR(ToDouble(dy), 0.0, 1e-9);
    for (const host::WaxGlyph& g : *host::GlyphsOf(Run())) EXPECT_FALSE(g.hasTransform);

    line->runs.Clear();
    Values().skew = 12.0;
    WriteRun(0.0, 0.0);
    data = InterfacePtr<IWaxGlyphData>(Run(), IID_IWAXGLYPHDATA);
    data->GetRunTransform(&m, &dx, &dy);
    // The font's box centre, slanted and moved, lands where it stood unslanted.
    TE::Rect bounds;
    style.GetFont()->GetBounds(bounds);
    TE::Matrix font;
    style.GetFontMatrix(font);
    const double cy = (bounds.top + bounds.bottom) / 2.0 * font[3];
    const double cx = style.GetFontInstance(false)->GetGlyphWidth(glyphs[0].glyph) / 2.0;
    VXReal x = cx, y = cy;
    m.Transform(x, y);
    EXPECT_NEAR(ToDouble(x) + ToDouble(dx), cx, 1e-6);
    EXPECT_NEAR(ToDouble(y) + ToDouble(dy), cy, 1e-6);
    EXPECT_GT(std::fabs(ToDouble(dx)), 0.1);

    line->runs.Clear();
    Values().skew = 0.0;
    Values().tsume = 0.5;
    WriteRun(0.0, 0.0);
    for (const host::WaxGlyph& g : *host::GlyphsOf(Run())) EXPECT_TRUE(g.hasTransform);
    EXPECT_TRUE(TakeAssertions().empty());
}

// An expansion of four glyphs over a vertical and a horizontal text run in a vertical run: only
// the horizontal run's glyphs are turned a quarter, clockwise.
TEST_F(WaxBuilderJapanese, AnExpansionTurnsTheGlyphsSetAcrossTheRun) {
    std::vector<TextRun> runs(2, TextRun(&style));
    runs[0].fCharCount = 2;
    runs[0].fFlags = TextRun::kUpright;
    runs[1].fCharCount = 2;
    TextRunPosition position{&runs, 0, 0};
    const uint32_t flags = kOneSegmentLine;
    builder.Begin(&teLine, &flags);
    builder.BeginSegment(0, 1.0, 0.0, true);
    builder.SetGlyphs(nullptr, 0.0, glyphs.data(), nullptr, true);
    builder.SetDrawingStyle(&style, true, false);
    builder.WriteExpandedCharacter(&position, 4, false);
    builder.FinishRun();
    builder.End();
    ASSERT_EQ(line->runs.Count(), 1);
    const auto& written = *host::GlyphsOf(Run());
    ASSERT_EQ(written.size(), 4u);
    VXMatrix turn;
    turn.Rotate(90.0);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(written[i].hasTransform) << i;  // a vertical run of unequal advances
        EXPECT_EQ(written[i].matrix == turn, i >= 2) << i;
    }
    EXPECT_EQ(position.runIndex, 2);
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
