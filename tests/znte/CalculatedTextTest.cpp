// Calculated text over the stand-in host's pages, footnotes and text variables: the builders'
// texts and widths, the text options' answers, and calculated characters in a glyph layout.

#include "ICalculatedText.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "support/TEFakes.h"
#include "support/HostDocumentFixture.h"
#include "znte/ZNTECalculatedText.h"
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTETextOptions.h"

#include "attributes/AttributeSet.h"
#include "layout/ComposeRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

constexpr double kTolerance = 0.000488;

// The request as the builders see it: owned items, parcel ids and the calculated-text adapter.
class Request : public tqfake::RecomposeHelper {
public:
    uint32_t GetParcelId(uint32_t key) override { return key == parcelKey ? frameUID : 0; }
    TE::ICalculatedTextUtils* GetCalculatedTextUtils() override { return &utils; }
    TE::IFootnoteHandler* GetFootnoteHandler() override { return &footnoteSettings; }

    struct Footnotes : tqfake::FootnoteHandler {
        uint32_t GetSetting1() override { return setting1; }
        uint32_t setting1 = 1;
    } footnoteSettings;
    uint32_t parcelKey = 0;
    uint32_t frameUID = 0;
    ZNTE_CalculatedTextUtils utils{nullptr, nullptr};
};

class CalculatedTextOverHost : public tqtest::HostDocumentFixture {
protected:
    void SetUp() override {
        HostDocumentFixture::SetUp();
        doc.NewPage(host::PageSide::kLeft);  // page 2
        host::Page& third = doc.NewPage(host::PageSide::kRight);
        third.section = u"Part B";
        host::Frame& onThird = doc.NewFrame(third, host::Rect{100, 50, 200, 350});
        request.parcelKey = onThird.GetParcels()[0].key;
        request.frameUID = onThird.GetUID();
        composer.fRecomposeHelper = &request;
        composer.fFootnoteHandler = &request.footnoteSettings;
        composer.fCalculatedTextUtils = &request.utils;
        request.utils.SetContext(&composer, nullptr);
        context.SetForRecompose(&composer);
    }
    void TearDown() override {
        composer.fRecomposeHelper = nullptr;
        composer.fFootnoteHandler = nullptr;
        composer.fCalculatedTextUtils = nullptr;
        HostDocumentFixture::TearDown();
    }
    AttributeSet* Attributes(const TextAttributes& values) {
        AttributeSet* set = AttributeSet::Create(values, doc.GetDataBase());
        sets.emplace_back(set, [](AttributeSet* s) { s->Release(); });
        return set;
    }
    // The story position of an owned item the document anchored, as the request lists it.
    void Own(uint32_t uid, int32_t position, uint32_t kind) { request.ownedItems.push_back({position, uid, kind}); }
    std::u16string Text(WideString* text) {
        std::u16string out = text ? std::u16string(text->Units(), text->UnitCount()) : u"(null)";
        CalculatedText::DeleteText(text);
        return out;
    }
    double Width(const std::u16string& text, IDrawingStyleAttributes* style) {
        return CalculatedText::MeasureText(context, &composer, WideString(text), 0, style);
    }

    Request request;
    TQ_Composer composer;
    CalculatedTextContext context;
    std::vector<std::unique_ptr<AttributeSet, void (*)(AttributeSet*)>> sets;
};

TEST_F(CalculatedTextOverHost, PageTextsOfTheFramesPage) {
    TextAttributes v;
    AttributeSet* style = Attributes(v);
    const uint32_t frame = request.frameUID;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 24, 0, &frame, style, false, false)), u"3");
    EXPECT_EQ(Text(CalculatedText::NewText(context, 25, 0, &frame, style, false, false)), u"Part B");
    EXPECT_EQ(Text(CalculatedText::NewText(context, 7, 0, &frame, style, false, false)), u"(null)");
    v.pageNumberKind = kPageNumberUpperRoman;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 24, 0, &frame, Attributes(v), false, false)), u"III");

    // Widths: the page's text in the style; without data twice (four times) the size.
    const uint32_t key = request.parcelKey, none = 0;
    EXPECT_NEAR(CalculatedText::Build(context, 24, &key, 0, style, 12.0), Width(u"3", style), kTolerance);
    EXPECT_GT(Width(u"3", style), 1.0);
    EXPECT_NEAR(CalculatedText::Build(context, 25, &key, 0, style, 12.0), Width(u"Part B", style), kTolerance);
    EXPECT_EQ(CalculatedText::Build(context, 24, &none, 0, style, 12.0), 24.0);
    EXPECT_EQ(CalculatedText::Build(context, 25, &none, 0, style, 12.0), 48.0);
    EXPECT_EQ(CalculatedText::Build(context, 9, &key, 0, style, 12.0), 0.0);
}

