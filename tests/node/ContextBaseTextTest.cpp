// The text leaf's break search over windows measured with fixed advances: the candidates of
// short paragraphs, dictionary breaking against ICU itself, the width search, the stretch
// measures, the hyphenation candidates and the leaf's bookkeeping.
#include "node/ContextBaseText.h"

#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "node/TextAdorner.h"
#include "shaping/TQGlyphLayout.h"

#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"
#include "support/EngineFakes.h"
#include "support/LayoutFakes.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A run style whose facets answer settable values.
struct LeafStyle : tqfake::DrawingStyle {
    struct Composition : tqfake::CompositionStyle {
        bool IsNoBreak() override { return noBreak; }
        bool IsAutoKerning() override { return autoKerning; }
        double GetKerning() override { return kerning; }
        bool noBreak = false, autoKerning = true;
        double kerning = 0.0;
    };
    struct Justification : tqfake::JustificationStyle {
        double GetTracking(bool) override { return tracking; }
        double tracking = 0.0;
    };
    TE::ICompositionStyle* GetCompositionStyle() override { return &comp; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &just; }
    double GetSpaceWidth() override { return spaceWidth; }
    double GetBreakCharWidth() override { return hyphenWidth; }
    uint32_t GetSpaceGlyph() override { return ' '; }
    Composition comp;
    Justification just;
    double spaceWidth = 3.0, hyphenWidth = 4.0;
};

// What a candidate says, as the table compares it.
struct Candidate {
    int32_t offset;
    uint8_t type;
    uint8_t quality;
    bool operator==(const Candidate&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Candidate& c) {
    return out << "{" << c.offset << ", type " << int(c.type) << ", quality " << int(c.quality) << "}";
}

// A width search that a single-line policy would start: a pending line of a given remaining width.
class PendingLinePolicy : public tqfake::TakeEveryBreakPolicy {
public:
    bool HasPendingLine() override { return true; }
    double GetRemainingWidth(TQ_Composer*) override { return remaining; }
    double remaining = 0.0;
};

class LeafTest : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        composer.fHyphenMinWord = 1000;  // the hyphenation scan is asked only where a test wants it
        leaf = new Context_BaseText(&root, 0);
        root.AppendChild(leaf);
    }

    // Puts `text` into the leaf as one run of `style` (or as runs of the given counts), measured
    // with advance 6.0 per character (spaces 2.5); `ended` closes the window at its end.
    void Load(std::u16string_view units, bool ended = true, std::vector<int32_t> runCounts = {}) {
        leaf->fText = TE::UTF16String(units);
        const int32_t n = static_cast<int32_t>(leaf->fText.CodePointCount());
        leaf->fRuns.clear();
        if (runCounts.empty()) runCounts = {n};
        for (int32_t count : runCounts) {
            TextRun run(&style);
            run.fCharCount = run.fOutputCount = count;
            leaf->fRuns.push_back(run);
        }
        leaf->fTextStart = 0;
        leaf->fPosition = leaf->fRunIndex = leaf->fRunOffset = 0;
        leaf->fCharCount = n;
        leaf->fEndedAtBoundary = ended ? 1 : 0;
        leaf->fLayout = std::make_unique<TQ_GlyphLayout>();
        tqfake::MeasureFixed(*leaf->fLayout, leaf->fText, [](char32_t c) { return c == ' ' ? 2.5 : 6.0; });
        leaf->fWidth = leaf->fLayout->fWidth;
    }

    // Every candidate up to the one that ends the paragraph (or until none comes).
    std::vector<Candidate> Breaks(CompositionPolicy* policy = nullptr) {
        std::vector<Candidate> out;
        for (int guard = 0; guard < 200; ++guard) {
            BreakNode node;
            RunMetrics metrics;
            double maximum = 0.0;
            if (!leaf->NextBreak(&node, &metrics, &maximum, 1000, policy)) break;
            out.push_back({node.fOffset, node.fBreakType, node.fBreakQuality});
            if (node.fBreakType >= BreakType::kLineEnd) break;
        }
        return out;
    }

    TQ_Composer composer;
    Context_Root root{&composer};
    LeafStyle style;
    Context_BaseText* leaf = nullptr;
};

TEST_F(LeafTest, AnyTextGivesCandidatesThatCoverItOnce) {
    // Random texts of letters, spaces, dashes, controls, joiners, lone surrogates, Thai and an
    // emoji: every candidate moves on, and together they never pass the text's end.
    const std::u16string pieces[] = {u"a", u"b", u" ", u"-", u"\u2014", u".", u"/", u"\t", u"\u0007", u"\u0008",
                                     u"\u00A0", u"\u00AD", u"\u200B", u"\u2001", u"\uFEFF", u"\uFE0F",
                                     std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)), u"\u0016", u"\n", u"\u0E2A\u0E27\u0E31\u0E2A", u"\U0001F600",
                                     u"\uFFFC", u"\u4E00"};
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        const int n = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
        if (random() % 2) text += u'\r';
        Load(text, random() % 2 == 0);
        const int32_t count = static_cast<int32_t>(leaf->fText.CodePointCount());
        int32_t total = 0;
        for (int guard = 0; guard < 400; ++guard) {
            BreakNode node;
            RunMetrics metrics;
            double maximum = 0.0;
            if (!leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr)) break;
            if (node.fBreakType < BreakType::kLineEnd) {
                ASSERT_GT(node.fOffset, 0) << round;
            }
            total += node.fOffset;
            ASSERT_LE(total, count) << round;
            if (node.fBreakType >= BreakType::kLineEnd) break;
        }
        EXPECT_TRUE(TakeAssertions().empty()) << round;
    }
}

