#include "support/HostDocumentFixture.h"

#include "TERecords.h"
#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "text/ComposeScanner.h"
#include "znte/ZNTEComposeScanner.h"
#include "znte/ZNTEParagraphFacets.h"
#include "znte/ZNTEStoryBinding.h"
#include "support/TEFakes.h"
#include "IDataBase.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "VXComposeIDs.h"

#include <gtest/gtest.h>

namespace {

using tqtest::HostDocumentFixture;

struct ComposeScannerTest : HostDocumentFixture {
    host::ComposeScanner* hostScanner = nullptr;
    void SetUp() override {
        HostDocumentFixture::SetUp();
        hostScanner = new host::ComposeScanner(story);
    }
    void TearDown() override {
        hostScanner->Release();
        HostDocumentFixture::TearDown();
    }
};

TEST_F(ComposeScannerTest, BindingCountsTheHostScannerAndMovingKeepsIt) {
    {
        ZNTE_ComposeScanner unbound;
        EXPECT_FALSE(unbound.IsBound());
        ZNTE_ComposeScanner bound(hostScanner, true);
        EXPECT_EQ(hostScanner->RefCount(), 2);
        bound.GetTextIterator(0);
        unbound.MoveFrom(bound);
        EXPECT_TRUE(unbound.IsBound());
        EXPECT_FALSE(bound.IsBound());
        EXPECT_EQ(unbound.GetIteratorCount(), 1u);
        EXPECT_EQ(hostScanner->RefCount(), 2);
    }
    EXPECT_EQ(hostScanner->RefCount(), 1);
}

TEST_F(ComposeScannerTest, OnlyTheStyleMadeLastIsReused) {
    story.SetCharacterAttributes(6, 9, &emphasis);  // "paragraph"
    {
        ZNTE_ComposeScanner scanner(hostScanner, true);
        scanner.GetDrawingStyle(0, 0, 0);
        scanner.GetDrawingStyle(2, 0, 0);  // same host style: reused
        EXPECT_EQ(scanner.GetStyleCount(), 1u);
        scanner.GetRunDrawingStyle(7, 0);  // emphasis
        scanner.GetDrawingStyle(20, 0, 0);  // body again: a third adapter
        EXPECT_EQ(scanner.GetStyleCount(), 3u);
        // The chunk's style comes with a reference: kept once, released at once on reuse.
        TE::IDrawingStyle* style = nullptr;
        int32_t count = 0;
        scanner.GetTextChunk(16, &style, &count);
        EXPECT_EQ(scanner.GetStyleCount(), 3u);
        EXPECT_EQ(count, 18);  // to the end of the body run
        EXPECT_EQ(body.refs, 5);  // the story's three runs and the scanner's two body adapters
        EXPECT_EQ(emphasis.refs, 2);
        EXPECT_EQ(scanner.GetDrawingStyle(500, 0, 0), nullptr);  // no style past the text
    }
    EXPECT_EQ(body.refs, 3);
    EXPECT_EQ(emphasis.refs, 1);
}

TEST_F(ComposeScannerTest, IteratorWalksCharactersAndDecodesPairs) {
    story.SetText(u"a\U0001F600b", &body, &body);
    ZNTE_ComposeScanner scanner(hostScanner, true);
    int32_t count = 0;
    TE::ITextIterator* it = scanner.GetTextChunk(0, nullptr, &count);
    EXPECT_EQ(count, 4);  // a, the pair, b, the end mark
    EXPECT_EQ(it->Current(), u'a');
    it->Increment();
    EXPECT_EQ(it->Current(), 0x1F600u);
    it->Increment();
    EXPECT_EQ(it->Current(), u'b');
    it->Decrement();
    EXPECT_EQ(it->Current(), 0x1F600u);
    TE::UTF16String text;
    it->AppendTo(text, 2);
    EXPECT_EQ(text.UnitCount(), 3);  // the pair's two units and b
    EXPECT_EQ(text.CodePointCount(), 2);
    EXPECT_EQ(it->Current(), 0x0Du);
    EXPECT_FALSE(it->IsEmpty());
    it->Advance(5);
    EXPECT_TRUE(it->AtEnd());
    EXPECT_TRUE(it->IsEmpty());
    it->Decrement();  // from past the end back onto the last character
    EXPECT_EQ(it->Current(), 0x0Du);
}

TEST_F(ComposeScannerTest, CurrentOnAnExhaustedIteratorAssertsAndAnswersZero) {
    ZNTE_ComposeScanner scanner(hostScanner, true);
    TE::ITextIterator* past = scanner.GetTextIterator(story.GetLength());
    EXPECT_TRUE(past->AtEnd());
    EXPECT_EQ(past->Current(), 0u);
    auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "fCurrent.PtrAt() != nil");
    EXPECT_EQ(records[0].file, "public/includes/textiterator");
    EXPECT_EQ(records[0].line, 134);
    TE::UTF16String text;
    past->AppendTo(text, 3);
    EXPECT_EQ(text.UnitCount(), 0);
    // Without a host scanner the iterator is empty as well.
    ZNTE_ComposeScanner unbound;
    EXPECT_TRUE(unbound.GetTextIterator(0)->AtEnd());
}

