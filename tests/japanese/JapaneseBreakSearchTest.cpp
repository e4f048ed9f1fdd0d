// The Japanese break search over a story of the stand-in host in IPAMincho, with the host's
// default kinsoku and mojikumi tables: the candidates a paragraph gives through the root.
#include "support/HostDocumentFixture.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "attributes/AttributeSet.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "support/TEFakes.h"
#include "text/ComposeScanner.h"
#include "znte/ZNTEComposeScanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct JapaneseBreakSearch : tqtest::HostDocumentFixture {
    void SetUp() override {
        HostDocumentFixture::SetUp();
        mincho = host::attributes::AttributeSet::Create(Mincho(true));
        composer.fComposerKind = 1;
        composer.fHyphenMinWord = 1000;
    }
    static host::attributes::TextAttributes Mincho(bool kinsoku, int32_t hangingMode = 0) {
        host::attributes::TextAttributes values;
        values.hangingMode = hangingMode;
        values.fontFamily = "IPAMincho";
        values.fontStyle = "Regular";
        values.pointSize = 10.0;
        values.useKinsokuTable = kinsoku;
        return values;
    }
    void TearDown() override {
        composer.fRecomposeHelper = nullptr;
        root.reset();
        scanner.reset();
        if (hostScanner) hostScanner->Release();
        story.SetText(u"", &this->body, &this->body);
        mincho->Release();
        HostDocumentFixture::TearDown();
    }
    // The story holds the paragraph; the root begins it.
    void Paragraph(const std::u16string& text) {
        if (root) root->Reset();
        root.reset();
        scanner.reset();
        if (hostScanner) hostScanner->Release();
        IVXUnknown* body = static_cast<IDrawingStyleAttributes*>(mincho);
        story.SetText(text, body, body);
        hostScanner = new host::ComposeScanner(story);
        scanner = std::make_unique<ZNTE_ComposeScanner>(hostScanner, true);
        request = std::make_unique<tqfake::ScannerRequest>(scanner.get());
        composer.fRecomposeHelper = request.get();
        composer.fParagraphStyle = scanner->GetDrawingStyle(0, 0, 0);
        root = std::make_unique<Context_Root>(&composer);
        root->BeginParagraph(0, 0, static_cast<uint32_t>(text.size()), true, nullptr, false);
    }
    // The break positions of the paragraph's candidates, in order, and their nodes.
    std::vector<uint32_t> Breaks(std::vector<BreakNode>* nodes = nullptr) {
        std::vector<uint32_t> at;
        uint32_t position = 0;
        for (int guard = 0; guard < 1000; ++guard) {
            BreakNode node;
            RunMetrics metrics;
            double maximum = 0.0;
            if (!root->NextBreak(&node, &metrics, &maximum, 1000, nullptr)) break;
            position += static_cast<uint32_t>(node.fOffset);
            at.push_back(position);
            if (nodes) nodes->push_back(node);
            if (node.fBreakType >= BreakType::kLineEnd) break;
        }
        return at;
    }

    host::attributes::AttributeSet* mincho = nullptr;
    host::ComposeScanner* hostScanner = nullptr;
    std::unique_ptr<ZNTE_ComposeScanner> scanner;
    std::unique_ptr<tqfake::ScannerRequest> request;
    TQ_Composer composer;
    std::unique_ptr<Context_Root> root;
};

}  // namespace

