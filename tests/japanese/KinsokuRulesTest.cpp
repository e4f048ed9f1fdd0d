// The Japanese composer's line-break pair rules: kinsoku, inseparable pairs, numerals, mixed
// scripts, and the rule search over a text.
#include "shaping/TQCharUtils.h"

#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "node/ContextBaseText.h"
#include "node/TextRun.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQ_CharUtils;

namespace {

class Kinsoku : public tqfake::KinsokuTable {
public:
    bool IsLineStartProhibited(uint32_t c) override { return c == 0x3002 || c == 0x300D || c == 0x3001 || c == 0x3043; }
    bool IsLineEndProhibited(uint32_t c) override { return c == 0x300C; }
    bool IsInseparable(uint32_t c) override { return c == 0x2015; }
};

class ParagraphStyle : public tqfake::DrawingStyle {
public:
    struct Mojikumi : tqfake::MojikumiStyle {
        TE::IKinsokuTable* GetKinsokuTable() override { return kinsoku; }
        bool UsesInseparableRule() override { return inseparable; }
        bool UsesNumeralRule() override { return numerals; }
        TE::IKinsokuTable* kinsoku = nullptr;
        bool inseparable = true;
        bool numerals = true;
    } facet;
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &facet; }
    int32_t GetFontScript() override { return script; }
    int32_t script = 1;
};

class KinsokuRules : public ::testing::Test {
protected:
    void SetUp() override {
        style.facet.kinsoku = &kinsoku;
        settings.fParagraphStyle = &style;
        settings.fComposerKind = 1;
    }
    bool Prohibited(uint32_t a, uint32_t b, int32_t sa = 1, int32_t sb = 1) {
        bool numeral = false;
        return IsBreakProhibited_J(&settings, a, sa, b, sb, numeral);
    }
    // The break opportunities of a text, from the first character on, in one run.
    std::vector<int32_t> Breaks(const std::u16string& units) {
        TE::UTF16String text{std::u16string_view(units)};
        std::vector<TextRun> runs(1, TextRun(&style));
        runs[0].fCharCount = static_cast<int32_t>(text.CodePointCount());
        std::vector<int32_t> out;
        int32_t start = 0, position = 0, remaining = 1000;
        while (FindRuleBreak_J(&settings, runs, 0, 0, nullptr, text, &start, &position, &remaining))
            out.push_back(position);
        return out;
    }

    Kinsoku kinsoku;
    ParagraphStyle style;
    TQ_Globals settings;
};

}  // namespace

