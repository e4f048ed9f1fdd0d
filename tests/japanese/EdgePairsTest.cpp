// The Japanese marks of a break node from the pair rules at its edges, and the classes of the
// characters around a paragraph position, read through the run cache.
#include "composer/BreakNode.h"

#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"
#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"

#include <gtest/gtest.h>

namespace {

class Kinsoku : public tqfake::KinsokuTable {
public:
    bool IsLineStartProhibited(uint32_t c) override { return c == 0x3002; }
    bool IsLineEndProhibited(uint32_t c) override { return c == 0x300C; }
};

class EdgePairs : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRecomposeHelper = &request;
        settings.fComposerKind = 1;
        settings.fKinsokuTable = &kinsoku;
        japanese.fontScript = 1;
    }
    void Bind() { cache.Init(&settings, 0, 0, static_cast<uint32_t>(request.story.text.size())); }
    uint32_t Flags(uint32_t position, int16_t count, uint8_t type = 0) {
        BreakNode node;
        node.fOffset = count;
        node.fBreakType = type;
        BreakNode::MarkEdgePairFlags(&node, cache, false, position);
        return node.fFlags;
    }

    tqfake::StoryRequest request;
    TQ_Globals settings;
    TextRunCache cache{&settings};
    tqfake::SettableStyle japanese;
    Kinsoku kinsoku;
};

}  // namespace

TEST_F(EdgePairs, MarksTheProhibitedEdgesOfASegment) {
    // 漢字。あ「い
    request.story.Add(U"\u6F22\u5B57\u3002\u3042\u300C\u3044\r", &japanese);
    Bind();
    // [0, 2) ends before 。: a kinsoku objection, and the break itself is prohibited.
    EXPECT_EQ(Flags(0, 2), BreakFlag::kKinsoku | BreakFlag::kNoBreakHere);
    // [2, 3) starts across 字|。 (prohibited); one character: no kinsoku mark.
    EXPECT_EQ(Flags(2, 1), BreakFlag::kNoBreakBefore);
    // [3, 5) ends after 「, which may not end a line.
    EXPECT_EQ(Flags(3, 2), BreakFlag::kKinsoku | BreakFlag::kNoBreakHere);
    // [3, 4) ends between あ and 「: allowed.
    EXPECT_EQ(Flags(3, 1), 0u);
    // A break of type 64 or more, or a long segment, is not marked as prohibited.
    EXPECT_EQ(Flags(0, 2, 64), BreakFlag::kKinsoku);
    // No offset: nothing.
    EXPECT_EQ(Flags(0, 0), 0u);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(EdgePairs, ClassesAroundAPosition) {
    request.story.Add(U"\u6F22\u200B\u3002a", &japanese);
    Bind();
    using TQ_CharUtils::GetClassAfter;
    using TQ_CharUtils::GetClassBefore;
    EXPECT_EQ(GetClassAfter(cache, 0), 6);   // the zero-width space is passed over: 。
    EXPECT_EQ(GetClassBefore(cache, 2), 12);  // back over it: 漢
    EXPECT_EQ(GetClassBefore(cache, 0), 22);  // nothing before the paragraph
    EXPECT_EQ(GetClassAfter(cache, 3), 22);   // the very end of the text
}