TEST_F(CalculatedTextOverHost, PageNumberStyleOfKindThreeGivesItsTextVariable) {
    const host::CalculatedObject& variable = doc.NewTextVariable(story, 5, u"Chapter One");
    Own(variable.uid, 5, kOwnedTextVariableKind);
    TextAttributes v;
    v.pageNumberKind = kPageNumberTextVariable;
    AttributeSet* style = Attributes(v);
    const uint32_t frame = request.frameUID, key = request.parcelKey;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 24, 5, &frame, style, false, false)), u"Chapter One");
    EXPECT_NEAR(CalculatedText::Build(context, 24, &key, 5, style, 12.0), Width(u"Chapter One", style), kTolerance);
    // No variable at the position: the host's text for a missing one.
    EXPECT_EQ(Text(CalculatedText::NewText(context, 24, 6, &frame, style, false, false)), u"<Text Variable>");
}

TEST_F(CalculatedTextOverHost, FootnoteReferences) {
    const host::CalculatedObject& note = doc.NewFootnote(story, 3, u"7", u"vii");
    Own(note.uid, 3, kOwnedFootnoteKind);
    TextAttributes v;
    AttributeSet* style = Attributes(v);
    const uint32_t frame = request.frameUID, key = request.parcelKey;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 3, &frame, style, true, false)), u"7");
    request.footnoteSettings.setting1 = 3;  // the second form
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 3, &frame, style, true, false)), u"vii");
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 3, &frame, style, false, false)), u"7");
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 4, &frame, style, true, false)), u"#");
    request.footnoteSettings.setting1 = 1;
    EXPECT_NEAR(CalculatedText::Build(context, 4, &key, 3, style, 12.0), Width(u"7", style), kTolerance);

    // Ruby over the reference: a placeholder of no width.
    TextAttributes ruby;
    ruby.hasRuby = true;
    AttributeSet* rubyStyle = Attributes(ruby);
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 3, &frame, rubyStyle, true, false)), u"\uFEFF");
    EXPECT_EQ(CalculatedText::Build(context, 4, &key, 3, rubyStyle, 12.0), 0.0);

    // The rebuild road has no composer: the reference measures 0.0.
    CalculatedTextContext rebuild;
    rebuild.SetForRebuild(&composer);
    EXPECT_EQ(CalculatedText::Build(rebuild, 4, &key, 3, style, 12.0), 0.0);
}

// A reference the request does not list: the frame's story may be a footnote's own text, which
// shows its footnote's number; any other story has no footnote to show.
TEST_F(CalculatedTextOverHost, FootnoteNumberOfAFramesFootnoteText) {
    host::CalculatedObject& note = doc.NewFootnote(story, 3, u"7", u"vii");
    host::Story& noteText = doc.NewStory();
    noteText.SetText(u"\u0004 The note.\r", nullptr, nullptr);
    host::Frame& noteFrame = doc.NewFrame(page, host::Rect{100, 400, 200, 450});
    doc.AddToChain(noteText, noteFrame);
    note.textStory = noteText.GetUID();
    TextAttributes v;
    AttributeSet* style = Attributes(v);
    const uint32_t inNote = noteFrame.GetUID(), inBody = frame.GetUID();
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 0, &inNote, style, true, false)), u"7");
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 0, &inBody, style, true, false)), u"#");
    const uint32_t none = 0;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 0, &none, style, true, false)), u"#");
    request.parcelKey = noteFrame.GetParcels()[0].key;
    request.frameUID = noteFrame.GetUID();
    const uint32_t key = request.parcelKey;
    EXPECT_NEAR(CalculatedText::Build(context, 4, &key, 0, style, 12.0), Width(u"7", style), kTolerance);
}

// The fourth footnote setting is recorded in the table being composed; without a composer or a
// table there is nothing to record it in.
TEST_F(CalculatedTextOverHost, FootnoteSettingFourMarksTheCurrentTableWhenThereIsOne) {
    TextAttributes v;
    AttributeSet* style = Attributes(v);
    const uint32_t frame = request.frameUID;
    request.footnoteSettings.setting1 = 4;
    TQTable* own = composer.fCurrentTable;
    composer.fCurrentTable = nullptr;
    EXPECT_EQ(Text(CalculatedText::NewText(context, 4, 3, &frame, style, true, false)), u"#");
    CalculatedTextContext rebuild;
    rebuild.SetForRebuild(&composer);
    EXPECT_EQ(Text(CalculatedText::NewText(rebuild, 4, 3, &frame, style, true, false)), u"#");
    TQTable table(&composer, false);
    composer.fCurrentTable = &table;
    Text(CalculatedText::NewText(context, 4, 3, &frame, style, true, false));
    EXPECT_EQ(table.fFootnoteSetting4, 1);
    composer.fCurrentTable = own;
}

