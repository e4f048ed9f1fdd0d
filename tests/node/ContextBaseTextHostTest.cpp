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
    BreakNode FirstBreak(const std::u16string& text, CompositionPolicy* policy, uint32_t composerKind = 0) {
        BreakNode node;
        WithRoot(
            text,
            [&](Context_Root& root, TQ_Composer& composer) {
                composer.fHyphenMinWord = 1000;  // the hyphenation scan comes with its own issue
                RunMetrics metrics;
                double maximum = 0.0;
                EXPECT_TRUE(root.NextBreak(&node, &metrics, &maximum, TQTable::kNoCharacterLimit, policy));
            },
            composerKind);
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

TEST_F(LeafOverAHostStory, JapaneseWidthSearchStepsBackToABreakTheKinsokuRulesAllow) {
    // Full-width kana of one advance; a line may not start with the prolonged sound mark, so the
    // only breaks around the three of them are before the kana that precedes them and after them.
    host::attributes::TextAttributes values;
    values.fontFamily = "IPAGothic";
    values.pointSize = 10.0;
    host::attributes::AttributeSet* gothic = host::attributes::AttributeSet::Create(values);
    face = gothic;
    struct FaceBack {
        MonoHostStory& story;
        host::attributes::AttributeSet* set;
        ~FaceBack() {
            story.face = nullptr;
            set->Release();
        }
    } back{*this, gothic};

    std::u16string text(11, u'\u3042');
    text += u"\u30FC\u30FC\u30FC";
    text += std::u16string(10, u'\u3042');
    text += u"\r";
    const BreakNode one = FirstBreak(text, nullptr, 1);
    ASSERT_EQ(one.fOffset, 1);
    const double advance = one.fWidth;
    ASSERT_GT(advance, 1.0);

    // An aim of 12.5 advances ends the bisection between the first two marks; the pair before it
    // (kana, mark) may not break either, so the line ends after ten kana, not after the marks.
    PendingLine policy;
    policy.remaining = 12.5 * advance / 0.8 + 2.0;
    const BreakNode line = FirstBreak(text, &policy, 1);
    EXPECT_TRUE(line.fFlags & BreakFlag::kWidthSearch);
    EXPECT_EQ(line.fOffset, 10);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}
