/*
 * Checks what a TextRun takes from its style and how a list of runs is cut. The style tests build
 * runs on fake styles whose facets are members, so a test can change a setting or compare a
 * pointer directly. The splitting tests use runs without a style and compare the character counts,
 * flags and, for a range, the cursor values that are handed back.
 */
#include "support/EngineFakes.h"

#include "node/TextRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NoBreakStyle : public tqfake::SettingsStyle {
public:
    struct NoBreak : Composition {
        bool IsNoBreak() override { return true; }
    };
    TE::ICompositionStyle* GetCompositionStyle() override { return &noBreak; }
    // The clone is a member with settings of its own and copies nothing from this style. Scales
    // found in it were therefore written by the code that asked for the clone.
    TE::IDrawingStyle* Clone() override { return &clone; }
    NoBreak noBreak;
    tqfake::SettingsStyle clone;
};

std::vector<int32_t> Counts(const std::vector<TextRun>& runs) {
    std::vector<int32_t> counts;
    for (const TextRun& r : runs) counts.push_back(r.fCharCount);
    return counts;
}

TextRun MakeRun(int32_t count, uint32_t flags = 0) {
    TextRun r;
    r.fCharCount = count;
    r.fFlags = flags;
    return r;
}

}  // namespace

TEST(TextRun, StyleCarriesItsNoBreakSetting) {
    NoBreakStyle style;
    TextRun run(&style);
    EXPECT_EQ(run.fStyle, &style);
    EXPECT_EQ(run.fNoBreak, 1);
    run.SetStyle(nullptr);  // a null style keeps the setting
    EXPECT_EQ(run.fNoBreak, 1);
    run.SetStyle(&style.clone);
    // The replacement is a plain settings style without the no-break override, so here the setting
    // is taken over again, unlike with null.
    EXPECT_EQ(run.fNoBreak, 0);

    NoBreakStyle scaled;
    scaled.horizontalScale = 0.5;
    scaled.verticalScale = 2.0;
    TextRun rotated(&scaled);
    rotated.CloneStyleSwapped();
    EXPECT_EQ(rotated.fStyle, &scaled.clone);
    EXPECT_EQ(scaled.clone.horizontalScale, 2.0);
    EXPECT_EQ(scaled.clone.verticalScale, 0.5);
}

TEST(TextRun, MarksFromTheStylesFacets) {
    class RubyStyle : public tqfake::SettingsStyle {
    public:
        struct Ruby : tqfake::KentenRubyStyle {
            bool HasRuby() override { return true; }
            bool GetRubySwitch() override { return true; }
            // Decides between the two ruby flag sets: while false the run is also marked
            // kRubyAsText, when true it gets kRuby alone.
            bool IsRubyOptionSet() override { return option; }
            bool option = false;
        };
        TE::IKentenRubyStyle* GetKentenRubyStyle() override { return &ruby; }
        Ruby ruby;
    } style;
    TextRun modeZero(&style);
    EXPECT_TRUE(modeZero.MarkRuby());
    EXPECT_EQ(modeZero.fFlags, TextRun::kRuby | TextRun::kRubyAsText);
    style.ruby.option = true;  // ruby mode 1
    TextRun modeOne(&style);
    EXPECT_TRUE(modeOne.MarkRuby());
    EXPECT_EQ(modeOne.fFlags, TextRun::kRuby);

    // The style still has ruby, yet the flags stay 0: building a run marks nothing, and a Mark
    // call that returns false leaves the flags alone.
    TextRun plain(&style);
    EXPECT_FALSE(plain.MarkJidori());
    EXPECT_FALSE(plain.MarkTateChuYoko());
    EXPECT_EQ(plain.fFlags, 0u);
    TextRun none;
    EXPECT_FALSE(none.MarkRuby());
}

TEST(TextRun, SplitAtKeepsTheFirstCharacters) {
    std::vector<TextRun> runs = {MakeRun(5, TextRun::kUpright)};
    // Splitting at the full length still adds a run, an empty one with the same flags, so the list
    // grows by one even at either end of a run.
    TextRun::SplitAt(runs, 0, 5);
    EXPECT_EQ(Counts(runs), (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(runs[1].fFlags, TextRun::kUpright);
    runs = {MakeRun(5)};
    TextRun::SplitAt(runs, 0, 0);
    EXPECT_EQ(Counts(runs), (std::vector<int32_t>{0, 5}));
    TextRun::SplitAt(runs, 7, 1);  // no such run
    EXPECT_EQ(runs.size(), 2u);
}

TEST(TextRun, SplitRangeMakesWholeTateChuYokoRuns) {
    std::vector<TextRun> runs = {MakeRun(5)};
    // The range begins 2 characters into run 0 and takes 2, so 5 becomes 2, 2 and 1 with only the
    // middle marked. The three variables are also results: index moves to the marked run, offset
    // returns to 0, and the 9 is there to show that remaining is overwritten.
    uint32_t offset = 2, index = 0, remaining = 9;
    TextRun::SplitRange(runs, 2, &offset, &index, &remaining);
    EXPECT_EQ(Counts(runs), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(runs[0].fFlags, 0u);
    EXPECT_EQ(runs[1].fFlags, TextRun::kTateChuYoko);
    EXPECT_EQ(runs[2].fFlags, 0u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(remaining, 0u);

    // A range that ends at a run boundary splits nothing at its end.
    runs = {MakeRun(3), MakeRun(4)};
    // The call above left index at 1, so the cursor is put back. The 7 characters are exactly 3 +
    // 4, and index ends on the last run covered.
    offset = 0;
    index = 0;
    TextRun::SplitRange(runs, 7, &offset, &index, &remaining);
    EXPECT_EQ(Counts(runs), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(index, 1u);
    // The AND equals the flag only if both runs carry it.
    EXPECT_EQ(runs[0].fFlags & runs[1].fFlags, TextRun::kTateChuYoko);
}