// The text options answer with the builders: the text of a page number in a parcel, and its
// width through a glyph layout of the break search and of a composed line.
TEST_F(CalculatedTextOverHost, TextOptionsAndTheGlyphLayoutUseTheBuilders) {
    TextAttributes v;
    AttributeSet* host = Attributes(v);
    ZNTE_DrawingStyle style(host, true);
    ZNTE_CalculatedTextUtils utils(nullptr, nullptr);
    utils.SetContext(&composer, nullptr);
    EXPECT_NEAR(utils.GetCalculatedTextWidth(24, 0, 0, &style, std::bit_cast<uint64_t>(12.0)), 24.0, kTolerance);

    composer.fComposerKind = 0;
    composer.fParcelKey = 0;
    TQ_GlyphLayout layout;
    TE::UTF16String text(std::u16string_view(u"p\u0018q"));
    std::vector<TextRun> runs(1, TextRun(&style));
    runs[0].fCharCount = 3;
    // The break search measures the page number as its calculated width (no parcel: two ems).
    layout.Layout(&composer, text, runs, 0, nullptr, 0, 0, 0, nullptr, nullptr);
    ASSERT_EQ(layout.fGlyphs.size(), 4u);
    EXPECT_NEAR(layout.WidthBetween(1, 2), 2 * style.GetEmSize(false), kTolerance);

    // A composed line replaces it by the page's text: the run grows by the added characters.
    LineRecord line;
    line.fParcelKey = request.parcelKey;
    TE::UTF16String onLine(std::u16string_view(u"p\u0018q"));
    std::vector<TextRun> lineRuns(1, TextRun(&style));
    lineRuns[0].fCharCount = 3;
    // The adapter finds the line's parcel through the compose request; its page is page 3,
    // "III" in kind 1.
    host::ComposeRequest hostRequest(doc, *chain, 0);
    ZNTE_CalculatedTextUtils lineUtils(&hostRequest, nullptr);
    lineUtils.SetContext(&composer, nullptr);
    composer.fCalculatedTextUtils = &lineUtils;
    host->Values().pageNumberKind = kPageNumberUpperRoman;
    layout.Layout(&composer, onLine, lineRuns, 0, &line, 0, 0, 0, nullptr, nullptr);
    composer.fCalculatedTextUtils = &request.utils;
    EXPECT_EQ(onLine, TE::UTF16String(std::u16string_view(u"pIIIq")));
    EXPECT_EQ(lineRuns[0].fCharCount, 5);
    EXPECT_EQ(layout.fGlyphs.size(), 6u);
}

// The bridge hands the engine the host's flags for each text as they came: digits join a
// half-width run as digits, Roman numerals as other characters, words not at all.
TEST_F(CalculatedTextOverHost, TheBridgeCarriesTheHostsFlagsOfEachText) {
    const host::CalculatedObject& variable = doc.NewTextVariable(story, 5, u"Chapter One");
    Own(variable.uid, 5, kOwnedTextVariableKind);
    host::ComposeRequest hostRequest(doc, *chain, 0);
    ZNTE_CalculatedTextUtils utils(&hostRequest, nullptr);
    utils.SetContext(&composer, nullptr);
    struct Case {
        uint32_t code;
        int32_t kind;
        uint32_t position;
        std::u16string_view text;
        uint32_t flags;
    };
    for (Case c : {Case{24, kPageNumberArabic, 0, u"3", 0}, Case{24, kPageNumberUpperRoman, 0, u"III", 2},
                   Case{25, kPageNumberArabic, 0, u"Part B", 4}, Case{24, kPageNumberTextVariable, 5, u"Chapter One", 4},
                   Case{7, kPageNumberArabic, 0, u"", 0}}) {
        TextAttributes v;
        v.pageNumberKind = c.kind;
        ZNTE_DrawingStyle style(Attributes(v), true);
        TE::CalculatedTextResult result;
        result.styleFlags = 0xFF;
        utils.NewCalculatedText(result, c.code, request.parcelKey, c.position, &style, false, false);
        EXPECT_EQ(result.text, TE::UTF16String(c.text)) << c.code << " kind " << c.kind;
        EXPECT_EQ(result.styleFlags, c.flags) << c.code << " kind " << c.kind;
    }
}

}  // namespace