// Every candidate break keeps the kinsoku table: nothing forbidden at a line start follows it,
// nothing forbidden at a line end precedes it; the candidates cover the paragraph once.
TEST_F(JapaneseBreakSearch, CandidatesKeepTheKinsokuTable) {
    const std::u16string text =
        u"\u300C\u6F22\u5B57\u3068\u304B\u306A\u300D\u3002\u30AB\u30BF\u30AB\u30CA\u3001"
        u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\uFF08\u4F8B\uFF09\u3092\u7D44\u3080\u3002"
        u"Latin words \u3068 \uFF11\uFF0C\uFF10\uFF10\uFF10 \u5186\u3002\u2015\u2015\u7D42\u308F\u308A\r";
    Paragraph(text);
    TE::IKinsokuTable* kinsoku = composer.GetKinsokuTable();
    ASSERT_NE(kinsoku, nullptr);
    std::vector<BreakNode> nodes;
    const std::vector<uint32_t> breaks = Breaks(&nodes);
    ASSERT_FALSE(breaks.empty());
    EXPECT_EQ(breaks.back(), text.size()) << "the candidates cover the paragraph";
    EXPECT_GT(breaks.size(), 10u) << "Japanese text breaks between most characters";
    for (uint32_t b : breaks) {
        if (b == 0 || b >= text.size()) continue;
        const char16_t before = text[b - 1], after = text[b];
        EXPECT_FALSE(kinsoku->IsLineStartProhibited(after)) << "break before U+" << std::hex << int(after);
        EXPECT_FALSE(kinsoku->IsLineEndProhibited(before)) << "break after U+" << std::hex << int(before);
        // The numeral and inseparable rules: full-width 1,000 and the two bars stay whole.
        EXPECT_FALSE(before == u'\u2015' && after == u'\u2015');
        EXPECT_FALSE((before >= u'\uFF10' && before <= u'\uFF19') && (after == u'\uFF0C' || (after >= u'\uFF10' && after <= u'\uFF19')));
        EXPECT_FALSE(before == u'\uFF0C' && after >= u'\uFF10' && after <= u'\uFF19');
    }
    for (const BreakNode& node : nodes) EXPECT_GE(node.fWidth, 0.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// Without a kinsoku table the same text breaks before a closing bracket or a full stop.
TEST_F(JapaneseBreakSearch, WithoutTheTableTheRulesAreGone) {
    const std::u16string text = u"\u300C\u6F22\u5B57\u300D\u3002\u304B\u306A\u3001\u6587\r";
    mincho->Release();
    mincho = host::attributes::AttributeSet::Create(Mincho(false));
    Paragraph(text);
    EXPECT_EQ(composer.GetKinsokuTable(), nullptr);
    bool forbidden = false;
    for (uint32_t b : Breaks()) {
        if (b == 0 || b >= text.size()) continue;
        const char16_t after = text[b];
        forbidden = forbidden || after == u'\u300D' || after == u'\u3002' || after == u'\u3001' || text[b - 1] == u'\u300C';
    }
    EXPECT_TRUE(forbidden);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A stretch ending in a hanging full stop is marked as hanging and priced without the stop's
// width at a line end; a stretch with a bracket's aki can give it up (its space width).
TEST_F(JapaneseBreakSearch, StretchMeasuresOfHangingAndCompressibleAki) {
    const std::u16string text = u"\u6F22\u5B57\u3002\u300C\u304B\u306A\u300D\u6587\r";  // 漢字。「かな」文
    mincho->Release();
    mincho = host::attributes::AttributeSet::Create(Mincho(true, 1));
    Paragraph(text);
    composer.fHangingMode = 1;  // what the recompose setup reads from the paragraph
    std::vector<BreakNode> nodes;
    const std::vector<uint32_t> breaks = Breaks(&nodes);
    ASSERT_GE(breaks.size(), 3u);
    // 漢 | 字。 | 「か | な」 | 文: the stop stays with 字, the bracket with か.
    size_t stop = 0;
    while (stop < breaks.size() && breaks[stop] != 3) ++stop;
    ASSERT_LT(stop, breaks.size()) << "a break after the full stop";
    const BreakNode& node = nodes[stop];
    EXPECT_TRUE(node.fFlags & BreakFlag::kHangingEnd);
    EXPECT_TRUE(node.fFlags & BreakFlag::kHanging);
    EXPECT_LT(node.fEndAdjust, -5.0) << "the hanging stop leaves the line end";
    double compressible = 0.0;
    for (const BreakNode& n : nodes) compressible += n.fSpaceWidth;
    EXPECT_GT(compressible, 0.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A paragraph longer than the leaf's window: the search slides the window and its run iterator
// with it, and the candidates still cover the text once and keep the table.
TEST_F(JapaneseBreakSearch, CandidatesRunOnAcrossWindowSlides) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"\u6F22\u5B57\u300C\u304B\u306A\u300D\u3001\u6587\u3002";
    text += u"\u7D42\r";
    Paragraph(text);
    TE::IKinsokuTable* kinsoku = composer.GetKinsokuTable();
    ASSERT_NE(kinsoku, nullptr);
    const std::vector<uint32_t> breaks = Breaks();
    ASSERT_FALSE(breaks.empty());
    EXPECT_EQ(breaks.back(), text.size());
    EXPECT_GT(breaks.size(), 150u);
    for (uint32_t b : breaks) {
        if (b == 0 || b >= text.size()) continue;
        EXPECT_FALSE(kinsoku->IsLineStartProhibited(text[b])) << b;
        EXPECT_FALSE(kinsoku->IsLineEndProhibited(text[b - 1])) << b;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

// A note of 24 kana after two kanji: its candidates are the splits, earliest first, and the whole
// note last. The first one handed out marks the note's start (0xC00), every later one only that it
// is warichu (0x400); the text around the note carries neither.
TEST_F(JapaneseBreakSearch, WarichuCandidatesMarkTheNoteStartOnTheFirstOnly) {
    std::u16string text = u"\u672C\u672C";
    text += std::u16string(24, u'\u3042');
    text += u"\u6587\u6587\r";
    Paragraph(text);
    host::attributes::TextAttributes v = Mincho(true);
    v.warichu = true;
    host::attributes::AttributeSet* note = host::attributes::AttributeSet::Create(v);
    story.SetCharacterAttributes(2, 24, static_cast<IDrawingStyleAttributes*>(note));
    note->Release();  // the story holds it
    root->Reset();
    root = std::make_unique<Context_Root>(&composer);
    root->BeginParagraph(0, 0, static_cast<uint32_t>(text.size()), true, nullptr, false);
    std::vector<BreakNode> nodes;
    const std::vector<uint32_t> breaks = Breaks(&nodes);
    std::vector<uint32_t> inNote, marks;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const uint32_t m = nodes[i].fFlags & (BreakFlag::kWarichu | BreakFlag::kHanging);
        if (breaks[i] <= 2 || breaks[i] > 26) {
            EXPECT_EQ(m, 0u) << "outside the note at " << breaks[i];
            continue;
        }
        inNote.push_back(breaks[i]);
        marks.push_back(m);
    }
    ASSERT_GE(inNote.size(), 3u);
    EXPECT_EQ(inNote.back(), 26u) << "the whole note last";
    EXPECT_EQ(inNote.front(), 6u) << "the earliest split: two small lines of two";
    EXPECT_EQ(marks.front(), 0xC00u);
    for (size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i], 0x400u) << inNote[i];
    EXPECT_TRUE(TakeAssertions().empty());
}
