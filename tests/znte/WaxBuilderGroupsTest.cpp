// The wax builder's groups, driven as the tate-chu-yoko and warichu contexts drive them, over
// real host drawing styles; read back as the tree of group runs in the host line.

#include "IWaxLine.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The segment count sits from bit 6 up, so this word describes a line of one segment.
constexpr uint32_t kOneSegmentLine = (1u << 6);
constexpr double kEps = 1e-6;

// Each test opens and closes groups on one builder and then reads the run tree from the host line.
// The adapter is built over the line and the builder is handed the settings' address, so the line
// has to be declared before its adapter.
struct WaxGroups : AssertionCapture {
    host::SessionScope session;
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;
    std::vector<InterfacePtr<IDrawingStyleAttributes>> hostStyles;
    // Tests keep the plain pointer that Style returns while they add more styles. Holding each
    // adapter in a unique_ptr keeps its address fixed when the vector grows, and declaring this
    // after hostStyles destroys the adapters before the host styles they were made over.
    std::vector<std::unique_ptr<ZNTE_DrawingStyle>> styles;
    // The builder gets a pointer into the inner vector's buffer. Growing the outer vector moves
    // the inner ones, which leaves their buffers where they are.
    std::vector<std::vector<ShapedGlyph>> records;

    void SetUp() override {
        AssertionCapture::SetUp();
        // Kind 1 is the Japanese composer.
        settings.fComposerKind = 1;
        line->SetSegmentWidth(200.0, 0);
        line->SetExtentStart(10.0);  // the line's height
        builder.SetComposer(nullptr, &settings);
    }
    // The gap and the line count matter to the warichu tests alone; the tate-chu-yoko tests leave
    // them at their defaults.
    ZNTE_DrawingStyle* Style(double size, double gap = 0.0, int16_t lines = 2) {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = size;
        v.warichuLineGap = gap;
        v.warichuLines = lines;
        hostStyles.emplace_back(host::attributes::AttributeSet::Create(v, nullptr));
        styles.push_back(std::make_unique<ZNTE_DrawingStyle>(hostStyles.back().get(), true));
        return styles.back().get();
    }
    void Begin(double penX) {
        const uint32_t flags = kOneSegmentLine;
        builder.Begin(&teLine, &flags);
        builder.BeginSegment(0, 1.0, penX, true);
        // With both extents zero, the positions the tests expect follow from the em sizes and the
        // line height of 10.
        builder.SetLineExtents(0.0, 0.0);
    }
    // One run of glyphs of the advances from the pen x.
    void WriteRun(ZNTE_DrawingStyle* style, double penX, const std::vector<float>& advances) {
        std::vector<ShapedGlyph> glyphs;
        float x = 0.0f;
        for (float a : advances) {
            glyphs.push_back({1, x, 0.0f});
            x += a;
        }
        // A glyph's advance is the distance to the next record, so the last glyph needs this one:
        // {6, 6} gives the positions 0, 6 and 12.
        glyphs.push_back({0, x, 0.0f});
        records.push_back(std::move(glyphs));
        builder.SetGlyphs(nullptr, penX, records.back().data(), nullptr, false);
        builder.SetDrawingStyle(style, false, false);
        for (size_t i = 0; i < advances.size(); ++i) builder.WriteGlyph();
        builder.FinishRun();
        builder.ClearGlyphs();
    }
    void End() {
        builder.EndSegment();
        builder.End();
    }
    // Fails on every assertion the builder reports.
    void ExpectOnlyKnownSeams() {
        for (const auto& a : TakeAssertions())
            ADD_FAILURE() << a.message;
    }
    static InterfacePtr<IWaxRunCollection> Children(IWaxRun* run) {
        return InterfacePtr<IWaxRunCollection>(run, IID_IWAXRUNCOLLECTION);
    }
};

TEST_F(WaxGroups, TateChuYokoGroupTurnsAndCentresItsRunsAcrossTheLine) {
    ZNTE_DrawingStyle* style = Style(10.0);
    Begin(100.0);
    builder.OpenGroup(3, 0.0, 0.0, 0.0);
    WriteRun(style, 100.0, {6.0f, 6.0f});  // "12", 12 wide
    builder.CloseGroup(3);
    End();

    ASSERT_EQ(line->runs.Count(), 1);
    IWaxRun* group = line->runs.At(0);
    EXPECT_EQ(group->GetRunClass(), kWaxTateChuYokoClass);
    const VXMatrix m = group->GetMatrix();
    // Turned by -90 degrees, moved by (em height + start x, (width - line height) / 2).
    EXPECT_NEAR(ToDouble(m[0]), 0.0, kEps);
    EXPECT_NEAR(ToDouble(m[1]), -1.0, kEps);
    EXPECT_NEAR(ToDouble(m[2]), 1.0, kEps);
    EXPECT_NEAR(ToDouble(m[3]), 0.0, kEps);
    // The em height of 10 plus the start at 100.
    EXPECT_NEAR(ToDouble(m[4]), 110.0, kEps);
    // (12 - 10) / 2 = 1: the pair is 2 wider than the line is high, so half of that stands out on
    // either side.
    EXPECT_NEAR(ToDouble(m[5]), 1.0, kEps);
    auto children = Children(group);
    ASSERT_TRUE(children);
    ASSERT_EQ(children->Count(), 1);
    EXPECT_NEAR(ToDouble(children->GetRun(0)->GetX()), 0.0, kEps);  // from the group's start
    ExpectOnlyKnownSeams();
}

