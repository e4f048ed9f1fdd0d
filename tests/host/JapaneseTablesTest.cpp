// The host's default mojikumi and kinsoku tables against JIS X 4051.

#include "japanese/KinsokuTable.h"
#include "japanese/MojikumiTable.h"

#include <gtest/gtest.h>

namespace {

using namespace host::japanese;

TEST(MojikumiTable, ClassesOfCharacters) {
    struct Case {
        char32_t c;
        std::uint16_t cls;
    } cases[] = {
        {U'\u300C', kClassOpening},  {U'\u300D', kClassClosing},     {U'\u3063', kClassNoLineStart},
        {U'\u30FC', kClassNoLineStart}, {U'\uFF01', kClassExclamation}, {U'\u30FB', kClassMiddleDot},
        {U'\u3002', kClassFullStop}, {U'\u3001', kClassComma},       {U'\u2026', kClassInseparable},
        {U'\u3042', kClassHiragana}, {U'\u30A2', kClassKatakana},    {U'\u65E5', kClassJapanese},
        {U'\u3000', kClassIdeographicSpace}, {U'\uFF11', kClassFullWidthDigit}, {U'1', kClassWesternDigit},
        {U'a', kClassWestern},       {U' ', kClassSpace},            {U'\uFF05', kClassPostfix},
        {U'\uFFE5', kClassPrefix},   {U'\u301C', kClassHyphen},      {U'\uFF1D', kClassMath},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharClass(c.c, false, nullptr), c.cls) << std::hex << unsigned(c.c);
        EXPECT_LT(CharClass(c.c, true, nullptr), 36);
    }
    bool listed = false;
    CharClass(U'\u300C', false, &listed);
    EXPECT_TRUE(listed);
    CharClass(U'\u65E5', false, &listed);
    EXPECT_FALSE(listed);
}

TEST(MojikumiTable, AkiOfDocumentedPairs) {
    // An opening bracket after an ideograph: half an em before it, which may shrink to nothing.
    AkiEm a = AkiBefore(kClassOpening, kClassJapanese);
    EXPECT_DOUBLE_EQ(a.min, 0.0);
    EXPECT_DOUBLE_EQ(a.opt, 0.5);
    EXPECT_DOUBLE_EQ(a.max, 0.5);
    // An ideograph before a full stop: nothing between them; the full stop's half em follows it.
    a = AkiAfter(kClassJapanese, kClassFullStop);
    EXPECT_DOUBLE_EQ(a.opt, 0.0);
    a = AkiBefore(kClassFullStop, kClassJapanese);
    EXPECT_DOUBLE_EQ(a.opt, 0.0);
    a = AkiAfter(kClassFullStop, kClassJapanese);
    EXPECT_DOUBLE_EQ(a.min, 0.5);
    EXPECT_DOUBLE_EQ(a.opt, 0.5);
    // A closing bracket followed by an opening one: half an em in all, not a whole one.
    EXPECT_DOUBLE_EQ(AkiAfter(kClassClosing, kClassOpening).opt + AkiBefore(kClassOpening, kClassClosing).opt, 0.5);
    // A comma followed by an opening bracket: half an em in all, as after a closing bracket; a
    // full stop keeps its own half em, so the bracket's half follows it (a whole em).
    EXPECT_DOUBLE_EQ(AkiAfter(kClassComma, kClassOpening).opt + AkiBefore(kClassOpening, kClassComma).opt, 0.5);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassFullStop, kClassOpening).opt + AkiBefore(kClassOpening, kClassFullStop).opt, 1.0);
    // Around a middle dot: after a closing bracket a quarter em in all; before an opening bracket
    // its quarter and the bracket's half. Nothing between a closing bracket and a full stop.
    EXPECT_DOUBLE_EQ(AkiAfter(kClassClosing, kClassMiddleDot).opt + AkiBefore(kClassMiddleDot, kClassClosing).opt,
                     0.25);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassMiddleDot, kClassOpening).opt + AkiBefore(kClassOpening, kClassMiddleDot).opt,
                     0.75);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassClosing, kClassFullStop).opt + AkiBefore(kClassFullStop, kClassClosing).opt, 0.0);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassFullStop, kClassClosing).opt + AkiBefore(kClassClosing, kClassFullStop).opt, 0.0);
    // Middle dot: a quarter em on each side.
    EXPECT_DOUBLE_EQ(AkiBefore(kClassMiddleDot, kClassJapanese).opt, 0.25);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassMiddleDot, kClassJapanese).opt, 0.25);
    // Japanese and Western text: a quarter em, counted once per boundary.
    EXPECT_DOUBLE_EQ(AkiBefore(kClassWestern, kClassHiragana).opt, 0.25);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassHiragana, kClassWestern).opt, 0.0);
    // Line edges: an opening bracket starts a line flush, a closing one ends it flush.
    EXPECT_DOUBLE_EQ(AkiBefore(kClassOpening, kClassLineEdge).opt, 0.0);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassClosing, kClassLineEdge).opt, 0.0);
    EXPECT_TRUE(AkiAfter(kClassFullStop, kClassLineEdge).secondary);
    // Priorities: middle dots give way first, then brackets, then full stops.
    EXPECT_LT(AkiBefore(kClassMiddleDot, 0).priority, AkiBefore(kClassOpening, 0).priority);
    // Classes outside the table have no aki.
    EXPECT_DOUBLE_EQ(AkiBefore(36, kClassJapanese).opt, 0.0);
    EXPECT_DOUBLE_EQ(AkiAfter(kClassClosing, 400).opt, 0.0);
}

TEST(MojikumiTable, PunctuationTrimGivesUpTheBlankHalf) {
    double before = 1.0, after = 1.0;
    ASSERT_TRUE(PunctuationTrim(U'\u3001', false, &before, &after));
    EXPECT_DOUBLE_EQ(before, 0.0);
    EXPECT_DOUBLE_EQ(after, -0.5);
    ASSERT_TRUE(PunctuationTrim(U'\u300C', false, &before, &after));
    EXPECT_DOUBLE_EQ(before, -0.5);
    EXPECT_DOUBLE_EQ(after, 0.0);
    before = after = 7.0;
    EXPECT_FALSE(PunctuationTrim(U'\u65E5', false, &before, &after));
    EXPECT_DOUBLE_EQ(before, 7.0);
}

TEST(KinsokuTable, LineStartAndEndRules) {
    for (char32_t c : {U'\u3063', U'\u30A1', U'\u300D', U'\u3002', U'\u3001', U'\u30FC', U'\u3005', U'\uFF09',
                       U'\u301C', U'\u30A0', U'\uFF01', U'\u30FB', U'\u309D'})
        EXPECT_TRUE(IsLineStartProhibited(c)) << std::hex << unsigned(c);
    for (char32_t c : {U'\u3042', U'\u65E5', U'\u300C'}) EXPECT_FALSE(IsLineStartProhibited(c));
    EXPECT_TRUE(IsLineEndProhibited(U'\u300C'));
    EXPECT_FALSE(IsLineEndProhibited(U'\u300D'));
    EXPECT_TRUE(IsHangingCharacter(U'\u3001'));
    EXPECT_TRUE(IsHangingCharacter(U'\u3002'));
    EXPECT_FALSE(IsHangingCharacter(U'\u300D'));
    EXPECT_TRUE(IsInseparable(U'\u2015'));
    EXPECT_TRUE(IsInseparable(U'\u2026'));
    EXPECT_FALSE(IsInseparable(U'-'));
}

}  // namespace
