#include "support/HostDocumentFixture.h"

#include "CVXUnknown.h"
#include "IDocumentObjects.h"
#include "ISession.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "core/HostImplementation.h"
#include "core/Session.h"
#include "IFontServices.h"
#include "IGlyphlets.h"
#include "InterfacePtr.h"
#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "fonts/HostFonts.h"
#include "node/TextRun.h"
#include "ILanguageServices.h"
#include "attributes/HostObject.h"
#include "TERecords.h"
#include "layout/ComposeRequest.h"
#include "znte/ZNTEComposeHelpers.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tqtest::HostDocumentFixture;
using tqtest::TestAttributes;

struct RecomposeHelper : HostDocumentFixture {};

// A hyphenator that keeps the value it was handed.
struct ValueHyphenator final : host::HostObject<IHyphenator> {
    IHyphenationResult* Hyphenate(const VXWordRange&, std::uint32_t, std::int32_t, std::uint16_t,
                                  std::uint32_t) override {
        return nullptr;
    }
    IHyphenationResult* HyphenateInLanguage(const VXWordRange&, IHostLanguage*, std::uint16_t,
                                            std::uint16_t) override {
        return nullptr;
    }
    void SetAlternateValue(std::int32_t v) override {
        value = v;
        ++calls;
    }
    std::int32_t value = -1;
    int calls = 0;
};

// A request whose alternate hyphenator comes with a value other than the stand-in's 0.
struct AlternateValueRequest : host::ComposeRequest {
    using host::ComposeRequest::ComposeRequest;
    IHyphenator* GetHyphenator(IHostLanguage*) override { return withFirst ? &first : nullptr; }
    IHyphenator* GetAlternateHyphenator(IHostLanguage*, int32_t* v) override {
        if (v) *v = 42;
        return &second;
    }
    bool withFirst = true;
    ValueHyphenator first, second;
};

TEST_F(RecomposeHelper, TheAlternateHyphenatorsValueReachesTheLanguagesHyphenator) {
    AlternateValueRequest request(doc, *chain, 0);
    {
        ZNTE_RecomposeHelper helper(&request);
        EXPECT_NE(helper.GetHyphenationServiceForLanguage(nullptr), nullptr);
        EXPECT_EQ(request.first.value, 42);
        EXPECT_EQ(request.first.calls, 1);
        EXPECT_EQ(request.second.calls, 0);  // the alternate itself is not handed it
        helper.GetHyphenationServiceForLanguage(nullptr);  // the language asked last: reused
        EXPECT_EQ(request.first.calls, 1);
    }
    // Without a hyphenator for the language there is nothing to hand the value to.
    request.withFirst = false;
    ZNTE_RecomposeHelper helper(&request);
    EXPECT_NE(helper.GetHyphenationServiceForLanguage(nullptr), nullptr);
    EXPECT_EQ(request.second.calls, 0);
}