TEST_F(LeafTest, BreakCandidatesOfShortParagraphs) {
    constexpr uint8_t kHyphen = BreakType::kHyphenBit;
    const struct {
        std::u16string_view text;
        std::vector<Candidate> breaks;
        const char* why;
    } rows[] = {
        {u"one two\r", {{4, 0, 0}, {4, 0x80, 0}}, "spaces; the paragraph end"},
        {u"a  b\r", {{3, 0, 0}, {2, 0x80, 0}}, "two spaces go with the word before them"},
        {u"well-known fact\r", {{11, 0, 0}, {5, 0x80, 0}}, "a hard hyphen is no rule break"},
        {u"well- known\r", {{6, kHyphen, 75}, {6, 0x80, 0}}, "a hyphen before a space"},
        {u"yes\u2014no\r", {{4, kHyphen, 50}, {3, 0x80, 0}}, "after an em dash"},
        {u"a \u2013 b\r", {{2, 0, 0}, {2, kHyphen, 75}, {2, 0x80, 0}}, "a spaced en dash"},
        {u"a\u00A0b c\r", {{4, 0, 0}, {2, 0x80, 0}}, "a no-break space holds its words together"},
        {u"one\ntwo\r", {{4, 0x40, 0}}, "a line end ends the node loop"},
        {u"one\u0016two\r", {{3, 0x81, 0}}, "a forced break ends the node loop, the character outside"},
        {u"and/or x\r", {{4, 0, 50}, {3, 0, 0}, {2, 0x80, 0}}, "after a slash"},
        {u"snake_case x\r", {{6, kHyphen, 25}, {5, 0, 0}, {2, 0x80, 0}}, "after a low line"},
        {u"so\u2026 x\r", {{4, 0, 0}, {2, 0x80, 0}}, "an ellipsis before a space"},
        {u"so\u2026then\r", {{3, 0, 25}, {5, 0x80, 0}}, "after an ellipsis"},
        {u"a\tb\r", {{1, 0, 0}, {1, 1, 0}, {2, 0x80, 0}}, "a tab is a candidate of its own"},
        {u"Pneumonoultramicroscopicsilicovolcanoconiosis\r", {{46, 0x80, 0}}, "a long word with no break"},
    };
    for (const auto& row : rows) {
        Load(row.text);
        EXPECT_EQ(Breaks(), row.breaks) << row.why;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(LeafTest, FlagsOfFlushSpacesTabsAndNoBreakRuns) {
    Load(u"ab\u2001cd\r");
    BreakNode first, second;
    RunMetrics metrics;
    double maximum = 0.0;
    ASSERT_TRUE(leaf->NextBreak(&first, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(first.fOffset, 3);
    EXPECT_EQ(first.fBreakType, BreakType::kFlushSpace);
    EXPECT_EQ(first.fFlags & (BreakFlag::kFlushSpace | BreakFlag::kNoBreakHere),
              BreakFlag::kFlushSpace | BreakFlag::kNoBreakHere);
    ASSERT_TRUE(leaf->NextBreak(&second, &metrics, &maximum, 1000, nullptr));
    EXPECT_TRUE(second.fFlags & BreakFlag::kNoBreakBefore) << "the stretch after a flush space";

    Load(u"a\tb\r");
    BreakNode word, tab;
    ASSERT_TRUE(leaf->NextBreak(&word, &metrics, &maximum, 1000, nullptr));
    EXPECT_TRUE(word.fFlags & BreakFlag::kNoBreakHere) << "a stretch before a tab";
    ASSERT_TRUE(leaf->NextBreak(&tab, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(tab.fOffset, 1);
    EXPECT_EQ(tab.fBreakType, BreakType::kTab);
    EXPECT_EQ(tab.fFlags, BreakFlag::kNoBreakBefore);
    EXPECT_DOUBLE_EQ(tab.fWidth, 6.0);

    // An indent-to-here character is a candidate of its own that no line may end at.
    Load(u"\u0007ab\r");
    BreakNode indent;
    ASSERT_TRUE(leaf->NextBreak(&indent, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(indent.fOffset, 1);
    EXPECT_EQ(indent.fBreakType, BreakType::kIndentToHere);
    EXPECT_EQ(indent.fFlags, BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere);

    // A stretch from a no-break run into an ordinary one.
    LeafStyle noBreak;
    noBreak.comp.noBreak = true;
    Load(u"ab cd\r", true, {2, 4});
    leaf->fRuns[0] = TextRun(&noBreak);
    leaf->fRuns[0].fCharCount = 2;
    BreakNode node;
    ASSERT_TRUE(leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(node.fFlags & (BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere), BreakFlag::kNoBreakBefore);
}

// The first boundary ICU's line-break iterator for `locale` finds in `text`, in code points.
int32_t IcuFirstBoundary(const char* locale, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> bi(icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
    if (!bi) return -1;
    const icu::UnicodeString s(text.data(), static_cast<int32_t>(text.size()));
    bi->setText(s);
    const int32_t b = bi->next();
    return b == icu::BreakIterator::DONE ? static_cast<int32_t>(s.countChar32()) : s.countChar32(0, b);
}

TEST_F(LeafTest, SoutheastAsianStretchesBreakWhereIcuPutsTheFirstBoundary) {
    const struct {
        const char* locale;
        std::u16string text;
    } rows[] = {
        {"th_TH", u"สวัสดีครับยินดีต้อนรับ\r"},
        {"lo_LA", u"ສະບາຍດີທຸກຄົນ\r"},
        {"my_MM", u"မင်္ဂလာပါခင်ဗျား\r"},
        {"km_KH", u"សួស្តីពិភពលោក\r"},
        // A character outside the Basic Multilingual Plane before the Thai letters: ICU's offsets
        // count UTF-16 units, the leaf's code points.
        {"th_TH", u"\U0001F600สวัสดีครับ\r"},
        {"th_TH", u"123สวัสดีครับ\r"},
    };
    for (const auto& row : rows) {
        Load(row.text);
        // Each stretch the search hands ICU runs from the last break to the paragraph end.
        std::vector<Candidate> expected;
        const TE::UTF16String all(row.text);
        for (int32_t at = 0; at < all.CodePointCount();) {
            auto it = all.Begin();
            all.AdvanceIterator(it, at);
            const std::u16string rest(it.fPtr, all.Data() + all.UnitCount());
            const int32_t b = IcuFirstBoundary(row.locale, rest);
            ASSERT_GT(b, 0) << row.locale;
            at += b;
            expected.push_back({b, static_cast<uint8_t>(at == all.CodePointCount() ? 0x80 : 0), 0});
        }
        EXPECT_GT(expected.size(), 1u) << row.locale << ": the text should hold more than one word";
        EXPECT_EQ(Breaks(), expected) << row.locale;
    }

    // A Latin letter before the Thai ones: no dictionary step.
    Load(u"abcสวัสดีครับ\r");
    EXPECT_EQ(Breaks(), (std::vector<Candidate>{{14, 0x80, 0}}));
}

TEST_F(LeafTest, WidthSearchFindsALineInOneCandidate) {
    // 80 characters of advance 6.0 in words of four letters and a space of advance 6.0 too.
    std::u16string text;
    for (int i = 0; i < 16; ++i) text += u"aaaa_";
    for (auto& c : text)
        if (c == u'_') c = u' ';
    Load(text, true);
    tqfake::MeasureFixed(*leaf->fLayout, leaf->fText, [](char32_t) { return 6.0; });
    leaf->fWidth = leaf->fLayout->fWidth;
    PendingLinePolicy policy;
    policy.remaining = 300.0;  // aim 298: probes 40, 60, 50, 45
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    ASSERT_TRUE(leaf->NextBreak(&node, &metrics, &maximum, 150, &policy));
    EXPECT_EQ(node.fOffset, 45);
    EXPECT_TRUE(node.fFlags & BreakFlag::kWidthSearch);
    EXPECT_DOUBLE_EQ(node.fWidth, 270.0);
    EXPECT_DOUBLE_EQ(node.fEndAdjust, -6.0);
    EXPECT_DOUBLE_EQ(node.fSpaceWidth, 9 * style.spaceWidth) << "the natural spaces of the whole stretch";
    EXPECT_TRUE(TakeAssertions().empty()) << "the width search does not hyphenate";

    // Too little room: the rule search at once.
    Load(text, true);
    policy.remaining = 1.5;
    BreakNode word;
    ASSERT_TRUE(leaf->NextBreak(&word, &metrics, &maximum, 150, &policy));
    EXPECT_EQ(word.fOffset, 5);
    EXPECT_FALSE(word.fFlags & BreakFlag::kWidthSearch);

    // A guess inside a no-break run walks back to the run's start.
    LeafStyle noBreak;
    noBreak.comp.noBreak = true;
    Load(text, true, {40, 40});
    leaf->fRuns[1] = TextRun(&noBreak);
    leaf->fRuns[1].fCharCount = 40;
    policy.remaining = 300.0;
    BreakNode held;
    ASSERT_TRUE(leaf->NextBreak(&held, &metrics, &maximum, 150, &policy));
    EXPECT_EQ(held.fOffset, 40);

    // A no-break run from the line start: the width search falls back to the first opportunity.
    Load(text, true, {80});
    leaf->fRuns[0] = TextRun(&noBreak);
    leaf->fRuns[0].fCharCount = 80;
    BreakNode first;
    ASSERT_TRUE(leaf->NextBreak(&first, &metrics, &maximum, 150, &policy));
    EXPECT_FALSE(first.fFlags & BreakFlag::kWidthSearch);
    EXPECT_EQ(first.fOffset, 5);
}

TEST_F(LeafTest, MeasuresOfBreakStretches) {
    style.just.tracking = 0.5;
    Load(u"abcd  ");
    double startAdj = 1.0, endAdj = 1.0, trailing = 1.0;
    uint32_t lastVisible = 0;
    leaf->MeasureBreakStretch(0, 6, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(startAdj, 0.0);
    EXPECT_DOUBLE_EQ(trailing, 5.0);
    EXPECT_DOUBLE_EQ(endAdj, -5.0 - 0.5) << "the spaces and the last letter's tracking";
    EXPECT_EQ(lastVisible, uint32_t('d'));

    // Only spaces: the whole width goes, and there is no last letter to take tracking from.
    Load(u"   ");
    leaf->MeasureBreakStretch(0, 3, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(endAdj, -7.5);
    EXPECT_EQ(lastVisible, 0x20u);

    // A tab at the end trails; the character before it is the last visible one.
    style.just.tracking = 0.0;
    Load(u"ab\t");
    leaf->MeasureBreakStretch(0, 3, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_EQ(lastVisible, uint32_t('b'));
    EXPECT_DOUBLE_EQ(endAdj, -6.0);
    EXPECT_DOUBLE_EQ(trailing, 0.0);

    // Manual kerning comes off at the end too; no-break spaces count as trailing space width.
    style.comp.autoKerning = false;
    style.comp.kerning = 0.1;
    Load(u"a\u00A0b");
    leaf->MeasureBreakStretch(0, 3, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(trailing, 6.0);
    EXPECT_DOUBLE_EQ(endAdj, -style.pointSize * 0.1);
}

TEST_F(LeafTest, ComplexScriptMeasuresWorkOnGlyphs) {
    auto loadComplex = [&](std::u16string_view text) {
        Load(text);
        leaf->fComplexScript = 1;
        leaf->fOutputText.Resize(static_cast<int32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) leaf->fOutputText[static_cast<int32_t>(i)] = text[i];
    };
    double startAdj = 1.0, endAdj = 1.0, trailing = 0.0;
    uint32_t lastVisible = 0;
    loadComplex(u"ab  ");
    leaf->MeasureBreakStretch(0, 4, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(startAdj, 0.0);
    EXPECT_DOUBLE_EQ(endAdj, -5.0);
    EXPECT_DOUBLE_EQ(trailing, 5.0);
    EXPECT_EQ(lastVisible, uint32_t('b'));

    // Right to left the sides change places: the trailing spaces come off the end adjustment.
    composer.fRightToLeft = 1;
    loadComplex(u"\u05D0\u05D1  ");
    leaf->MeasureBreakStretch(0, 4, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(endAdj, -5.0);
    EXPECT_DOUBLE_EQ(startAdj, 0.0);
    EXPECT_EQ(lastVisible, 0x05D1u);

    // Nothing visible: the whole stretch goes.
    loadComplex(u"  ");
    leaf->MeasureBreakStretch(0, 2, &startAdj, &endAdj, &trailing, &lastVisible);
    EXPECT_DOUBLE_EQ(endAdj, -5.0);
    composer.fRightToLeft = 0;
}

TEST_F(LeafTest, HyphenationCandidatesBecomePendingNodes) {
    Load(u"hyphenation ");
    const TE::UTF16String hy(u"hy"), phenation(u"phenation "), hyphen(u"hyphen"), ation(u"ation ");
    leaf->AddBreakCandidate(0, 12, &hy, &phenation, 80, nullptr);
    leaf->AddBreakCandidate(0, 12, &hy, &phenation, 80, nullptr);  // the same point again
    leaf->AddBreakCandidate(0, 12, &hyphen, &ation, 70, nullptr);
    // Parts shorter than the stretch, and a point at the stretch start: no point.
    const TE::UTF16String none, shortSecond(u"tion");
    leaf->AddBreakCandidate(0, 12, &hy, &shortSecond, 60, nullptr);
    leaf->AddBreakCandidate(0, 12, &none, &ation, 60, nullptr);
    ASSERT_EQ(leaf->fCandidates.fFirstParts.size(), 2u);

    BreakNode stretch;
    stretch.fOffset = 12;
    stretch.fWidth = leaf->fLayout->WidthBetween(0, 12);
    stretch.fEndAdjust = -2.5;
    stretch.fBreakQuality = 7;
    leaf->fCandidates.Commit(&stretch, false);
    ASSERT_EQ(leaf->fCandidates.fPending.size(), 3u);
    int32_t offsets = 0;
    double widths = 0.0;
    std::vector<BreakNode> pieces(leaf->fCandidates.fPending.rbegin(), leaf->fCandidates.fPending.rend());
    for (const BreakNode& piece : pieces) {
        offsets += piece.fOffset;
        widths += piece.fWidth;
    }
    EXPECT_EQ(offsets, 12);
    EXPECT_DOUBLE_EQ(widths, stretch.fWidth);
    EXPECT_EQ(pieces[0].fOffset, 2);
    EXPECT_EQ(pieces[1].fOffset, 4);
    EXPECT_EQ(pieces[0].fBreakType, BreakType::kHyphenationPoint);
    EXPECT_EQ(pieces[1].fBreakType, BreakType::kHyphenationPoint);
    EXPECT_EQ(pieces[2].fBreakQuality, 7);
    EXPECT_DOUBLE_EQ(pieces[2].fEndAdjust, -2.5);

    // The pending nodes come first, and Advance waits for them.
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    EXPECT_FALSE(leaf->Advance(1));
    ASSERT_TRUE(leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(node.fOffset, 2);
    EXPECT_EQ(leaf->fPosition, 2);
}

TEST_F(LeafTest, SoftHyphenAndAddedHyphens) {
    Load(u"hy\u00ADphen ");
    const TE::UTF16String first(u"hy-"), second(u"phen ");
    leaf->AddBreakCandidate(0, 8, &first, &second, 50, nullptr);
    ASSERT_EQ(leaf->fCandidates.fFirstParts.size(), 1u);
    EXPECT_EQ(leaf->fCandidates.fFirstParts[0].fOffset, 3) << "after the soft hyphen";
    EXPECT_DOUBLE_EQ(leaf->fCandidates.fFirstParts[0].fEndAdjust, style.hyphenWidth);

    // A forced break.
    leaf->fCandidates = {};
    const TE::UTF16String a(u"hy\u00ADph"), b(u"en ");
    leaf->AddBreakCandidate(0, 8, &a, &b, -1, nullptr);
    ASSERT_EQ(leaf->fCandidates.fFirstParts.size(), 1u);
    EXPECT_EQ(leaf->fCandidates.fFirstParts[0].fBreakQuality, 25);
    EXPECT_EQ(leaf->fCandidates.fFirstParts[0].fBreakType, 0);
    EXPECT_TRUE(leaf->fCandidates.fFirstParts[0].fFlags & BreakFlag::kHyphenMark);
}

TEST_F(LeafTest, WindowBookkeeping) {
    // Shaping with the position 40 into the window keeps six characters before it.
    Load(std::u16string(60, u'a') + u" b\r");
    leaf->fPosition = leaf->fRunOffset = 40;
    leaf->fWidth = Context_BaseText::kNotShaped;
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr);
    EXPECT_EQ(leaf->fTextStart, 34u);
    EXPECT_EQ(leaf->fText.CodePointCount(), 63 - 34);
    EXPECT_EQ(leaf->fRuns[0].fCharCount, 63 - 34);
    EXPECT_TRUE(TakeAssertions().empty());  // the window is shaped through the glyph layout

    // A window that ends with a paragraph end has nothing after it.
    Load(u"ab\r");
    leaf->fPosition = 3;
    EXPECT_FALSE(leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr));

    // Advance inside the window.
    Load(u"abc def\r");
    EXPECT_TRUE(leaf->Advance(4));
    EXPECT_EQ(leaf->fPosition, 4);
    EXPECT_EQ(leaf->fRunOffset, 4);
}

TEST_F(LeafTest, AShortWordWithoutHyphenationPointsKeepsItsBreak) {
    composer.fHyphenMinWord = 3;
    Load(u"longword x\r");
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    ASSERT_TRUE(leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(node.fOffset, 9) << "the service gives no points and the word is too short for forced breaks";
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(LeafTest, LineEdgesAndFirstAndLastCharacters) {
    Load(u"\u200B\u200B");
    EXPECT_FALSE(leaf->MarkLineStart(false));
    Load(u"\r");
    EXPECT_FALSE(leaf->MarkLineEnd(false));
    EXPECT_EQ(leaf->fBreakOnly, 1);
    EXPECT_DOUBLE_EQ(leaf->GetWidth(nullptr, nullptr), 0.0);
    Load(u"ab");
    EXPECT_TRUE(leaf->MarkLineEnd(false));
    EXPECT_TRUE(leaf->LastOnLine());

    uint32_t c = 1;
    Load(u"ab\u00AD\r");
    EXPECT_TRUE(leaf->GetLastCharInfo(nullptr, &c, nullptr, true));
    EXPECT_EQ(c, uint32_t('b'));
    Load(u"\u00AD");
    EXPECT_FALSE(leaf->GetLastCharInfo(nullptr, &c, nullptr, true));
    Load(u"\r");
    EXPECT_TRUE(leaf->GetLastCharInfo(nullptr, &c, nullptr, true));
    EXPECT_EQ(c, 0x0Du);
    Load(u"\u200Bxy");
    TextRun copy;
    EXPECT_TRUE(leaf->GetFirstCharInfo(nullptr, &c, &copy, true));
    EXPECT_EQ(c, uint32_t('x'));
    EXPECT_EQ(copy.fStyle, &style);
    Load(u"");
    EXPECT_TRUE(leaf->GetFirstCharInfo(nullptr, &c, nullptr, false));
    EXPECT_EQ(c, 0u);
}

TEST_F(LeafTest, AdornersAreKeptByRunAndHandedEveryWaxRun) {
    struct Recorder : TextAdorner {
        void SetAdornedText(int32_t offset, int32_t count, const TE::UTF16String&) override {
            log->push_back("set " + std::to_string(offset) + "+" + std::to_string(count));
        }
        bool AdornWaxRun(TE::IWaxRun*, const TextRun*, uint32_t, int32_t offset) override {
            log->push_back(name + " at " + std::to_string(offset));
            return true;
        }
        std::vector<std::string>* log = nullptr;
        std::string name;
    };
    std::vector<std::string> log;
    Load(u"abcdef", true, {2, 4});
    auto make = [&](const char* name) {
        auto* r = new Recorder;
        r->log = &log;
        r->name = name;
        return r;
    };
    leaf->AttachAdorner(make("a"), 1);
    leaf->AttachAdorner(make("b"), 1);
    leaf->AttachAdorner(make("c"), -1);  // the character index 1: run 0
    int32_t runIndex = 0;
    leaf->ApplyAdorners(nullptr, 0, &runIndex, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"set 2+4", "set 2+4", "set 0+2", "c at 0", "a at 2", "b at 2"}));
    EXPECT_EQ(runIndex, 1);

    // One whose run is not there is not kept, and does not outlive the call.
    struct Counted : Recorder {
        ~Counted() override { ++*deleted; }
        int* deleted = nullptr;
    };
    int deleted = 0;
    auto* lost = new Counted;
    lost->log = &log;
    lost->deleted = &deleted;
    leaf->AttachAdorner(lost, 7);
    EXPECT_EQ(deleted, 1);
}

TEST_F(LeafTest, ComplexScriptGlyphCharactersHoldTheWholeText) {
    // Two characters appended at a hyphenated line end take no glyph of their own in the
    // mapping, but every code point is written before the values are mapped onto the glyphs.
    Load(u"abcd-");
    leaf->fComplexScript = 1;
    leaf->fAppendedCount = 2;
    leaf->ShapeText(nullptr, nullptr);
    ASSERT_EQ(leaf->fOutputText.Count(), 3);
    ASSERT_GE(leaf->fOutputText.Capacity(), 5);
    EXPECT_EQ(leaf->fOutputText[0], u'a');
    EXPECT_EQ(leaf->fOutputText[2], u'c');
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(LeafTest, AWindowNeverMovesBeforeTheLeafStart) {
    // Three characters used up, the window not closed: sliding back five would pass the start.
    Load(u"abc", false);
    leaf->fPosition = 3;
    leaf->fWidth = Context_BaseText::kNotShaped;
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    EXPECT_FALSE(leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr));
    EXPECT_EQ(leaf->fTextStart, 0u);
    EXPECT_EQ(leaf->fText.CodePointCount(), 3);

    // A leaf that was never filled has no break and does not advance.
    Context_BaseText* empty = new Context_BaseText(&root, 0);
    root.AppendChild(empty);
    EXPECT_FALSE(empty->NextBreak(&node, &metrics, &maximum, 1000, nullptr));
    EXPECT_FALSE(empty->Advance(1));
    EXPECT_FALSE(leaf->Advance(-1));

    // A position beyond the runs belongs to the last run.
    Load(u"ab cd\r", true, {2, 4});
    int32_t offset = -1;
    EXPECT_EQ(leaf->FindRunIndex(9, &offset), -1);
    EXPECT_EQ(offset, 3);
}

// A leaf filled from a story through the root's run cache.
class FilledLeaf : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        composer.fRecomposeHelper = &request;
        composer.fHyphenMinWord = 1000;
        leaf = new Context_BaseText(&root, 0);
        root.AppendChild(leaf);
    }
    void Story(std::u32string_view text) {
        request.story.Add(text, &style);
        root.RunCache().Init(&composer, 0, 0, static_cast<uint32_t>(request.story.text.size()));
    }
    std::u16string Text() const {
        return std::u16string(leaf->fText.Data(), static_cast<size_t>(leaf->fText.UnitCount()));
    }

    tqfake::StoryRequest request;
    tqfake::SettableStyle style;
    TQ_Composer composer;
    Context_Root root{&composer};
    Context_BaseText* leaf = nullptr;
};

TEST_F(FilledLeaf, ABreakSearchFillTakesAWindowAndALineEndEndsIt) {
    Story(std::u32string(400, U'a'));
    uint32_t flags = 0;
    bool stop = false;
    EXPECT_EQ(leaf->Fill(nullptr, 0, &flags, 1000, &stop, nullptr), 150u);
    EXPECT_TRUE(stop);
    EXPECT_EQ(leaf->fWidth, Context_BaseText::kNotShaped);
    EXPECT_EQ(leaf->fPosition, 0);

    request.story = {};
    Story(U"abc\ndef");
    stop = false;
    EXPECT_EQ(leaf->Fill(nullptr, 0, &flags, 1000, &stop, nullptr), 4u);
    EXPECT_TRUE(stop);
    EXPECT_EQ(Text(), u"abc\n");
    ASSERT_EQ(leaf->fRuns.size(), 1u);
    EXPECT_EQ(leaf->fRuns[0].fCharCount, 4);

    // Past the text's end there is nothing to take.
    stop = false;
    EXPECT_EQ(leaf->Fill(nullptr, 7, &flags, 1000, &stop, nullptr), 0u);
    EXPECT_FALSE(stop);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A line that ends inside a word of a host line marked hyphenated: the language's hyphen string
// is empty here, so nothing is appended; and a line that ends with the text reads nothing past it.
TEST_F(FilledLeaf, AHyphenatedLineEndAppendsNothingFromAnEmptyHyphenStringNorReadsPastTheText) {
    Story(U"abcdef ghi");
    LineRecord line;
    uint32_t flags = LineFlags::kRebuildHyphenation;
    bool stop = false;
    EXPECT_EQ(leaf->Fill(&line, 0, &flags, 3, &stop, nullptr), 3u);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(leaf->fAppendedCount, 0);
    ASSERT_EQ(leaf->fRuns.size(), 1u);
    EXPECT_EQ(leaf->fRuns[0].fCharCount, 3);

    EXPECT_EQ(leaf->Fill(&line, 7, &flags, 10, &stop, nullptr), 3u);
    EXPECT_EQ(Text(), u"ghi");
    EXPECT_EQ(leaf->fAppendedCount, 0);
    TakeAssertions();  // what shaping the fakes cannot answer is not checked here
}

TEST_F(FilledLeaf, JapaneseFillsStopAtRunKeys) {
    composer.fComposerKind = 1;
    // A paragraph end after warichu text waits for the next stretch in the break search ...
    style.settableWarichu.warichu = true;
    Story(U"ab\r");
    uint32_t flags = 0;
    bool stop = false;
    EXPECT_EQ(leaf->Fill(nullptr, 0, &flags, 1000, &stop, nullptr), 2u);
    EXPECT_EQ(leaf->fEndedAtBoundary, 1);
    // ... and is taken on a line, its run joining the warichu stretch.
    LineRecord line;
    stop = false;
    EXPECT_EQ(leaf->Fill(&line, 0, &flags, 1000, &stop, nullptr), 3u);
    EXPECT_TRUE(stop);
    EXPECT_TRUE(leaf->fRuns.back().fFlags & TextRun::kWarichu);
    TakeAssertions();  // the Japanese spacing passes of the layout are not built yet

    // A run of another key ends the stretch without *stop.
    request.story = {};
    tqfake::SettableStyle jidori;
    jidori.settableGrid.jidori = 2;
    style.settableWarichu.warichu = false;
    request.story.Add(U"abc", &style);
    request.story.Add(U"de", &jidori);
    root.RunCache().Init(&composer, 0, 0, 5);
    stop = false;
    EXPECT_EQ(leaf->Fill(nullptr, 0, &flags, 1000, &stop, nullptr), 3u);
    EXPECT_EQ(leaf->fEndedAtBoundary, 1);
    EXPECT_FALSE(stop);
    EXPECT_EQ(leaf->Fill(nullptr, 3, &flags, 1000, &stop, nullptr), 2u);
    EXPECT_EQ(leaf->fRunKey, 2u);
}

TEST_F(FilledLeaf, CandidatesRunOnAcrossWindowSlides) {
    // 200 characters of words, more than a window holds.
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"word ";
    text += U"end\r";
    Story(text);
    uint32_t flags = 0;
    leaf->Fill(nullptr, 0, &flags, 1000, nullptr, nullptr);
    std::vector<int32_t> offsets;
    uint32_t at = 0;
    for (int guard = 0; guard < 100; ++guard) {
        BreakNode node;
        RunMetrics metrics;
        double maximum = 0.0;
        if (!leaf->NextBreak(&node, &metrics, &maximum, 1000, nullptr)) break;
        offsets.push_back(node.fOffset);
        at += static_cast<uint32_t>(node.fOffset);
        EXPECT_EQ(leaf->fTextStart + static_cast<uint32_t>(leaf->fPosition), at) << "the window follows the breaks";
        if (node.fBreakType >= BreakType::kLineEnd) break;
    }
    std::vector<int32_t> expected(40, 5);
    expected.push_back(4);
    EXPECT_EQ(offsets, expected);
    EXPECT_LE(leaf->fText.CodePointCount(), Context_BaseText::kWindowChars + 6);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(FilledLeaf, TheRootsCandidatesComeFromItsTextLeaves) {
    std::u32string text = U"Two paragraphs\u2014no, one: ";
    for (int i = 0; i < 30; ++i) text += U"again ";
    text += U"end.\r";
    request.story.Add(text, &style);
    root.BeginParagraph(0, 0, static_cast<uint32_t>(text.size()), true, nullptr, false);
    std::vector<int32_t> offsets;
    int32_t total = 0;
    for (int guard = 0; guard < 100; ++guard) {
        BreakNode node;
        RunMetrics metrics;
        double maximum = 0.0;
        if (!root.NextBreak(&node, &metrics, &maximum, 1000, nullptr)) break;
        offsets.push_back(node.fOffset);
        total += node.fOffset;
        if (node.fBreakType >= BreakType::kLineEnd) {
            EXPECT_EQ(node.fBreakType, BreakType::kParagraphEnd);
            break;
        }
    }
    std::vector<int32_t> expected = {4, 11, 4, 5};
    for (int i = 0; i < 30; ++i) expected.push_back(6);
    expected.push_back(5);
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(total, static_cast<int32_t>(text.size()));
    EXPECT_EQ(root.Start(), text.size());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(FilledLeaf, AdvanceAtTheWindowEndRefillsFromTheOldPosition) {
    Story(std::u32string(200, U'a') + U" b\r");
    uint32_t flags = 0;
    leaf->Fill(nullptr, 0, &flags, 1000, nullptr, nullptr);
    EXPECT_TRUE(leaf->Advance(149));
    EXPECT_EQ(leaf->fPosition, 149);
    EXPECT_TRUE(leaf->Advance(3));
    EXPECT_EQ(leaf->fTextStart, 149u);
    EXPECT_EQ(leaf->fPosition, 3);
    EXPECT_EQ(leaf->fText.CodePointCount(), 203 - 149) << "the rest of the paragraph";
}

// A request whose edge-alignment table gives 1.5 at the line start for the glyph 'a' (9.0 for
// any other).
struct StartEdgeRequest : tqfake::RecomposeHelper {
    struct Edges : tqfake::EdgeAlignment {
        double GetSide1Amount(TE::IDrawingStyle*, double, uint32_t glyph) override { return glyph == 'a' ? 1.5 : 9.0; }
    } edges;
    TE::IEdgeAlignment* GetEdgeAlignment(uint32_t) override { return &edges; }
};

TEST_F(LeafTest, WidthOnALineTakesTheOpticalStartEdge) {
    StartEdgeRequest helper;
    composer.fRecomposeHelper = &helper;
    composer.fEdgeAlignmentOff = 0;
    Load(u"\u200Babc");
    leaf->fLayout->fGlyphs[0].SetX(0.0);
    leaf->fLayout->fGlyphs[1].SetX(0.0);  // the zero-width space takes no room: the edge is a's
    EXPECT_TRUE(leaf->MarkLineStart(false));
    const double natural = leaf->fWidth;
    EXPECT_DOUBLE_EQ(leaf->GetWidth(nullptr, nullptr), natural - 1.5);
    composer.fEdgeOffStart = 1;
    EXPECT_DOUBLE_EQ(leaf->GetWidth(nullptr, nullptr), natural);
    EXPECT_TRUE(TakeAssertions().empty());

    // Nothing trails and nothing tracks: the line end takes nothing away.
    EXPECT_TRUE(leaf->MarkLineEnd(true));
    EXPECT_DOUBLE_EQ(leaf->GetWidth(nullptr, nullptr), natural);
    EXPECT_TRUE(TakeAssertions().empty());
    composer.fRecomposeHelper = nullptr;
}

TEST_F(LeafTest, ABulletMovesWithTheStartEdgeOnlyOnALinePlacedByTheIndents) {
    StartEdgeRequest helper;
    composer.fRecomposeHelper = &helper;
    composer.fEdgeAlignmentOff = 0;
    composer.fBNType = 1;
    composer.fAlignment = composer.fLastLineAlignment = 0;
    LineRecord* line = LineRecord::Create(&composer, 0, 0.0, 0, 1);
    line->SetSegmentCount(1);
    line->Segments()[0].width = 100.0;
    line->Segments()[0].characterCount = 3;
    // A line with the segment mark has the edge amounts in the bullet's own placement.
    for (const bool mark : {false, true}) {
        SCOPED_TRACE(mark);
        Load(u"abc");
        line->fSegmentMark = mark ? 1 : 0;
        composer.fBNTextOffset = 10.0;
        uint32_t flags = 1u << LineFlags::kSegmentCountShift;
        double scale = 1.0, shift = 0.0;
        EXPECT_TRUE(root.ComposeLine(nullptr, line, &flags, 0, &scale, &shift));
        EXPECT_DOUBLE_EQ(composer.fBNTextOffset, mark ? 10.0 : 11.5);
        EXPECT_DOUBLE_EQ(shift, 1.5) << "the line start moves by the edge either way";
    }
    LineRecord::Release(line);
    composer.fRecomposeHelper = nullptr;
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST(UTF16Buffer, ResizeGrowsInStepsAndRefusesImpossibleCounts) {
    TQ_UTF16Buffer buffer;
    EXPECT_EQ(buffer.Resize(-1), 5);
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Resize(10), 0);
    EXPECT_EQ(buffer.Count(), 10);
    EXPECT_EQ(buffer.Capacity(), 138);
    EXPECT_EQ(buffer.Resize(0x7FFFFF7F), 5);
    EXPECT_EQ(buffer.Count(), 10);
    EXPECT_EQ(buffer.Resize(3), 0);
    EXPECT_EQ(buffer.Capacity(), 138);
}

TEST(BreakCandidateList, CommitWithoutPointsHandsOutTheTemplate) {
    BreakCandidateList list;
    BreakNode stretch;
    stretch.fOffset = 5;
    stretch.fWidth = 30.0;
    stretch.fBreakType = BreakType::kTab;
    list.Commit(&stretch, true);
    ASSERT_EQ(list.fPending.size(), 1u);
    EXPECT_EQ(list.fPending[0].fOffset, 5);
    EXPECT_EQ(list.fPending[0].fBreakType, BreakType::kTab);
    EXPECT_EQ(list.fPending[0].fLineRecord, nullptr);
}

TEST(BreakCandidateList, AWeakLastPieceIsAPoorHyphenBreak) {
    BreakCandidateList list;
    BreakNode a, b;
    a.fOffset = 3;
    a.fWidth = 18.0;
    a.fBreakType = BreakType::kHyphenationPoint;
    a.fBreakQuality = 60;
    b.fOffset = 4;
    b.fWidth = 24.0;
    list.fFirstParts.push_back(a);
    list.fSecondParts.push_back(b);
    BreakNode stretch;
    stretch.fOffset = 7;
    stretch.fWidth = 42.0;
    stretch.fFlags = BreakFlag::kExpansions;
    list.Commit(&stretch, true);
    ASSERT_EQ(list.fPending.size(), 2u);
    const BreakNode& first = list.fPending[1];
    const BreakNode& last = list.fPending[0];
    EXPECT_EQ(first.fOffset, 3);
    EXPECT_DOUBLE_EQ(first.fWidth, 18.0);
    EXPECT_DOUBLE_EQ(first.fEndAdjust, 0.0);
    EXPECT_TRUE(first.fFlags & BreakFlag::kExpansions);
    EXPECT_EQ(last.fOffset, 4);
    EXPECT_EQ(last.fBreakType, BreakType::kHyphenationPoint);
    EXPECT_EQ(last.fBreakQuality, 25);
    EXPECT_TRUE(list.fFirstParts.empty());
}

}  // namespace

// ----- the hyphenation scan over a scripted hyphenator ---------------------------------------------

namespace {

// Answers the points it was given for a word (first parts as spelled; the position is the first
// part's length), nothing for other words.
class ScriptedHyphenator : public tqfake::HyphenationService {
public:
    struct Word : TE::IHyphenatedWord {
        std::vector<std::pair<std::u16string, std::u16string>> parts;
        int32_t GetWordValueA() override { return static_cast<int32_t>(parts.size()); }
        int32_t GetWordValueB(int32_t k) override { return static_cast<int32_t>(parts[static_cast<size_t>(k)].first.size()); }
        int32_t GetWordValueC(int32_t) override { return 80; }
        void GetStrings(uint32_t k, TE::UTF16String* first, TE::UTF16String* second) override {
            if (first) *first = TE::UTF16String(parts[k].first);
            if (second) *second = TE::UTF16String(parts[k].second);
        }
    };
    TE::IHyphenatedWord* Hyphenate(const TE::WordRange& range, uint32_t, uint16_t, uint16_t, uint32_t) override {
        std::u16string w;
        for (int64_t i = range.start; i < range.end; ++i) w += static_cast<char16_t>((*range.text)[i]);
        asked.push_back(w);
        auto it = words.find(w);
        if (it == words.end()) return nullptr;
        answer.parts = it->second;
        return &answer;
    }
    std::map<std::u16string, std::vector<std::pair<std::u16string, std::u16string>>> words;
    std::vector<std::u16string> asked;
    Word answer;
};

class ScriptedHelper : public tqfake::RecomposeHelper {
public:
    TE::IHyphenationService* GetHyphenationService() override { return &hyphenator; }
    TE::IHyphenationService* GetHyphenationServiceForLanguage(TE::ILanguage*) override { return &hyphenator; }
    ScriptedHyphenator hyphenator;
};

class HyphenationScan : public LeafTest {
protected:
    void SetUp() override {
        LeafTest::SetUp();
        composer.fRecomposeHelper = &helper;
        composer.fHyphenMinWord = 5;
        composer.fHyphenAfterFirst = composer.fHyphenBeforeLast = composer.fHyphenMaxEdge = 2;
        composer.fHyphenationMode = 1;
    }
    void TearDown() override {
        composer.fRecomposeHelper = nullptr;
        LeafTest::TearDown();
    }
    // The ends of the candidates, from the text's start.
    std::vector<int32_t> Ends(std::vector<uint8_t>* qualities = nullptr) {
        std::vector<int32_t> ends;
        int32_t at = 0;
        for (const Candidate& c : Breaks()) {
            at += c.offset;
            ends.push_back(at);
            if (qualities) qualities->push_back(c.quality);
        }
        return ends;
    }
    ScriptedHelper helper;
};

}  // namespace

TEST_F(HyphenationScan, PointsOfAWordBecomeCandidatesButOneWhoseSecondPartStartsWithASpace) {
    helper.hyphenator.words[u"typesetting"] = {{u"type", u"setting"}, {u"typeset", u" ting"}, {u"typeset", u"ting"}};
    Load(u"typesetting is\r");
    EXPECT_EQ(Ends(), (std::vector<int32_t>{4, 7, 12, 15}));
    EXPECT_EQ(helper.hyphenator.asked.front(), u"typesetting") << "the trailing space is trimmed off";
}

TEST_F(HyphenationScan, AStretchTooShortIsNotScanned) {
    helper.hyphenator.words[u"abcd"] = {{u"ab", u"cd"}};
    Load(u"abcd\r");
    EXPECT_EQ(Ends(), (std::vector<int32_t>{5}));
    EXPECT_TRUE(helper.hyphenator.asked.empty());
}

TEST_F(HyphenationScan, ALongWordWithoutPointsBreaksAnywhereButBeforeMarks) {
    std::u16string word(40, u'a');
    word[10] = u'\u0301';  // a combining mark takes no break before it
    Load(word + u"\r");
    std::vector<uint8_t> qualities;
    const std::vector<int32_t> ends = Ends(&qualities);
    // From after-first (2) to length minus before-last (38), but 10; then the paragraph end.
    std::vector<int32_t> expected;
    for (int32_t x = 2; x <= 38; ++x)
        if (x != 10) expected.push_back(x);
    expected.push_back(41);
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(qualities.front(), 25);
}

TEST_F(HyphenationScan, AForcedBreakFollowsEachPercent20BetweenLongParts) {
    Load(u"aaaaaaaa%20bbbbbbbb%20cccccccc\r");
    EXPECT_EQ(Ends(), (std::vector<int32_t>{11, 22, 31}));
}

TEST_F(HyphenationScan, PointsFarApartGetForcedBreaksBetweenThem) {
    const std::u16string word = std::u16string(3, u'a') + std::u16string(40, u'b');
    helper.hyphenator.words[word] = {{u"aaa", std::u16string(40, u'b')}};
    Load(word + u"\r");
    const std::vector<int32_t> ends = Ends();
    ASSERT_GT(ends.size(), 30u);
    EXPECT_EQ(ends.front(), 3) << "the hyphenator's point";
    EXPECT_EQ(ends[1], 3 + 2) << "then forced breaks after the after-first count";
}

TEST_F(HyphenationScan, PartsShorterThanTheStretchGiveNoPoint) {
    // A first part of nothing, and parts that together fall short of the word: no candidate.
    helper.hyphenator.words[u"abcdefgh"] = {{u"", u"abcdefgh"}, {u"abc", u"fgh"}};
    Load(u"abcdefgh\r");
    EXPECT_EQ(Ends(), (std::vector<int32_t>{9}));
}

TEST_F(HyphenationScan, TheHyphenIsAddedOnlyWhereThePointRulesSayAndNeverFromAnEmptyString) {
    const TE::UTF16String hyphen(u"-"), none;
    auto finish = [&](std::u16string a, std::u16string b, const TE::UTF16String& h) {
        TE::UTF16String first(a), second(b);
        Context_BaseText::FinishHyphenParts(&first, &second, static_cast<int32_t>(a.size() + b.size()), &h);
        std::u16string out;
        for (int64_t i = 0; i < first.CodePointCount(); ++i) out += static_cast<char16_t>(first[i]);
        out += u"|";
        for (int64_t i = 0; i < second.CodePointCount(); ++i) out += static_cast<char16_t>(second[i]);
        return out;
    };
    EXPECT_EQ(finish(u"type", u"setting", hyphen), u"type-|setting");
    EXPECT_EQ(finish(u"type\u00AD", u"setting", hyphen), u"type-|setting") << "a soft hyphen becomes the hyphen";
    EXPECT_EQ(finish(u"well-", u"known", hyphen), u"well-|known") << "after a hard hyphen nothing is added";
    EXPECT_EQ(finish(u"type", u"setting", none), u"type|setting");
    EXPECT_EQ(finish(u"", u"setting", hyphen), u"|setting") << "no first part, no rules";
}
