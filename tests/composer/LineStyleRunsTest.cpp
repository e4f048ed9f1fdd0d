#include "support/EngineFakes.h"

#include "composer/TQComposer.h"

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