TEST_F(RecomposeHelper, AnswersAreThoseOfTheStoryAndFrame) {
    host::ComposeRequest request(doc, *chain, 25);  // inside the second paragraph
    ZNTE_RecomposeHelper helper(&request);
    EXPECT_EQ(helper.GetParagraphStart(), 22);
    EXPECT_EQ(helper.GetParagraphLength(), 12);
    EXPECT_EQ(helper.GetComposeStart(), 25);
    EXPECT_EQ(helper.GetTextRangeStart(), 22);
    EXPECT_EQ(helper.GetTextRangeLength(), 12);
    EXPECT_EQ(helper.GetTextLength(), 34);
    EXPECT_EQ(helper.GetLineCount(), 34u);
    EXPECT_EQ(helper.GetLineStart(), 25);
    uint32_t key = 0;
    EXPECT_EQ(helper.GetParcelKey(&key), &key);
    EXPECT_EQ(key, FirstKey());
    EXPECT_EQ(helper.GetParcelKey(nullptr), nullptr);
    EXPECT_DOUBLE_EQ(helper.GetComposeStartOffset(), 100.0);  // no line yet: the parcel's top
    EXPECT_DOUBLE_EQ(helper.GetParcelMeasure(SecondKey()), 12.0);
    frame.SetGridMeasure(15.0);
    EXPECT_DOUBLE_EQ(helper.GetParcelMeasure(SecondKey()), 15.0);
    EXPECT_EQ(helper.GetParcelId(SecondKey()), frame.GetUID());
    EXPECT_EQ(helper.GetParcelId(999), 0u);
    EXPECT_TRUE(helper.GetParcelFlag(FirstKey()));
    EXPECT_FALSE(helper.GetParcelFlag(999));
    TE::Rect info;
    EXPECT_EQ(&helper.GetLineInfo(info, SecondKey()), &info);
    EXPECT_DOUBLE_EQ(info.top, 100);
    EXPECT_DOUBLE_EQ(info.left, 210);
    EXPECT_DOUBLE_EQ(info.bottom, 200);
    EXPECT_DOUBLE_EQ(info.right, 350);
    uint32_t textKey = 0;
    helper.GetTextKey(&textKey);
    EXPECT_EQ(textKey, story.GetUID());
    EXPECT_EQ(helper.GetCurrentWaxLine(), nullptr);  // the request has no line there
    EXPECT_FALSE(helper.IsVertical());
    EXPECT_FALSE(helper.IsStartOptionSet());
    EXPECT_EQ(helper.GetStartLineState(), 0);
}

