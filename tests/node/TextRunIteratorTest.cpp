// The Japanese composer's walk over a leaf's characters: neighbours, classes and aki.
#include "node/TextRunIterator.h"

#include "composer/TQGlobals.h"
#include "support/ContextFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A style with script 1 and a size of 10, so that a fixed aki, given as a fraction of the size, is
// easy to check: 0.5 must come out as 5.0.
class FixedAkiStyle : public tqfake::SettableStyle {
public:
    FixedAkiStyle() {
        fontScript = 1;
        pointSize = 10.0;
    }
    struct Mojikumi : tqfake::MojikumiStyle {
        double GetAkiBefore() override { return before; }
        double before = -1.0;
    } fixed;
    // Hands out the member itself, so a test can change fixed.before while an iterator exists and
    // the next GetAkiBefore sees the new value.
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &fixed; }
};

struct Step {
    uint32_t prev, current, next;
    uint16_t prevClass, currentClass, nextClass;
    bool operator==(const Step&) const = default;
};

// The values stand in the order of Step's fields. Three are characters and three are classes, so a
// swap within either group would still compile.
Step Read(const TextRunIterator& it) {
    return {it.PrevChar(), it.Current(), it.NextChar(), it.PrevClass(), it.CurrentClass(), it.NextClass()};
}

class RunIteratorTest : public ::testing::Test {
protected:
    // Each call refills the text and runs that the fixture shares, so the tests finish with one
    // iterator before they make the next. The counts include ignorable characters and may contain
    // 0; offset is the character to start on, so 4 means the last of five.
    TextRunIterator Make(const std::u16string& units, std::vector<int32_t> counts, int32_t offset = 0) {
        text = TE::UTF16String(std::u16string_view(units));
        runs.clear();
        for (int32_t n : counts) {
            TextRun run(&style);
            run.fCharCount = n;
            runs.push_back(run);
        }
        return TextRunIterator(nullptr, nullptr, nullptr, text, runs, 0, offset);
    }
    FixedAkiStyle style;
    TE::UTF16String text;
    std::vector<TextRun> runs;
};

}  // namespace

// Forward, then back: the same characters and classes, the zero-width space passed over and an
// empty run never current.
TEST_F(RunIteratorTest, ForwardThenBackMeetsTheSameCharacters) {
    TextRunIterator it = Make(u"\u300C\u6F22\u200B\u5B57\u3002", {2, 0, 3});
    std::vector<Step> forward{Read(it)};
    while (!it.AtEnd()) {
        ++it;
        // The step past the last character ends the walk and is not recorded.
        if (!it.AtEnd()) forward.push_back(Read(it));
    }
    ASSERT_EQ(forward.size(), 4u);
    // Outside the text the neighbour is character 0 with class 22, both before the first character
    // and after the last.
    EXPECT_EQ(forward[0], (Step{0, 0x300C, 0x6F22, 22, 1, 12}));
    EXPECT_EQ(forward[1], (Step{0x300C, 0x6F22, 0x5B57, 1, 12, 12}));  // U+200B is nobody's neighbour
    EXPECT_EQ(forward[2], (Step{0x6F22, 0x5B57, 0x3002, 12, 12, 6}));
    EXPECT_EQ(forward[3], (Step{0x5B57, 0x3002, 0, 12, 6, 22}));
    // Back from the last character.
    TextRunIterator back = Make(u"\u300C\u6F22\u200B\u5B57\u3002", {2, 0, 3}, 4);
    std::vector<Step> backward{Read(back)};
    while (back.Index() > 0) {
        --back;
        backward.push_back(Read(back));
    }
    ASSERT_EQ(backward.size(), forward.size());
    // The walks mirror each other: backward[0] is compared with forward[3].
    for (size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(backward[i], forward[forward.size() - 1 - i]) << i;
    // A copy moved back from the first visible character sees the class before the text.
    TextRunIterator first = Make(u"\u6F22\u5B57", {2}, 1);
    EXPECT_EQ((first - 1).PrevClass(), first.ClassBeforeText());
    EXPECT_EQ(first.Index(), 1u);
}

TEST_F(RunIteratorTest, OnlyIgnorableCharactersAndFixedAki) {
    // Both characters are ignorable, so the iterator is at its end from the start, and a further
    // step must still leave the class after the text as its next class.
    TextRunIterator empty = Make(u"\u200B\u200D", {2});
    EXPECT_TRUE(empty.AtEnd());
    ++empty;
    EXPECT_EQ(empty.NextClass(), empty.ClassAfterText());

    style.fixed.before = 0.5;
    TextRunIterator it = Make(u"\u6F22", {1});
    AkiTriple t;
    it.GetAkiBefore(t);
    // A fixed aki leaves no room to stretch or shrink: all three values are 0.5 * 10.
    EXPECT_DOUBLE_EQ(t.min, 5.0);
    EXPECT_DOUBLE_EQ(t.opt, 5.0);
    EXPECT_DOUBLE_EQ(t.max, 5.0);
    EXPECT_EQ(t.priority, 0);
    style.fixed.before = -0.25;  // a negative fixed aki is fixed too
    it.GetAkiBefore(t);
    EXPECT_DOUBLE_EQ(t.opt, -2.5);
}

TEST_F(RunIteratorTest, NumeralNeighbours) {
    // The iterator starts on the full-width comma between the digits 1 and 0. Its answer about the
    // following zero depends on the argument alone.
    TextRunIterator it = Make(u"\uFF11\uFF0C\uFF10", {3}, 1);
    EXPECT_TRUE(it.IsNumeralSeparator(false));
    EXPECT_TRUE(it.IsNumeralPairWithPrevious(false));
    EXPECT_TRUE(it.IsNumeralPairWithNext(true));
    EXPECT_FALSE(it.IsNumeralPairWithNext(false));
}
