// The drop cap context through fakes: its two run-cache filters, the grid and left-edge rules of
// the width it reports and writes, and its answers when there is nothing to take or a child
// takes nothing.

#include "node/ContextDropcap.h"

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQGlobals.h"
#include "node/ContextRoot.h"
#include "node/DropCapFilters.h"
#include "node/TextRun.h"
#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DropCapFilters, SpacesInsideTheAskedCountBecomeNoBreakSpaces) {
    DropCapSpaceFilter filter(100, 3);
    struct Row {
        uint32_t position, codePoint, expected;
    };
    for (const Row& r : {Row{101, 0x20, 0xA0}, Row{102, 0x20, 0xA0}, Row{103, 0x20, 0x20}, Row{101, 0x3000, 0x3000},
                         Row{101, 'A', 'A'}})
        EXPECT_EQ(filter.FilterChar(r.position, r.codePoint), r.expected) << r.position << " " << r.codePoint;
}

TEST(DropCapFilters, ScaleFilterHandsOutAScaledCloneAndMarksTheRun) {
    tqfake::SettableStyle style;
    style.pointSize = 12.0;
    DropCapScaleFilter filter(4.0);
    TE::IDrawingStyle* scaled = filter.FilterStyle(&style);
    ASSERT_NE(scaled, &style);
    EXPECT_DOUBLE_EQ(scaled->GetPointSize(), 48.0);
    EXPECT_DOUBLE_EQ(style.GetPointSize(), 12.0);
    TextRun run(scaled);
    filter.FilterRunFlags(&run);
    EXPECT_TRUE(run.fFlags & TextRun::kDropCapScaled);

    // A style that cannot be cloned passes unchanged rather than losing its text.
    tqfake::DrawingStyle plain;
    EXPECT_EQ(filter.FilterStyle(&plain), &plain);
    EXPECT_DOUBLE_EQ(plain.GetPointSize(), 12.0);
}

// A builder that keeps what the drop cap hands it.
class DropCapBuilder : public tqfake::WaxBuilder {
public:
    void SetDropCap(double offset, double scale, bool axis) override {
        calls.push_back({offset, scale, axis});
    }
    struct Call {
        double offset, scale;
        bool axis;
    };
    std::vector<Call> calls;
};

class DropCapContext : public AssertionCapture {
protected:
    void TearDown() override {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
        AssertionCapture::TearDown();
    }
    // A drop cap whose one child is `natural` points wide, on a grid of 10-point cells.
    Context_Dropcap& Make(uint32_t options, double natural) {
        dropCap = std::make_unique<Context_Dropcap>(&root, nullptr, 0);
        dropCap->fOptions = options;
        dropCap->fReferenceSize = 10.0;
        auto* child = new tqfake::RecordingContext(dropCap.get(), &log, "text");
        child->width = natural;
        child->charCount = 1;
        dropCap->AppendChild(child);
        return *dropCap;
    }
    double Written(Context_Dropcap& d, double* penX = nullptr) {
        DropCapBuilder builder;
        double origin[2] = {0.0, 0.0};
        d.WriteToWax(origin, &builder);
        if (penX) *penX = log.empty() ? 0.0 : std::stod(log.back().substr(log.back().rfind(' ') + 1));
        EXPECT_EQ(builder.calls.size(), 2u);
        return builder.calls.empty() ? 0.0 : builder.calls.front().scale;
    }

    TQ_Globals settings;
    Context_Root root{nullptr, &settings};
    std::unique_ptr<Context_Dropcap> dropCap;
    std::vector<std::string> log;
};

TEST_F(DropCapContext, GridOptionsFitTheWidthToWholeCells) {
    struct Row {
        uint32_t options;
        double natural, reported, hScale;
    };
    const Row rows[] = {
        {kDropCapGridFit | kDropCapGridRoundUp, 23.0, 30.0, 30.0 / 23.0},
        {kDropCapGridFit | kDropCapGridRoundDown, 23.0, 20.0, 20.0 / 23.0},
        {kDropCapGridFit, 23.0, 30.0, 1.0},  // reported on the grid, written at its natural width
        {kDropCapGridFit, 7.0, 10.0, 10.0 / 7.0},
        {kDropCapGridRoundDown, 7.0, 10.0, 10.0 / 7.0},  // never below one cell
        {kDropCapAlignLeftEdge, 7.0, 10.0, 1.0},  // narrower than a cell: a cell, even off the grid
        {kDropCapAlignLeftEdge, 23.0, 23.0, 1.0},
        {0, 7.0, 7.0, 1.0},
    };
    for (const Row& r : rows) {
        Context_Dropcap& d = Make(r.options, r.natural);
        EXPECT_DOUBLE_EQ(d.GetWidth(nullptr, nullptr), r.reported) << r.options << " " << r.natural;
        EXPECT_DOUBLE_EQ(Written(d), r.hScale) << r.options << " " << r.natural;
    }
}