TEST_F(ComposeScannerTest, RunRecordsAndStartPositionGoThroughTheParagraphStrand) {
    ZNTE_ComposeScanner scanner(hostScanner, true);
    scanner.ApplyRunRecords({}, 0);
    EXPECT_EQ(hostScanner->Preparations(), 0);  // an empty list makes no host call
    LineStyleRun run;
    run.styles = {5, 0, 7};
    run.characters = 9;
    scanner.ApplyRunRecords({run}, 22);
    EXPECT_EQ(hostScanner->Preparations(), 1);
    std::vector<LineStyleRun> back;
    scanner.GetStyleRuns(back, 22, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].styles, (std::vector<uint32_t>{5}));
    EXPECT_EQ(back[0].characters, 9);
    scanner.BeginParagraph();
    scanner.EndParagraph();
    EXPECT_EQ(hostScanner->ParagraphsBegun(), 1);
    EXPECT_EQ(hostScanner->ParagraphsEnded(), 1);
}

TEST_F(ComposeScannerTest, StartPositionIsCheckedWhenTheParagraphsCompositionAsksForIt) {
    host::attributes::TextAttributes values;
    auto* checked = host::attributes::AttributeSet::Create(values);
    values.checkStartPosition = true;
    auto* checking = host::attributes::AttributeSet::Create(values);
    IVXUnknown* plain = static_cast<IDrawingStyleAttributes*>(checked);
    story.SetText(u"First paragraph here.\rSecond one.\r", plain, plain);
    story.SetParagraphAttributes(22, 1, static_cast<IDrawingStyleAttributes*>(checking));
    {
        ZNTE_ComposeScanner scanner(hostScanner, true);
        EXPECT_FALSE(scanner.CheckStartPosition(0));  // its composition does not ask
        EXPECT_TRUE(scanner.CheckStartPosition(22));  // asks, and 22 starts a paragraph
        EXPECT_FALSE(scanner.CheckStartPosition(23));
        // The drawing style of a run is one object over its paragraph and its characters.
        EXPECT_EQ(hostScanner->GetDrawingStyle(23, 0, 0), hostScanner->GetDrawingStyle(30, 0, 0));
        EXPECT_NE(hostScanner->GetDrawingStyle(0, 0, 0), hostScanner->GetDrawingStyle(23, 0, 0));
    }
    story.SetText(u"", &body, &body);
    checked->Release();
    checking->Release();
}

}  // namespace

namespace {

// The bridge's story binding: the story and table strand behind the engine's scanner, and the
// paragraph's check-start flag as what forbids keeping a table's nodes.
TEST_F(ComposeScannerTest, TheStoryBindingNamesTheStoryItsTableStrandAndTheFlag) {
    ZNTE_ComposeScanner scanner(hostScanner, true);
    host::attributes::TextAttributes values;
    values.checkStartPosition = true;
    auto* attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    ZNTE_CompositionStyle checking;
    checking.Bind(static_cast<ICompositionAttributes*>(attributes->QueryInterface(IID_ICOMPOSITIONATTRIBUTES)));
    attributes->Release();

    TQTableEdit::StoryBinding binding;
    ASSERT_TRUE(ZNTE_ResolveStory(&scanner, nullptr, &binding));
    EXPECT_TRUE(binding.story == UIDRef(doc.GetDataBase(), story.GetUID()));
    InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_IBOSS));
    EXPECT_EQ(binding.strandUID, GetUIDRef(strand.get()).GetUID());
    EXPECT_FALSE(binding.reuseBlocked);
    ASSERT_TRUE(ZNTE_ResolveStory(&scanner, &checking, &binding));
    EXPECT_TRUE(binding.reuseBlocked);

    // A scanner that is not the bridge's, or one without a host scanner, names no story.
    ZNTE_ComposeScanner unbound;
    tqfake::ComposeScanner foreign;
    EXPECT_FALSE(ZNTE_ResolveStory(&unbound, nullptr, &binding));
    EXPECT_FALSE(ZNTE_ResolveStory(&foreign, nullptr, &binding));
    EXPECT_FALSE(ZNTE_ResolveStory(&scanner, nullptr, nullptr));
}

}  // namespace