TEST_F(WaxGroups, WarichuLinesStackAcrossTheMainLine) {
    ZNTE_DrawingStyle* small = Style(5.0, 1.0, 2);
    Begin(30.0);
    builder.OpenGroup(1, 0.0, 0.0, 0.0);
    WriteRun(small, 30.0, {5.0f, 5.0f, 5.0f, 5.0f});  // 20 wide
    // Closing kind 2 ends the small line but leaves the set open, so the next kind 2 becomes its
    // second line. Opening the set had already started the first one.
    builder.CloseGroup(2);
    builder.OpenGroup(2, 0.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 30.0) << "the second small line starts where the set does";
    WriteRun(small, 30.0, {5.0f, 5.0f, 5.0f});  // 15 wide
    builder.CloseGroup(1);
    // The set starts at 30 and its lines are 20 and 15 wide, so the pen goes to 30 + 20 rather
    // than to the end of the line written last.
    EXPECT_DOUBLE_EQ(builder.GetPenX(), 50.0) << "after the set's widest line";
    End();

    ASSERT_EQ(line->runs.Count(), 1);
    IWaxRun* set = line->runs.At(0);
    EXPECT_EQ(set->GetRunClass(), kWaxWarichuSetClass);
    EXPECT_DOUBLE_EQ(ToDouble(set->GetX()), 30.0);
    auto lines = Children(set);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->Count(), 2);
    // Heights 5 and 5 with a gap of 1 on a line of 10: -5.5 and +0.5 from the lines' own y.
    IWaxRun* first = lines->GetRun(0);
    IWaxRun* second = lines->GetRun(1);
    const double y0 = ToDouble(Children(first)->GetRun(0)->GetY());
    EXPECT_EQ(first->GetRunClass(), kWaxWarichuLineClass);
    EXPECT_NEAR(y0, 0.0, kEps) << "a small line's runs stand on its own baseline";
    EXPECT_NEAR(ToDouble(first->GetY()), -5.5, kEps);
    // One small line's height and the gap below the first: -5.5 + 5 + 1 = 0.5.
    EXPECT_NEAR(ToDouble(second->GetY()), 0.5, kEps);
    EXPECT_NEAR(ToDouble(first->GetX()), 0.0, kEps);
    ExpectOnlyKnownSeams();
}

TEST_F(WaxGroups, ASetOfOneLineWhereTwoAreAskedCountsItsHeightTwice) {
    ZNTE_DrawingStyle* small = Style(5.0, 1.0, 2);
    Begin(0.0);
    builder.OpenGroup(1, 0.0, 0.0, 0.0);
    WriteRun(small, 0.0, {5.0f});
    // The small line is still open here; closing the set closes it too.
    builder.CloseGroup(1);
    End();
    auto lines = Children(line->runs.At(0));
    ASSERT_EQ(lines->Count(), 1);
    // T = 5 / 1 x 2 + 1 = 11: y = 5.5 - 5 - 11 + 5.
    EXPECT_NEAR(ToDouble(lines->GetRun(0)->GetY()), -5.5, kEps);
}

TEST_F(WaxGroups, UnknownKindsAndClosesWithoutAGroupDoNothing) {
    ZNTE_DrawingStyle* style = Style(10.0);
    Begin(0.0);
    builder.OpenGroup(7, 0.0, 0.0, 0.0);
    builder.CloseGroup(1);  // no warichu open
    builder.OpenGroup(3, 0.0, 0.0, 0.0);
    WriteRun(style, 0.0, {10.0f});
    // A close has to name the kind that is open. Kind 2 belongs to warichu, so the run stays in
    // the open group until kind 3 closes it.
    builder.CloseGroup(2);  // the open group is tate-chu-yoko: nothing closes
    builder.CloseGroup(3);
    End();
    ASSERT_EQ(line->runs.Count(), 1);
    // A single tate-chu-yoko run at the top level shows that kind 7 put no group of its own into
    // the line.
    EXPECT_EQ(line->runs.At(0)->GetRunClass(), kWaxTateChuYokoClass);
}

}  // namespace