TEST_F(DropCapContext, AlignLeftEdgeTakesTheInkOffsetOffTheWidthAndThePen) {
    // Ink starting 2 points right of the origin, at scale 3.
    for (bool rtl : {false, true}) {
        Context_Dropcap& d = Make(kDropCapAlignLeftEdge, 40.0);
        d.fInkLeft = 2.0;
        d.fInkRight = 10.0;
        d.fInkTop = -12.0;
        d.fScale = 3.0;
        settings.fRightToLeft = rtl;
        EXPECT_DOUBLE_EQ(d.GetWidth(nullptr, nullptr), 34.0) << rtl;
        double pen = 0.0;
        Written(d, &pen);
        EXPECT_DOUBLE_EQ(pen, rtl ? 0.0 : -6.0) << "the pen starts where the text leaf is written";
        log.clear();
    }
}

TEST_F(DropCapContext, WritesOnItsBaselineAndResetsTheBuilder) {
    Context_Dropcap& d = Make(0, 20.0);
    d.fBaselineOffset = 28.8;
    DropCapBuilder builder;
    double origin[2] = {5.0, 0.0};
    d.WriteToWax(origin, &builder);
    ASSERT_EQ(builder.calls.size(), 2u);
    EXPECT_DOUBLE_EQ(builder.calls[0].offset, 28.8);
    EXPECT_DOUBLE_EQ(builder.calls[1].offset, 0.0);
    EXPECT_DOUBLE_EQ(builder.calls[1].scale, 1.0);
    EXPECT_FALSE(builder.IsInDropCap());
    EXPECT_DOUBLE_EQ(origin[0], 25.0);
    EXPECT_TRUE(root.RunCache().StyleFilters().empty());
}

TEST_F(DropCapContext, NothingToTakeMakesNoChildAndNoCandidate) {
    // A run cache without text: the drop cap takes nothing and the root moves on.
    dropCap = std::make_unique<Context_Dropcap>(&root, nullptr, 0);
    dropCap->fSpaceAfter = 3.0;
    uint32_t flags = 0;
    EXPECT_EQ(dropCap->Fill(nullptr, 0, &flags, 100, nullptr, nullptr), 0u);
    EXPECT_EQ(dropCap->ChildCount(), 0u);
    EXPECT_DOUBLE_EQ(dropCap->fSpaceAfter, 0.0);
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(root.RunCache().StyleFilters().empty());
    EXPECT_TRUE(root.RunCache().CharFilters().empty());
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    EXPECT_FALSE(dropCap->NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_EQ(settings.fCurrentDropCap, nullptr);
}

// Its children after the first come from a queue: each takes nothing and yields no break.
class StalledDropCap : public tqfake::QueuedChildren<Context_Dropcap> {
public:
    StalledDropCap(ComposeContext* parent) : QueuedChildren(parent, nullptr, 0) { logCreates = true; }
};

TEST_F(DropCapContext, ChildrenThatTakeNothingEndTheBreakSearch) {
    StalledDropCap d(&root);
    d.fCharCount = 3;
    auto* first = new tqfake::RecordingContext(&d, &d.log, "first");
    first->breaks = {1};
    d.AppendChild(first);
    for (int i = 0; i < 100; ++i) d.Prepare("empty", 0);
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    EXPECT_TRUE(d.NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_EQ(node.fOffset, 1);
    EXPECT_LT(d.ChildCount(), 20u);  // bounded, not one child per pass for ever
    // The candidate is made once.
    EXPECT_FALSE(d.NextBreak(&node, &metrics, &maximum, 100, nullptr));
    EXPECT_DOUBLE_EQ(maximum, 1.0);
}

TEST_F(DropCapContext, TheCurrentDropCapIsClearedWithItUnlessTheSettingsWentFirst) {
    dropCap = std::make_unique<Context_Dropcap>(&root, nullptr, 0);
    settings.fCurrentDropCap = dropCap.get();
    dropCap->fCurrent = 1;
    dropCap.reset();
    EXPECT_EQ(settings.fCurrentDropCap, nullptr);

    // A drop cap kept in a stored table outlives the composer's settings: they let it know.
    auto gone = std::make_unique<TQ_Globals>();
    Context_Root kept{nullptr, gone.get()};
    auto* stored = new Context_Dropcap(&kept, nullptr, 0);
    kept.AppendChild(stored);
    gone->fCurrentDropCap = stored;
    stored->fCurrent = 1;
    gone.reset();
    EXPECT_EQ(stored->fCurrent, 0);
    kept.DeleteChildren();  // reaches no settings (the address sanitizer would see it)
}

}  // namespace