TEST_F(RecomposeHelper, BandsForALineFollowTheRetryProtocolAndConvertTheHeightKind) {
    page.wraps.push_back({host::Rect{110, 100, 130, 120}, 0.0});
    host::ComposeRequest request(doc, *chain, 0);
    ZNTE_RecomposeHelper helper(&request);
    uint32_t key = 0, kind = 0;
    double y = 100.0, left = -1, right = -1;
    bool mark = true, pageSide = true;
    std::vector<TE::Rect> bands{TE::Rect{}};
    // The first line is asked with the leading: the host wants the ascent first.
    EXPECT_FALSE(helper.GetLineBands(30, 9, 14, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind,
                                     bands, &mark, &pageSide, &left, &right));
    EXPECT_TRUE(bands.empty());
    EXPECT_EQ(key, FirstKey());
    EXPECT_EQ(kind, 1u);
    EXPECT_FALSE(mark);
    EXPECT_DOUBLE_EQ(left, -1);  // the column edges only come with a true answer
    EXPECT_TRUE(helper.GetLineBands(30, 9, 9, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind,
                                    bands, &mark, &pageSide, &left, &right));
    EXPECT_TRUE(mark);
    EXPECT_FALSE(pageSide);
    EXPECT_DOUBLE_EQ(y, 109.0);
    // The 5 points of the line below its baseline reach the wrap at 110.
    ASSERT_EQ(bands.size(), 2u);
    // A line below a baseline at 110, em box 9 and leading 14, is asked at its top (110 + 14 -
    // 9) and meets the wrap: two bands from its top down to its baseline a leading below 110, as
    // {top, left, bottom, right}.
    y = 115.0;
    kind = 0;
    EXPECT_TRUE(helper.GetLineBands(30, 9, 14, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind,
                                    bands, &mark, &pageSide, &left, &right));
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_DOUBLE_EQ(y, 124);
    EXPECT_DOUBLE_EQ(bands[0].top, 115);
    EXPECT_DOUBLE_EQ(bands[0].left, 50);
    EXPECT_DOUBLE_EQ(bands[0].bottom, 124);
    EXPECT_DOUBLE_EQ(bands[0].right, 100);
    EXPECT_DOUBLE_EQ(bands[1].left, 120);
    EXPECT_DOUBLE_EQ(left, 50);
    EXPECT_DOUBLE_EQ(right, 190);
    // Inside the parcel the host asks for the leading, whatever kind comes: a retry with kind 0.
    kind = 10;
    EXPECT_FALSE(helper.GetLineBands(30, 9, 14, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind,
                                     bands, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(kind, 0u);
}

// A frame whose first baseline is a fixed offset (the host's kind 9) takes the engine's kind 10
// for its first line and answers that same kind: the kind crosses as 9 and comes back as 10.
TEST_F(RecomposeHelper, TheFixedFirstBaselineKindCrossesAndComesBack) {
    frame.firstBaseline = host::HeightKind::kFixed;
    host::ComposeRequest request(doc, *chain, 0);
    ZNTE_RecomposeHelper helper(&request);
    uint32_t key = FirstKey(), kind = 1;
    double y = 50.0;
    std::vector<TE::Rect> bands;
    EXPECT_FALSE(helper.GetLineBands(30, 9, 9, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind, bands, nullptr,
                                     nullptr, nullptr, nullptr));
    EXPECT_EQ(kind, 10u);  // the host wants its kind 9
    EXPECT_TRUE(helper.GetLineBands(30, 9, 9, 0, 0, 0, 14, 0, 5, 0, true, &key, &y, &kind, bands, nullptr,
                                    nullptr, nullptr, nullptr));
    EXPECT_EQ(kind, 10u);
    EXPECT_DOUBLE_EQ(y, 109.0);  // the fixed offset below the parcel's top (100)
    EXPECT_EQ(bands.size(), 1u);
}

TEST_F(RecomposeHelper, AdaptersAreReusedForTheIdAskedLastAndKeptToTheEnd) {
    host::ComposeRequest request(doc, *chain, 0);
    const int scannerRefs = request.GetHostScanner()->RefCount();
    ZNTE_RecomposeHelper helper(&request);
    for (uint32_t id : {5u, 5u}) helper.GetEdgeAlignment(id);
    EXPECT_EQ(helper.GetAdapters().EdgeAlignmentCount(), 1u);
    for (uint32_t id : {6u, 5u}) helper.GetEdgeAlignment(id);
    EXPECT_EQ(helper.GetAdapters().EdgeAlignmentCount(), 3u);
    for (uint32_t id : {1u, 2u, 1u}) helper.GetPairKerning(id);
    EXPECT_EQ(helper.GetAdapters().PairKerningCount(), 3u);
    helper.GetHyphenationServiceForLanguage(nullptr);
    helper.GetHyphenationServiceForLanguage(nullptr);
    EXPECT_EQ(helper.GetAdapters().HyphenationServiceCount(), 1u);
    // The host's services stand behind them; the no-table id has no edge alignment.
    EXPECT_NE(helper.GetPairKerning(9), nullptr);
    EXPECT_NE(helper.GetEdgeAlignment(1), nullptr);
    EXPECT_EQ(helper.GetEdgeAlignment(547), nullptr);
    EXPECT_NE(helper.GetHyphenationService(), nullptr);
    EXPECT_EQ(helper.GetHyphenationService(), helper.GetHyphenationService());
    // The handlers, the options and the scanner are the helper's own, the same every time.
    EXPECT_NE(helper.GetTextOptions(), nullptr);
    EXPECT_EQ(helper.GetTextOptions(), helper.GetTextOptions());
    EXPECT_EQ(helper.GetComposeScanner(), helper.GetComposeScanner());
    EXPECT_NE(helper.GetInlineGraphicHandler(), nullptr);
    EXPECT_NE(helper.GetFootnoteHandler(), nullptr);
    EXPECT_NE(helper.GetCalculatedTextUtils(), nullptr);
    EXPECT_EQ(request.GetHostScanner()->RefCount(), scannerRefs + 1);  // bound: one more
}

TEST_F(RecomposeHelper, TextOptionsComeFromTheRequestAndTheThirdIsReleased) {
    doc.textOptions.edgeAlignmentTable = 3;
    {
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        EXPECT_EQ(helper.GetTextOptions()->GetTableId(), 3u);
        EXPECT_DOUBLE_EQ(helper.GetTextOptions()->GetRealOption8(), 12.0);
        EXPECT_EQ(doc.GetTextOptionObjects().GridReferenceCount(), 1);
    }
    EXPECT_EQ(doc.GetTextOptionObjects().GridReferenceCount(), 0);
}

TEST_F(RecomposeHelper, NewLinesAreOwnedUntilAddedAndAddedLinesBelongToTheHost) {
    host::ComposeRequest request(doc, *chain, 0);
    host::WaxLine* kept = nullptr;
    {
        ZNTE_RecomposeHelper helper(&request);
        helper.SetShaperId(77);
        TE::IWaxLine* first = helper.NewWaxLine();
        TE::IWaxLine* dropped = helper.NewWaxLine();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(dropped, nullptr);
        first->SetSegmentCount(1);
        helper.AddWaxLine(first, 10, true, 0, 0, 0);
        EXPECT_EQ(helper.GetNewWaxLineCount(), 2u);
        ASSERT_EQ(request.AddedLines().size(), 1u);
        kept = request.AddedLines()[0].get();
        EXPECT_EQ(kept->RefCount(), 2);  // the helper's and the host's
        EXPECT_TRUE(kept->segmentMark);
        EXPECT_EQ(kept->shaperId, 77u);
        EXPECT_EQ(kept->textStart, 0);
        EXPECT_EQ(kept->characters, 10u);
        EXPECT_EQ(helper.GetLineStart(), 10);
        helper.AddWaxLine(nullptr, 3, false, 0, 0, 0);  // nothing to add
        EXPECT_EQ(request.AddedLines().size(), 1u);
    }
    EXPECT_EQ(kept->RefCount(), 1);
}

// A request that remembers the three values a line is added with.
class AddRecordingRequest final : public host::ComposeRequest {
public:
    using ComposeRequest::ComposeRequest;
    void AddWaxLine(::IWaxLine* line, uint32_t characters, bool16 a, bool16 b, bool16 c) override {
        added = {a, b, c};
        ComposeRequest::AddWaxLine(line, characters, a, b, c);
    }
    std::vector<bool16> added;
};

TEST_F(RecomposeHelper, TheThreeBytesOfAnAddedLineReachTheHostAsTheyAre) {
    AddRecordingRequest request(doc, *chain, 0);
    ZNTE_RecomposeHelper helper(&request);
    helper.AddWaxLine(helper.NewWaxLine(), 4, false, 2, 0, 255);
    EXPECT_EQ(request.added, (std::vector<bool16>{2, 0, 255}));
}

TEST_F(RecomposeHelper, ExistingLinesAnswerTheStartQuestions) {
    // A line already set over the first paragraph, in the first column.
    auto* line = new host::WaxLine();
    line->textStart = 0;
    line->characters = 22;
    line->parcelKey = FirstKey();
    line->y = 112.0;
    line->extentStart = 12.0;
    line->hyphenated = true;
    chain->lines.emplace_back(line);
    {
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        EXPECT_EQ(helper.GetCurrentWaxLine(), nullptr);  // no line ends at the story's start
        EXPECT_DOUBLE_EQ(helper.GetStartLineDelta(), 100.0);  // extent end minus extent start
        // The line was set with its paragraph: a paragraph compose goes ahead, a single-line
        // one asks the cancel question.
        request.SetCancel(true);
        EXPECT_FALSE(helper.QueryCancelAfterItems(false));
        EXPECT_TRUE(helper.QueryCancelAfterItems(true));
        line->composedSingleLine = true;
        EXPECT_TRUE(helper.QueryCancelAfterItems(false));
        EXPECT_FALSE(helper.QueryCancelAfterItems(true));
        // A damaged line holds no text of this composition and is passed over.
        line->damaged = true;
        EXPECT_FALSE(helper.QueryCancelAfterItems(false));
    }
    EXPECT_EQ(line->RefCount(), 1);
    {
        // The second paragraph starts below that line, in its parcel: the line is the current
        // line, held while the helper lives.
        host::ComposeRequest next(doc, *chain, 22);
        ZNTE_RecomposeHelper helper(&next);
        ASSERT_NE(helper.GetCurrentWaxLine(), nullptr);
        EXPECT_EQ(line->RefCount(), 2);
        EXPECT_DOUBLE_EQ(helper.GetCurrentWaxLine()->GetLineHeightA(), 12.0);
        EXPECT_DOUBLE_EQ(helper.GetComposeStartOffset(), 112.0);
        EXPECT_EQ(helper.GetStartLineState(), 1);
        EXPECT_EQ(helper.GetPreviousLineStart(), 0);
        // No line at the paragraph start: the delta is 0.0, and no cancel question is asked.
        next.SetCancel(true);
        EXPECT_DOUBLE_EQ(helper.GetStartLineDelta(), 0.0);
        EXPECT_FALSE(helper.QueryCancelAfterItems(false));
        EXPECT_FALSE(helper.QueryCancelAfterItems(true));
    }
    EXPECT_EQ(line->RefCount(), 1);
}

TEST_F(RecomposeHelper, PageSideAndYScaleGoThroughTheDocument) {
    host::Page& left = doc.NewPage(host::PageSide::kLeft);
    host::Page& master = doc.NewPage(host::PageSide::kRight, true);
    host::Page& single = doc.NewPage(host::PageSide::kSingle);
    host::Frame& onLeft = doc.NewFrame(left, host::Rect{0, 0, 100, 100});
    host::Frame& onMaster = doc.NewFrame(master, host::Rect{0, 0, 100, 100});
    host::Frame& onSingle = doc.NewFrame(single, host::Rect{0, 0, 100, 100});
    onLeft.yScale = 2.0;
    host::ComposeRequest request(doc, *chain, 0);
    ZNTE_RecomposeHelper helper(&request);
    struct Case { uint32_t uid, side; };
    for (Case c : {Case{frame.GetUID(), 2}, Case{onLeft.GetUID(), 0}, Case{onMaster.GetUID(), 0},
                   Case{onSingle.GetUID(), 0}, Case{0, 0}, Case{story.GetUID(), 0},
                   Case{99999, 0}})
        EXPECT_EQ(helper.GetPageSide(c.uid), c.side) << c.uid;
    EXPECT_DOUBLE_EQ(helper.GetParcelYScale(onLeft.GetUID()), 2.0);
    EXPECT_DOUBLE_EQ(helper.GetParcelYScale(frame.GetUID()), 1.0);
    EXPECT_DOUBLE_EQ(helper.GetParcelYScale(story.GetUID()), 1.0);
}

TEST_F(RecomposeHelper, OwnedItemsAreConvertedOnce) {
    host::InlineGraphic& graphic = doc.NewInlineGraphic(story, 24, 10, 10);
    story.AddOwnedItem(OwnedItemInfo{26, 4242, 55});
    host::ComposeRequest request(doc, *chain, 22);
    ZNTE_RecomposeHelper helper(&request);
    const OwnedItemRecord* begin = helper.GetOwnedItemsBegin();
    const OwnedItemRecord* end = helper.GetOwnedItemsEnd();
    ASSERT_EQ(end - begin, 2);
    EXPECT_EQ(begin[0].position, 24);
    EXPECT_EQ(begin[0].id, graphic.uid);
    EXPECT_EQ(begin[0].kind, 100u);  // the host's inline-graphic kind 610
    EXPECT_EQ(begin[1].kind, 55u);
    EXPECT_EQ(helper.GetOwnedItemsBegin(), begin);
}

// A scanner whose runs of the single-line attribute the test sets up, including runs of no
// length, which the walk must still get past.
class RunScanner final : public ::IComposeScanner {
public:
    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    IVXUnknown* GetDrawingStyle(int32_t, int32_t, int32_t) override { return nullptr; }
    IVXUnknown* GetRunDrawingStyle(int32_t, int32_t) override { return nullptr; }
    TextChunk GetTextChunk(int32_t, bool, int32_t*) override { return {}; }
    void BeginParagraph() override {}
    void EndParagraph() override {}
    void PrepareAccess() override {}
    void GetStyleRuns(std::vector<LineStyleRunData>&, int32_t, uint64_t) override {}
    IVXUnknown* GetAttributeRun(int32_t pos, int32_t, VXClassID attributeClass, int32_t* length,
                                int32_t) override {
        ++asked;
        lastClass = attributeClass;
        *length = runLength;
        return pos >= trueFrom ? attribute : nullptr;
    }
    int asked = 0;
    VXClassID lastClass = 0;
    int32_t runLength = 0;
    int32_t trueFrom = 1 << 30;
    IVXUnknown* attribute = nullptr;
};

class RunRequest final : public host::ComposeRequest {
public:
    using ComposeRequest::ComposeRequest;
    ::IComposeScanner* GetComposeScanner() override { return &scanner; }
    RunScanner scanner;
};

TEST_F(RecomposeHelper, SingleLineAttributeWalkEndsOnEmptyRunsAndFindsTheFirstTrue) {
    RunRequest request(doc, *chain, 22);
    ZNTE_RecomposeHelper helper(&request);
    request.scanner.runLength = 0;  // the host reports runs of no length
    EXPECT_FALSE(helper.HasSingleLineAttribute());
    EXPECT_EQ(request.scanner.asked, 12);  // one step per character of the paragraph
    EXPECT_EQ(request.scanner.lastClass, 0x427Du);
    request.scanner.asked = 0;
    request.scanner.runLength = 5;
    request.scanner.trueFrom = 27;
    request.scanner.attribute = &body;
    body.boolValue = true;
    EXPECT_TRUE(helper.HasSingleLineAttribute());
    EXPECT_EQ(request.scanner.asked, 2);
    body.hasBool = false;  // an attribute without the interface counts as false
    EXPECT_FALSE(helper.HasSingleLineAttribute());
}

TEST_F(RecomposeHelper, SingleLineAttributeRunsOfTheStory) {
    TestAttributes singleLine;
    singleLine.boolValue = true;
    host::ComposeRequest first(doc, *chain, 0);
    host::ComposeRequest second(doc, *chain, 22);
    ZNTE_RecomposeHelper inFirst(&first);
    ZNTE_RecomposeHelper inSecond(&second);
    EXPECT_FALSE(inFirst.HasSingleLineAttribute());
    story.SetClassAttribute(kSingleLineAttributeClass, 27, 3, &singleLine);  // inside the second
    EXPECT_FALSE(inFirst.HasSingleLineAttribute());
    EXPECT_TRUE(inSecond.HasSingleLineAttribute());
    story.SetClassAttribute(kSingleLineAttributeClass, 0, story.GetLength(), nullptr);
    EXPECT_FALSE(inSecond.HasSingleLineAttribute());
}

TEST(RecomposeHelperWithoutRequest, AnswersNeutralValues) {
    ZNTE_RecomposeHelper helper(nullptr);
    EXPECT_NE(helper.GetTextOptions(), nullptr);
    EXPECT_NE(helper.GetComposeScanner(), nullptr);
    EXPECT_EQ(helper.GetCurrentWaxLine(), nullptr);
    EXPECT_DOUBLE_EQ(helper.GetStartLineDelta(), 0.0);
    EXPECT_FALSE(helper.QueryCancelAfterItems(true));
    EXPECT_FALSE(helper.HasSingleLineAttribute());
    EXPECT_EQ(helper.GetPageSide(5), 0u);
    EXPECT_DOUBLE_EQ(helper.GetParcelYScale(5), 1.0);
    EXPECT_EQ(helper.GetOwnedItemsBegin(), helper.GetOwnedItemsEnd());
    TE::IWaxLine* line = helper.NewWaxLine();
    ASSERT_NE(line, nullptr);
    line->SetSegmentCount(1);  // an empty adapter: harmless
    helper.AddWaxLine(line, 1, true, 0, 0, 0);
    std::vector<TE::Rect> bands;
    EXPECT_FALSE(helper.GetLineBands(1, 1, 1, 0, 0, 0, 1, 0, 0, 0, false, nullptr, nullptr,
                                     nullptr, bands, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace

// Gaiji: a glyph of one of the document's glyphlets gets a gaiji item of its own in the text; a
// glyph at a gaiji item takes the item's glyphlet.
struct Gaiji : HostDocumentFixture {
    void SetUp() override {
        HostDocumentFixture::SetUp();
        story.SetText(u"A\uE000B\r", &body, &body);
        host::attributes::TextAttributes values;
        values.fontFamily = "IPAGothic";
        style = std::make_unique<ZNTE_DrawingStyle>(host::attributes::AttributeSet::Create(values, doc.GetDataBase()),
                                                    false);
        auto* font = dynamic_cast<ZNTE_Font*>(style->GetFont());
        ASSERT_TRUE(font && font->Host());
        InterfacePtr<IDocumentGlyphlets> glyphlets(
            doc.GetDataBase()->Instantiate(doc.GetDataBase()->GetRootUID(), IID_IDOCUMENTGLYPHLETS));
        ASSERT_TRUE(glyphlets);
        const VXString name = host::fonts::FontNameOf(font->Host()->GetFamilyName(), font->Host()->GetStyleName());
        glyphletGlyph = glyphlets->AddGlyphlet(name, static_cast<uint32_t>(font->GetFontValue(1)), "kamon");
        runs.emplace_back(style.get());
        runs.back().fCharCount = 3;
    }
    // Assigns over the first paragraph with glyph 7 everywhere but at the gaiji character.
    std::vector<ShapedGlyph> Assign(uint32_t gaijiGlyph, int* changes = nullptr) {
        host::ComposeRequest request(doc, *chain, 0);
        ZNTE_RecomposeHelper helper(&request);
        std::vector<ShapedGlyph> glyphs(4);
        for (ShapedGlyph& g : glyphs) g.glyph = 7;
        glyphs[1].glyph = gaijiGlyph;
        helper.AssignGaijiGlyphlet(glyphs, 0, TE::UTF16String(u"A\uE000B"), runs);
        if (changes) *changes = request.OwnedItemsChangeCount();
        return glyphs;
    }
    int GaijiItems() {
        InterfacePtr<IDocumentGlyphlets> glyphlets(
            doc.GetDataBase()->Instantiate(doc.GetDataBase()->GetRootUID(), IID_IDOCUMENTGLYPHLETS));
        return glyphlets->GetGaijiItemCount();
    }
    std::unique_ptr<ZNTE_DrawingStyle> style;
    std::vector<TextRun> runs;
    uint32_t glyphletGlyph = 0;
};

TEST_F(Gaiji, AGlyphletGlyphGetsAGaijiItemThatLaterGlyphsTakeTheirGlyphletFrom) {
    int changes = 0;
    // Not a glyphlet: nothing happens.
    Assign(glyphletGlyph + 1, &changes);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(story.GetOwnedItems().empty());

    std::vector<ShapedGlyph> glyphs = Assign(glyphletGlyph, &changes);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GaijiItems(), 1);
    ASSERT_EQ(story.GetOwnedItems().size(), 1u);
    const OwnedItemInfo item = story.GetOwnedItems()[0];
    EXPECT_EQ(item.fPosition, 1);
    EXPECT_EQ(item.fKind, kGaijiItemClass);
    InterfacePtr<IGaijiItem> gaiji(doc.GetDataBase()->Instantiate(item.fUID, IID_IGAIJIITEM));
    ASSERT_TRUE(gaiji);
    EXPECT_EQ(gaiji->GetGlyphID(), glyphletGlyph);
    EXPECT_EQ(gaiji->GetName(), VXString("kamon"));
    EXPECT_EQ(gaiji->GetData().version, 1);  // the service's default: the document sets none

    // The next compose finds the item at the character and sets its glyph in the glyphlet.
    glyphs = Assign(7, &changes);
    EXPECT_EQ(glyphs[1].glyph, glyphletGlyph);
    EXPECT_EQ(glyphs[0].glyph, 7u);
    EXPECT_EQ(glyphs[2].glyph, 7u);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(GaijiItems(), 1);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(Gaiji, AGaijiItemThatIsNotThereIsReported) {
    OwnedItemInfo missing;
    missing.fPosition = 1;
    missing.fUID = 9999;
    missing.fKind = kGaijiItemClass;
    story.AddOwnedItem(missing);
    const std::vector<ShapedGlyph> glyphs = Assign(7);
    EXPECT_EQ(glyphs[1].glyph, 7u);
    const auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "TE::AssignGaijiGlyphlet -- Missing gaiji owned item.");
    EXPECT_EQ(records[0].line, 753);
}

namespace {

// A glyphlet service whose fonts claim glyphlets from glyph 100 on that its lookup never finds.
class ForgetfulGlyphlets final : public CVXUnknown<IGlyphletService> {
public:
    using CVXUnknown::CVXUnknown;
    std::int32_t GetDefaultVersion() const override { return 1; }
    IGlyphletFont* QueryGlyphletFont(IDataBase*, IHostFont*) override { return new Font; }
    bool16 LookupGlyphlet(IDataBase*, const VXString&, std::uint32_t, GlyphletData*) const override { return 0; }

private:
    class Font final : public host::HostObject<IGlyphletFont> {
    public:
        std::uint32_t GetFirstGlyphletID() const override { return 100; }
        bool16 IsGlyphlet(std::uint32_t glyph) const override { return glyph >= 100; }
        VXString GetFontName() const override { return "Forgetful"; }
    };
};

constexpr VXImplementationID kForgetfulGlyphletsImpl = 0x7DF301;
constexpr VXClassID kForgetfulSessionBoss = 0x7EF301;
host::HostImplementation<ForgetfulGlyphlets> kForgetfulGlyphlets{kForgetfulGlyphletsImpl, "ForgetfulGlyphlets"};
host::ClassDefinition kForgetfulSession{kForgetfulSessionBoss,
                                        "kForgetfulSessionBoss",
                                        {{IID_ISESSION, kHostSessionImpl},
                                         {IID_IGLYPHLETSERVICE, kForgetfulGlyphletsImpl}}};

TEST_F(Gaiji, AGlyphletTheLookupCannotFindIsReportedAndGetsNoItem) {
    InterfacePtr<ISession> session(
        static_cast<ISession*>(CreateObject(kForgetfulSessionBoss, IID_ISESSION, GetObjectModelInstance())));
    ASSERT_TRUE(session);
    host::ScopedExecutionContext context(session.get());
    int changes = 0;
    const std::vector<ShapedGlyph> glyphs = Assign(100, &changes);
    EXPECT_EQ(glyphs[1].glyph, 100u);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(story.GetOwnedItems().empty());
    const auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message,
              "IRegeneratedFont indicates glyph id is a glyphlet, but glyphlet lookup by glyph id failed.");
    EXPECT_EQ(records[0].line, 833);
}

}  // namespace

