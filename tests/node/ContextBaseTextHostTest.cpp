// The text leaf's break search over a paragraph of the stand-in host, shaped by the glyph layout
// in a monospaced face: the width search of a pending line and the measures of its stretch, in
// advances of the face.

#include "node/MonoStoryFixture.h"

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQTable.h"

#include "support/EngineFakes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PendingLine : public tqfake::TakeEveryBreakPolicy {
public:
    bool HasPendingLine() override { return true; }
    double GetRemainingWidth(TQ_Composer*) override { return remaining; }
    double remaining = 0.0;
};

struct LeafOverAHostStory : MonoHostStory {
    // The first candidate of the paragraph at 0, asked with the policy (or none).
    BreakNode FirstBreak(const std::u16string& text, CompositionPolicy* policy) {
        BreakNode node;
        WithRoot(text, [&](Context_Root& root, TQ_Composer& composer) {
            composer.fHyphenMinWord = 1000;  // the hyphenation scan comes with its own issue
            RunMetrics metrics;
            double maximum = 0.0;
            EXPECT_TRUE(root.NextBreak(&node, &metrics, &maximum, TQTable::kNoCharacterLimit, policy));
        });
        return node;
    }
};

}  // namespace

TEST_F(LeafOverAHostStory, WidthSearchSetsALineInOneCandidate) {
    std::u16string text;
    for (int i = 0; i < 16; ++i) text += u"aaaa ";
    text += u"\r";
    // One advance of the face, from the first word and its space.
    const BreakNode word = FirstBreak(text, nullptr);
    ASSERT_EQ(word.fOffset, 5);
    const double advance = word.fWidth / 5.0;
    ASSERT_GT(advance, 1.0);
    EXPECT_NEAR(word.fEndAdjust, -advance, 1e-3) << "the trailing space comes off at a line end";
    EXPECT_GT(word.fSpaceWidth, 0.0);

    // A pending line of 50 advances: the bisection ends after 45 characters, at a space.
    PendingLine policy;
    policy.remaining = 50.0 * advance;
    const BreakNode line = FirstBreak(text, &policy);
    EXPECT_EQ(line.fOffset, 45);
    EXPECT_TRUE(line.fFlags & BreakFlag::kWidthSearch);
    EXPECT_NEAR(line.fWidth, 45.0 * advance, 1e-2);
    EXPECT_NEAR(line.fEndAdjust, -advance, 1e-3);
    EXPECT_LE(line.fWidth + line.fEndAdjust, policy.remaining);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}
