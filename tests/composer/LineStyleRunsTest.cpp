#include "support/EngineFakes.h"

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"

#include <string>

#include <gtest/gtest.h>

namespace {

class LineStyleRuns : public ::testing::Test {
protected:
    void SetUp() override { composer.fCompositionStyle = &composition; }
    void List(std::vector<TE::NestedLineStyle> list) { composition.nested = std::move(list); }

    tqfake::CompositionStyle composition;
    TQ_Composer composer;
};

}  // namespace

TEST_F(LineStyleRuns, FromTheParagraphStartEveryRunTakesTheFirstEntry) {
    composer.fLineStyleRuns = {LineStyleRun{{9}, 5, -1, 0}};
    EXPECT_FALSE(composer.InitLineStyleRuns(0, 0, 20, {}));
    EXPECT_EQ(composer.fLineStyleRuns.size(), 1u);

    const std::vector<TE::NestedLineStyle> list = {{3, 2}, {4, 1}, {0, 2}};
    EXPECT_TRUE(composer.InitLineStyleRuns(10, 10, 30, list));
    ASSERT_EQ(composer.fLineStyleRuns.size(), 2u);
    EXPECT_EQ(composer.fLineStyleRuns[0].styles, (std::vector<uint32_t>{3, 9}));
    EXPECT_EQ(composer.fLineStyleRuns[0].listIndex, 0);
    EXPECT_EQ(composer.fLineStyleRuns[0].linesLeft, 2);
    EXPECT_EQ(composer.fLineStyleRuns[1].characters, 20);

    // A limit at or before the compose start covers no text and adds no run.
    composer.fLineStyleRuns.clear();
    EXPECT_TRUE(composer.InitLineStyleRuns(10, 10, 10, list));
    EXPECT_TRUE(composer.fLineStyleRuns.empty());
}

