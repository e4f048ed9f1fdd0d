#include "text/Story.h"

#include <gtest/gtest.h>

namespace {

// A counted object standing in for an attribute object: the story must hold its references.
class CountedObject : public IVXUnknown {
public:
    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int refs = 0;
};

struct StoryFixture : ::testing::Test {
    // Declared before the story, so they outlive the references it holds.
    CountedObject body, heading, bold, plain, strand;
    host::Story story{nullptr, 7};
};

TEST_F(StoryFixture, TextAlwaysEndsWithAParagraphEndAndParagraphsAreFound) {
    story.SetText(u"One\rTwo words\rThree", &body, &plain);
    EXPECT_EQ(story.GetText(), u"One\rTwo words\rThree\r");
    EXPECT_EQ(story.GetParagraphCount(), 3);
    struct Case { int32_t pos, start, length; };
    for (Case c : {Case{0, 0, 4}, Case{3, 0, 4}, Case{4, 4, 10}, Case{13, 4, 10}, Case{14, 14, 6},
                   Case{19, 14, 6}, Case{-5, 0, 4}, Case{500, 14, 6}}) {
        host::ParagraphSpan p = story.GetParagraph(c.pos);
        EXPECT_EQ(p.start, c.start) << c.pos;
        EXPECT_EQ(p.length, c.length) << c.pos;
    }
    story.SetText(u"", &body, &plain);
    EXPECT_EQ(story.GetLength(), 1);
    EXPECT_EQ(story.GetParagraph(0).length, 1);
}

TEST_F(StoryFixture, ParagraphsAndSurrogatesFollowInsertAndDelete) {
    story.SetText(u"ab\rcd", &body, &plain);
    story.Insert(1, u"x\r\xD83D\xDE00");  // "ax\r<pair>b\rcd\r"
    EXPECT_EQ(story.GetParagraphCount(), 3);
    EXPECT_EQ(story.GetParagraph(0).length, 3);
    EXPECT_EQ(story.GetParagraph(3).start, 3);
    EXPECT_EQ(story.GetParagraph(3).length, 4);
    EXPECT_TRUE(story.HasSurrogatesIn(4, 5));
    EXPECT_FALSE(story.HasSurrogatesIn(5, 7));
    EXPECT_FALSE(story.HasSurrogatesIn(0, 3));
    // A pair counts once, a half cut off by the range's end as one.
    EXPECT_EQ(story.CountCharacters(0, 10), 9);
    EXPECT_EQ(story.CountCharacters(3, 4), 1);
    EXPECT_EQ(story.CountCharacters(4, 6), 2);
    story.Delete(2, 4);  // "ax\rcd\r": the end mark, the pair and "b" go
    EXPECT_EQ(story.GetParagraphCount(), 2);
    EXPECT_EQ(story.GetParagraph(1).length, 3);
    EXPECT_EQ(story.GetParagraph(4).start, 3);
    EXPECT_FALSE(story.HasSurrogatesIn(0, story.GetLength()));
}

TEST_F(StoryFixture, CharacterRunsSplitMergeAndHoldReferences) {
    story.SetText(u"abcdefgh", &body, &plain);
    story.SetCharacterAttributes(2, 3, &bold);
    ASSERT_EQ(story.GetCharacterRuns().size(), 3u);
    EXPECT_EQ(story.GetCharacterRun(1).attributes, &plain);
    host::RunSpan r = story.GetCharacterRun(3);
    EXPECT_EQ(r.attributes, &bold);
    EXPECT_EQ(r.start, 2);
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(bold.refs, 1);
    story.SetCharacterAttributes(0, 9, &plain);  // everything plain again: one run
    EXPECT_EQ(story.GetCharacterRuns().size(), 1u);
    EXPECT_EQ(bold.refs, 0);
    EXPECT_EQ(plain.refs, 1);
}

TEST_F(StoryFixture, ParagraphRunsCoverWholeParagraphsThroughEdits) {
    story.SetText(u"aa\rbb\rcc", &body, &plain);
    story.SetParagraphAttributes(4, 1, &heading);  // inside "bb"
    EXPECT_EQ(story.GetParagraphRun(3).attributes, &heading);
    EXPECT_EQ(story.GetParagraphRun(3).start, 3);
    EXPECT_EQ(story.GetParagraphRun(3).length, 3);
    EXPECT_EQ(story.GetParagraphRun(6).attributes, &body);
    // Deleting the end mark of "aa" joins it with "bb": the joined paragraph keeps "aa"'s style.
    story.Delete(2, 1);
    EXPECT_EQ(story.GetText(), u"aabb\rcc\r");
    EXPECT_EQ(story.GetParagraphRun(3).attributes, &body);
    EXPECT_EQ(story.GetParagraphRuns().size(), 1u);  // both paragraphs are body text now
    EXPECT_EQ(heading.refs, 0);
    // Inserting text grows the run of the character before it.
    story.Insert(5, u"x\ry");
    EXPECT_EQ(story.GetText(), u"aabb\rx\rycc\r");
    int32_t total = 0;
    for (const auto& run : story.GetParagraphRuns()) total += run.length;
    EXPECT_EQ(total, story.GetLength());
}

TEST_F(StoryFixture, DeleteKeepsTheFinalEndMarkAndMovesOwnedItems) {
    story.SetText(u"abc\rdef", &body, &plain);
    story.AddOwnedItem({5, 40, 610});
    story.AddOwnedItem({1, 41, 610});
    ASSERT_EQ(story.GetOwnedItems().front().fUID, 41u);
    story.Delete(0, 2);  // removes the item at 1, moves the one at 5
    ASSERT_EQ(story.GetOwnedItems().size(), 1u);
    EXPECT_EQ(story.GetOwnedItems()[0].fPosition, 3);
    story.Delete(0, 1000);
    EXPECT_EQ(story.GetText(), u"\r");
    EXPECT_TRUE(story.GetOwnedItems().empty());
}

TEST_F(StoryFixture, StrandsAreFoundByClass) {
    story.AddStrand(0x2025, &strand);
    EXPECT_EQ(strand.refs, 1);
    EXPECT_EQ(story.QueryStrand(0x9999, 1), nullptr);
    // A second strand of the class takes the first one's place.
    story.AddStrand(0x2025, &plain);
    EXPECT_EQ(strand.refs, 0);
    EXPECT_EQ(plain.refs, 1);
    EXPECT_EQ(story.GetStrands().size(), 1u);
    // The story lets go of the strand before the strand ends.
    story.AddStrand(0x2025, nullptr);
    EXPECT_EQ(plain.refs, 0);
}

}  // namespace
