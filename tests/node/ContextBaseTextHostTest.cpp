// The text leaf's break search over a paragraph of the stand-in host, shaped by the glyph layout
// in a monospaced face: the width search of a pending line and the measures of its stretch, in
// advances of the face.

#include "znte/HostFixture.h"

#include "IComposeAttributes.h"
#include "attributes/AttributeSet.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "layout/ComposeRequest.h"
#include "node/ContextRoot.h"
#include "znte/ZNTEComposeHelpers.h"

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

struct LeafOverAHostStory : b1test::HostFixture {
    void SetUp() override {
        HostFixture::SetUp();
        host::attributes::TextAttributes values;
        values.fontFamily = "DejaVu Sans Mono";
        values.pointSize = 10.0;
        mono = host::attributes::AttributeSet::Create(values);
    }
    void TearDown() override {
        story.SetText(u"", &body, &body);
        mono->Release();
        HostFixture::TearDown();
    }
    // The first candidate of the paragraph at 0, asked with the policy (or none).
    BreakNode FirstBreak(const std::u16string& text, CompositionPolicy* policy) {
        IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(mono);
        story.SetText(text, style, style);
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        TQ_Composer composer;
        composer.SetupForRecompose(&helper, 0);
        composer.fHyphenMinWord = 1000;  // the hyphenation scan comes with its own issue
        BreakNode node;
        {
            Context_Root root(&composer);
            root.BeginParagraph(0, static_cast<uint32_t>(helper.GetTextRangeStart()),
                                static_cast<uint32_t>(helper.GetTextLength()), true, nullptr, false);
            RunMetrics metrics;
            double maximum = 0.0;
            EXPECT_TRUE(root.NextBreak(&node, &metrics, &maximum, TQTable::kNoCharacterLimit, policy));
        }
        composer.Reset();
        return node;
    }

    host::attributes::AttributeSet* mono = nullptr;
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