TEST_F(LineStyleRuns, FromInsideTheParagraphOnlyAtTheEndOfAStoredRun) {
    const std::vector<TE::NestedLineStyle> list = {{3, 2}, {4, 1}};
    const std::vector<LineStyleRun> stored = {LineStyleRun{{3}, 6, 0, -1}, LineStyleRun{{3}, 4, 0, 1}};
    composer.fLineStyleRuns = stored;
    EXPECT_FALSE(composer.InitLineStyleRuns(4, 0, 30, list));  // inside the first run
    EXPECT_EQ(composer.fLineStyleRuns[1].listIndex, stored[1].listIndex);

    // At the end of the first run: the runs after it take the next entry, and one more run
    // covers the rest of the text.
    EXPECT_FALSE(composer.InitLineStyleRuns(6, 0, 30, list));
    ASSERT_EQ(composer.fLineStyleRuns.size(), 3u);
    EXPECT_EQ(composer.fLineStyleRuns[1].styles, (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(composer.fLineStyleRuns[1].listIndex, 1);
    EXPECT_EQ(composer.fLineStyleRuns[1].linesLeft, 1);
    EXPECT_EQ(composer.fLineStyleRuns[2].characters, 20);

    // Runs that the host kept from an older list point past it: nothing is read out of range.
    composer.fLineStyleRuns = {LineStyleRun{{3}, 6, 7, -2}};
    EXPECT_FALSE(composer.InitLineStyleRuns(6, 0, 30, list));
    composer.fLineStyleRuns = {LineStyleRun{{3}, 6, -1, 0}};
    EXPECT_FALSE(composer.InitLineStyleRuns(6, 0, 30, list));
    composer.fLineStyleRuns = {LineStyleRun{{3}, 6, 9, -5}};
    EXPECT_FALSE(composer.InitLineStyleRuns(6, 0, 30, list));
    EXPECT_EQ(composer.fLineStyleRuns.size(), 1u);
}

TEST_F(LineStyleRuns, NextRunRepeatsOncePerCall) {
    List({{3, 2}, {4, 1}, {0, 2}});
    composer.fNestedStyleIndex = 1;
    composer.NextLineStyleRun();  // after B the repeat entry goes back to A
    EXPECT_EQ(composer.fCurrentLineStyleRun.listIndex, 0);
    EXPECT_EQ(composer.fCurrentLineStyleRun.styles, (std::vector<uint32_t>{3}));
    EXPECT_EQ(composer.fCurrentLineStyleRun.linesLeft, 2);
    composer.fNestedStyleIndex = 0;
    composer.NextLineStyleRun();
    EXPECT_EQ(composer.fCurrentLineStyleRun.listIndex, 1);

    // Entries of no lines are passed over; a second repeat in one call stops the walk.
    List({{3, 0}, {4, 0}, {0, 2}});
    composer.fNestedStyleIndex = 0;
    composer.NextLineStyleRun();
    EXPECT_EQ(composer.fCurrentLineStyleRun.listIndex, -1);
    EXPECT_TRUE(composer.fCurrentLineStyleRun.styles.empty());

    // Without nested styles in force nothing changes.
    composer.fCurrentLineStyleRun = LineStyleRun{{7}, 0, 5, 1};
    composer.fNestedStyleIndex = -1;
    composer.NextLineStyleRun();
    EXPECT_EQ(composer.fCurrentLineStyleRun.listIndex, 5);
}

namespace {

struct AdvanceCase {
    const char* what;
    std::vector<LineStyleRun> runs;
    int16_t lineEnd;  // the committed line's end, from the paragraph start
    std::vector<LineStyleRun> after;
    int32_t nestedIndexAfter;
    bool handedBack;  // the runs go to the host and the later nodes go
};

std::string Describe(const std::vector<LineStyleRun>& runs) {
    std::string s;
    for (const LineStyleRun& r : runs) {
        s += "{[";
        for (uint32_t style : r.styles) s += std::to_string(style) + " ";
        s += "] " + std::to_string(r.characters) + " " + std::to_string(r.listIndex) + " " +
             std::to_string(r.linesLeft) + "} ";
    }
    return s;
}

}  // namespace

// A committed line of the list [(3, 2), (4, 1), (5, 1)] with the walk at entry 0 (the next entry
// is 4) in a paragraph that starts at 100.
TEST_F(LineStyleRuns, AdvanceAppliesTheCommittedLine) {
    const std::vector<AdvanceCase> cases = {
        {"mid-run with 2 lines left: the rest keeps the entry with 1",
         {{{3}, 50, 0, 2}}, 20, {{{3}, 20, 0, -2}, {{3}, 30, 0, 1}}, 0, true},
        {"mid-run with 1 line left: the rest takes the next entry, which moves on",
         {{{3}, 50, 0, 1}}, 20, {{{3}, 20, 0, -1}, {{4}, 30, 1, 1}}, 1, true},
        {"the host's styles stay behind the entry's",
         {{{3, 9}, 50, 0, 1}}, 20, {{{3, 9}, 20, 0, -1}, {{4, 9}, 30, 1, 1}}, 1, true},
        {"at a run end the entry moves on; a later run of it loses the line",
         {{{3}, 20, 0, 2}, {{3}, 30, 0, 2}}, 20, {{{3}, 20, 0, -2}, {{3}, 30, 0, 1}}, 1, true},
        {"a later run of the entry whose lines run out takes the next entry",
         {{{3}, 20, 0, 1}, {{3}, 30, 0, 1}}, 20, {{{3}, 20, 0, -1}, {{4}, 30, 1, 1}}, 1, true},
        {"no open run: nothing changes",
         {{{3}, 20, 0, -1}, {{}, 30, -1, 0}}, 25, {{{3}, 20, 0, -1}, {{}, 30, -1, 0}}, 0, false},
    };
    List({{3, 2}, {4, 1}, {5, 1}});
    tqfake::RecordingRecomposeHelper helper;
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        composer.fRecomposeHelper = &helper;
        composer.fParagraphStart = 100;
        composer.fComposeStart = 100;
        composer.fLineStyleRuns = c.runs;
        composer.fNestedStyleIndex = 0;
        composer.NextLineStyleRun();
        helper.styled.applied.clear();
        TQTable& table = *composer.CurrentTable();
        table.TruncateNodes(0);
        for (int16_t offset : {int16_t{0}, int16_t{10}, c.lineEnd, int16_t{40}}) {
            BreakNode node;
            node.fOffset = offset;
            table.AppendNode(node, RunMetrics(), 1.0, true);
        }

        composer.AdvanceLineStyleRuns(2);

        EXPECT_EQ(Describe(composer.fLineStyleRuns), Describe(c.after));
        EXPECT_EQ(composer.fNestedStyleIndex, c.nestedIndexAfter);
        EXPECT_EQ(Describe(helper.styled.applied), c.handedBack ? Describe(c.after) : "");
        EXPECT_EQ(table.NodeCount(), c.handedBack ? 3 : 4);
    }
    composer.fRecomposeHelper = nullptr;
}

TEST_F(LineStyleRuns, AdvanceDropsTrailingRunsWithoutAStyle) {
    // The last entry used up with no entry after it: the rest of the text has no nested style.
    List({{3, 1}});
    tqfake::RecordingRecomposeHelper helper;
    composer.fRecomposeHelper = &helper;
    composer.fLineStyleRuns = {{{3}, 50, 0, 1}};
    composer.fCurrentLineStyleRun = LineStyleRun();
    composer.fNestedStyleIndex = 0;
    BreakNode node;
    composer.CurrentTable()->AppendNode(node, RunMetrics(), 1.0, true);
    node.fOffset = 20;
    composer.CurrentTable()->AppendNode(node, RunMetrics(), 1.0, true);
    composer.AdvanceLineStyleRuns(1);
    EXPECT_EQ(Describe(helper.styled.applied), Describe({{{3}, 20, 0, -1}}));
    composer.fRecomposeHelper = nullptr;
}