TEST_F(KinsokuRules, PairRules) {
    const struct {
        uint32_t a, b;
        int32_t sa, sb;
        bool prohibited;
    } rows[] = {
        {0x6F22, 0x3002, 1, 1, true},    // a full stop may not start a line
        {0x300C, 0x6F22, 1, 1, true},    // an opening bracket may not end one
        {0x6F22, 0x300C, 1, 1, false},
        {0x2015, 0x2015, 1, 1, true},    // two equal inseparable characters
        {0x2026, 0x2026, 1, 1, false},   // not inseparable in this table
        {'c', 0x3042, 1, 1, false},      // a Western letter before hiragana
        {'a', 'b', 1, 1, true},          // inside a word
        {'a', 0x0391, 1, 1, true},       // Greek alpha set full width in script 1: no break
        {'a', 0x30A2, 1, 1, false},      // katakana is no word letter, nor Latin
        {0xAC00, 0xAC01, 0, 0, true},    // Hangul syllables in strict mode
        {0x6F22, 0x5B57, 1, 3, true},    // strict: nothing breaks next to font script 3
        {0x6F22, 0x5B57, 1, 1, false},
        {0x3042, 0x0009, 1, 1, false},   // before a tab
        {0x000A, 0x3042, 1, 1, false},
        {0x200D, 0x3042, 1, 1, true},    // after an ignorable character
        {0x3042, 0xFE00, 1, 1, true},    // before a variation selector
        {0x3042, 0x2011, 1, 1, true},    // non-breaking hyphen
        {0x2001, 0x2001, 1, 1, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Prohibited(row.a, row.b, row.sa, row.sb), row.prohibited) << std::hex << row.a << " " << row.b;
    settings.fLineBreakingMode = 2;
    EXPECT_FALSE(Prohibited(0xAC00, 0xAC01, 0, 0));
    EXPECT_FALSE(Prohibited(0x6F22, 0x5B57, 1, 3));
    // Without the inseparable rule the dashes part.
    style.facet.inseparable = false;
    EXPECT_FALSE(Prohibited(0x2015, 0x2015));
    // Without a kinsoku table the full stop may start a line.
    style.facet.kinsoku = nullptr;
    settings.fKinsokuTable = nullptr;
    EXPECT_FALSE(Prohibited(0x6F22, 0x3043));
    // The standard composer's rules never read the kinsoku table.
    style.facet.kinsoku = &kinsoku;
    settings.fKinsokuTable = nullptr;
    EXPECT_TRUE(Prohibited(0x6F22, 0x3043));
    EXPECT_FALSE(IsBreakProhibited(&settings, 0x6F22, 0x3043));
}

TEST_F(KinsokuRules, NumeralsAndTheirSeparators) {
    EXPECT_TRUE(IsNumeral(0x3007, false));
    EXPECT_TRUE(IsNumeral(0x5146, false));
    EXPECT_TRUE(IsNumeral(0xFF19, false));
    EXPECT_FALSE(IsNumeral('5', false));
    EXPECT_TRUE(IsNumeral('5', true));
    EXPECT_FALSE(IsNumeral(0x5341 + 1, false));
    EXPECT_TRUE(IsNumeralPair(0xFF11, 0xFF0C, false, false, false));
    EXPECT_FALSE(IsNumeralPair(0xFF0C, 0xFF10, false, false, false));
    EXPECT_TRUE(IsNumeralPair(0xFF0C, 0xFF10, false, false, true));
    EXPECT_FALSE(IsNumeralPair('1', ',', false, false, false));  // ASCII only in vertical text
    EXPECT_TRUE(IsNumeralPair('1', 0x3001, true, true, false));
    EXPECT_TRUE(IsNumeralSeparator(0xFF11, 0xFF0C, 0xFF10, false, false, false, false));
    EXPECT_FALSE(IsNumeralSeparator(0xFF11, 0xFF0C, 0, false, false, false, false));
    EXPECT_TRUE(IsNumeralSeparator(0, 0xFF0E, 0xFF10, false, false, false, true));
    EXPECT_FALSE(IsNumeralSeparator(0, 0xFF0E, 0xFF10, false, false, false, false));
    EXPECT_FALSE(IsNumeralSeparator(0, 0x3001, '1', true, true, true, true));  // no leading one vertically

    // Full-width 1,000 never breaks with the rule on: the flag carries from pair to pair.
    const std::u16string thousand = u"\u6F22\uFF11\uFF0C\uFF10\uFF10\uFF10\u6F22";
    EXPECT_EQ(Breaks(thousand), (std::vector<int32_t>{1, 6}));
    style.facet.numerals = false;
    EXPECT_EQ(Breaks(thousand), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(KinsokuRules, TheRuleSearch) {
    // No break before 。 or 」, none after 「, between two ― or inside a Western word.
    EXPECT_EQ(Breaks(u"\u6F22\u300C\u5B57\u300D\u3002\u3042"), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Breaks(u"\u3042\u2015\u2015\u3042"), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Breaks(u"ab cd\u3042"), (std::vector<int32_t>{3, 5}));
    // A tab is an opportunity after anything.
    EXPECT_EQ(Breaks(u"ab\tc"), (std::vector<int32_t>{2, 3}));
    // After a full stop in the first characters no break: e.g.word and x...word.
    EXPECT_EQ(Breaks(u"e.g.word"), (std::vector<int32_t>{}));
    EXPECT_EQ(Breaks(u"x...word"), (std::vector<int32_t>{}));
}

// The text leaf's pair test of the Japanese composer: the Japanese rules, with no font script.
TEST_F(KinsokuRules, TheLeafsPairTest) {
    EXPECT_FALSE(Context_BaseText::CanBreakBetween(&settings, false, true, 0x6F22, 0x3002));
    EXPECT_TRUE(Context_BaseText::CanBreakBetween(&settings, false, true, 0x6F22, 0x300C));
    EXPECT_FALSE(Context_BaseText::CanBreakBetween(&settings, true, true, 0x6F22, 0x300C));  // no-break text
}
