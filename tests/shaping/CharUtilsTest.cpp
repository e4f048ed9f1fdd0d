// Character tests of the glyph layout: Greek accents, wide characters, ideographs, look-alikes.
#include "shaping/TQCharUtils.h"

#include "composer/TQGlobals.h"
#include "shaping/TQShapingServices.h"

#include "support/TEFakes.h"

#include "support/GlobalScopes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace TQ_CharUtils;

// Accent removal is not uniform across the Greek letters, so the rows pin single code points
// rather than a general rule. Upsilon with a smooth breathing (0x1F50) loses the mark and becomes
// 0x03C5, but alpha with the same breathing (0x1F00) comes back unchanged. An input with nothing
// to strip, such as 'a', is returned as it is.
TEST(CharUtils, StripGreekAccent) {
    const struct {
        uint32_t in, out;
    } rows[] = {
        {0x0386, 0x0391}, {0x038F, 0x03A9}, {0x0390, 0x03CA},  // the diaeresis survives
        {0x03AC, 0x03B1}, {0x1FB6, 0x03B1}, {0x1FB2, 0x1FB3},  // the iota subscript stays
        {0x1F50, 0x03C5}, {0x1FE4, 0x03C1}, {0x1FF7, 0x1FF3}, {0x03CE, 0x03C9},
        {0x1F00, 0x1F00}, {0x0391, 0x0391}, {'a', 'a'},       {0x1FF8, 0x1FF8},
    };
    for (const auto& row : rows) EXPECT_EQ(StripGreekAccent(row.in), row.out) << std::hex << row.in;

    // The set is narrower than "every accented letter": eta and omega with tonos (0x0389, 0x038F,
    // 0x03AE, 0x03CE) must answer false, even though StripGreekAccent does change 0x038F and
    // 0x03CE in the table above. Do not derive one function from the other.
    const std::set<uint32_t> tonos = {0x0386, 0x0388, 0x038A, 0x038C, 0x038E, 0x03AC, 0x03AD, 0x03AF, 0x03CC, 0x03CD};
    // The whole block from 0x0370 to 0x03FF is walked, so a letter wrongly accepted fails just as
    // a missing one does.
    for (uint32_t c = 0x0370; c < 0x0400; ++c) EXPECT_EQ(IsGreekTonosLetter(c), tonos.count(c) == 1) << std::hex << c;
}

// The two answers are stored separately because neither can stand in for the other: hiragana and
// Hangul are wide without being ideographs. The pair 0x2FFFD and 0x2FFFE pins the upper edge of
// the ideograph range, where an off-by-one would show.
TEST(CharUtils, WideCharactersAndIdeographs) {
    const struct {
        uint32_t c;
        bool wide, ideograph;
    } rows[] = {
        {0x001A, true, false},   // the placeholder of a special glyph
        {0x3000, true, true},    // ideographic space, through the ideograph test
        {0xFF61, false, false},  // half-width ideographic full stop
        {0xD7B0, true, false},   // a Hangul vowel jamo of neutral width, by its syllable type
        {0x4E00, true, true},    {0x2E80, true, true},   // a radical
        {0x4DC0, false, false},  // a hexagram: neutral width, not an ideograph
        {0x2FFFD, true, true},   {0x2FFFE, false, false},
        {0x3042, true, false},   // hiragana
        {0xFF21, true, false},   // full-width Latin capital A
        {'A', false, false},     {0x2329, false, false},  // wide by width, but below the CJK range
        {0xAC00, true, false},   // a Hangul syllable
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsWideChar(row.c), row.wide) << std::hex << row.c;
        EXPECT_EQ(IsIdeograph(row.c), row.ideograph) << std::hex << row.c;
    }
}

namespace {

// A font that owns just the code points in `has`. The glyph number is 1000 plus the code point, so
// a returned glyph tells which candidate was taken, and 0 stands for a missing glyph. `asked`
// keeps each lookup in order, which lets a test check the preference order and that no lookup
// happened.
struct Font : tqfake::FontInstance {
    std::set<uint32_t> has;
    std::vector<uint32_t> asked;
    uint32_t GetGlyphForChar(uint32_t c) override {
        asked.push_back(c);
        return has.count(c) ? 1000 + c : 0;
    }
};

}  // namespace

// The character is passed by pointer because a successful search rewrites it to the substitute.
// For 0x03A0 the candidates are 0x213F and then 0x220F; a font with both must give the first.
TEST(CharUtils, FindFallbackCharInPreferenceOrder) {
    Font both;
    both.has = {0x213F, 0x220F};
    uint32_t c = 0x03A0;
    EXPECT_EQ(FindFallbackChar(&c, 0, &both), 1000u + 0x213F);
    EXPECT_EQ(c, 0x213Fu);

    Font second;
    second.has = {0x220F};
    c = 0x03A0;
    EXPECT_EQ(FindFallbackChar(&c, 0, &second), 1000u + 0x220F);
    EXPECT_EQ(c, 0x220Fu);
    // Both candidates were asked for, the preferred one first, and the original 0x03A0 was never
    // looked up.
    EXPECT_EQ(second.asked, (std::vector<uint32_t>{0x213F, 0x220F}));

    Font none;
    c = 0x2102;
    EXPECT_EQ(FindFallbackChar(&c, 0, &none), 0u);  // the missing glyph, code point unchanged
    EXPECT_EQ(c, 0x2102u);

    // 0xFFFFFFFF differs from the 0 above: 0 means candidates were tried and the font had none,
    // while here the font is not consulted at all. A null font or a null character pointer gives
    // the same answer instead of a crash.
    c = 'A';
    EXPECT_EQ(FindFallbackChar(&c, 0, &none), 0xFFFFFFFFu);
    c = 0x03A0;
    EXPECT_EQ(FindFallbackChar(&c, 0, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(FindFallbackChar(nullptr, 0, &none), 0xFFFFFFFFu);
    c = 0x4E00;  // no row
    // With no row for the character, the 7 passed as second argument comes straight back.
    EXPECT_EQ(FindFallbackChar(&c, 7, &none), 7u);
    // The single lookup in `none` belongs to 0x2102, which proves that the later calls returned
    // before reaching the font.
    EXPECT_EQ(none.asked.size(), 1u);
}

TEST(CharUtils, IgnorableCharactersAndWordSeparators) {
    for (uint32_t c : std::initializer_list<uint32_t>{0x200B, 0x200C, 0x200D, 0x2063, 0xFEFF, 0x0003, 0x0007, 0x00AD, 0xFE0F, 0xE0100})
        EXPECT_TRUE(IgnoreThisCharacter(c)) << std::hex << c;
    for (uint32_t c : std::initializer_list<uint32_t>{0x0020, 0x00A0, 0x2060, 'a'}) EXPECT_FALSE(IgnoreThisCharacter(c)) << std::hex << c;
    // Being ignorable and being a word separator are independent: 0x0007 and 0x200B are both, the
    // plain space only separates, and the no-break space 0x00A0 is neither.
    for (uint32_t c : std::initializer_list<uint32_t>{0x0007, 0x0008, 0x0009, 0x000A, 0x000D, 0x0016, 0x0017, 0x0020, 0x0F0B, 0x1361, 0x1680,
                       0x17D5, 0x2001, 0x200B, 0xFFFC})
        EXPECT_TRUE(IsWordSeparator(c)) << std::hex << c;
    for (uint32_t c : std::initializer_list<uint32_t>{0x000B, 0x00A0, 0x3000, 0x2002, 'a'}) EXPECT_FALSE(IsWordSeparator(c)) << std::hex << c;
    EXPECT_TRUE(IsLetterNonCJK('a'));
    EXPECT_TRUE(IsLetterNonCJK(0x0627));
    EXPECT_FALSE(IsLetterNonCJK(0x4E00));
    EXPECT_FALSE(IsLetterNonCJK(0x3042));
    EXPECT_FALSE(IsLetterNonCJK(0xFF76));  // half-width katakana
    EXPECT_FALSE(IsLetterNonCJK('1'));
}

// The settings' bidi pass and full-width test reach the host text services and the character rules.
TEST(ShapingServices, InstalledForTheSettings) {
    // This has to be built before the install call below, since it is handed the services in place
    // at that moment; built later, it would restore the installed ones and leak them into other
    // tests.
    const tqtest::ServicesScope restored(TQ_Globals::GetServices());  // puts back what was there
    TQInstallShapingServices();
    const TQ_Globals::Services& s = TQ_Globals::GetServices();
    // The three entries are called directly below, so an empty one must stop the test here.
    ASSERT_TRUE(s.characterClass && s.resolveDirections && s.isFullWidth);
    uint16_t cls = 0;
    EXPECT_TRUE(s.characterClass(0x05D0, nullptr, &cls));
    EXPECT_EQ(cls, 4);
    // 0x110000 is one past the last Unicode code point, so the lookup must refuse it.
    EXPECT_FALSE(s.characterClass(0x110000, nullptr, &cls));
    // Class 4 is the one just returned for the Hebrew letter 0x05D0. Class 18 appears twice to
    // show that it takes its level from what precedes it: 0 after class 1, but 1 after class 4.
    const int16_t classes[] = {1, 18, 4, 18, 9};
    uint8_t levels[5] = {};
    EXPECT_TRUE(s.resolveDirections(0, classes, levels, nullptr, 5, nullptr));
    const uint8_t expected[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(levels[i], expected[i]) << i;
    EXPECT_TRUE(s.isFullWidth(0x3042, 1, false, false));
    EXPECT_FALSE(s.isFullWidth('a', 1, false, false));
}

// ----- line-break pair rules of the standard composer -------------------------------------------

TEST(CharUtils, PairRulesOfTheStandardComposer) {
    // Default settings apply to the table, and its Hangul row depends on them. "Prohibited" refers
    // to the gap between the two characters: 'a' then space is prohibited and space then 'b' is
    // not, so a line ends after its space and never before it.
    TQ_Globals settings;
    const struct {
        uint32_t first, second;
        bool prohibited;
        const char* why;
    } rows[] = {
        {'a', 'b', true, "inside a Latin word"},
        {'a', ' ', true, "before a space"},
        {' ', 'b', false, "after a space"},
        {' ', ' ', true, "between two spaces"},
        {'a', 0x00A0, true, "before a no-break space"},
        {0x00A0, 'b', true, "after a no-break space"},
        {'-', 'k', true, "after a hyphen inside a word (hyphenation's business)"},
        {0x2014, 'n', false, "after an em dash"},
        {'s', 0x2014, true, "before an em dash"},
        {'a', 0x0009, false, "before a tab"},
        {0x000D, 'a', false, "after a paragraph end"},
        {0x2001, 0x2001, true, "between two flush spaces"},
        {'a', 0x00AD, true, "before a soft hyphen"},
        {0x200B, 'a', false, "after a zero-width space"},
        {'a', 0xFFFC, false, "before an inline object"},
        {0xFFFC, 'a', false, "after an inline object"},
        {0x4E00, 0x4E01, false, "between ideographs"},
        {'a', 0x4E00, false, "from a Latin letter to an ideograph"},
        {0x0628, 0x0629, true, "inside an Arabic word"},
        {0x05D0, 'a', false, "from Hebrew to Latin"},
        {'a', 0x0301, true, "before a combining mark"},
        {')', 'a', false, "after closing punctuation"},
        {',', '1', true, "between a comma and a digit"},
        {0xAC00, 0xAC01, true, "between Hangul syllables in strict mode"},
        {0x0E2A, 0x0E27, true, "between Thai letters"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsBreakProhibited(&settings, row.first, row.second), row.prohibited) << row.why;

    // Only the mode changes here, so the Hangul pair that was prohibited in the table above
    // becomes breakable. In CanBreakBetweenLetters the last argument makes the same choice
    // directly, with true as the strict case.
    settings.fLineBreakingMode = 2;
    EXPECT_FALSE(IsBreakProhibited(&settings, 0xAC00, 0xAC01)) << "Hangul syllables break in loose mode";
    EXPECT_TRUE(CanBreakBetweenLetters(0xAC00, 0xAC01, false));
    EXPECT_FALSE(CanBreakBetweenLetters(0xAC00, 0xAC01, true));
}

TEST(CharUtils, CharacterTestsOfTheBreakRules) {
    TQ_Globals settings;
    EXPECT_TRUE(IsVisibleChar(0x0004));
    EXPECT_TRUE(IsVisibleChar(0x0019));
    EXPECT_FALSE(IsVisibleChar(0x0020));
    EXPECT_FALSE(IsVisibleChar(0x00A0));
    EXPECT_FALSE(IsVisibleChar(0x200B));
    EXPECT_FALSE(IsVisibleChar(0xFE0F));
    // The ideographic space counts as visible, unlike the ordinary space, and this holds apart
    // from the break-space setting tried below.
    EXPECT_TRUE(IsVisibleChar(0x3000));
    EXPECT_TRUE(IsBreakSpace(0x0008, &settings));
    EXPECT_TRUE(IsBreakSpace(0x2003, &settings));
    EXPECT_FALSE(IsBreakSpace(0x3000, &settings));
    // The same code point turns from no break space into one through this setting alone, so the
    // order of the checks around this line matters.
    settings.fIdeographicSpaceIsSpace = 1;
    EXPECT_TRUE(IsBreakSpace(0x3000, &settings));
    EXPECT_TRUE(IsBreakAfterChar(0x2013, &settings));
    EXPECT_TRUE(IsBreakAfterChar(0x0004, &settings));
    EXPECT_FALSE(IsBreakAfterChar('a', &settings));
    EXPECT_TRUE(IsArabicLetter(0x0628));
    EXPECT_TRUE(IsArabicLetter(0xFEB3));
    EXPECT_FALSE(IsArabicLetter(0x0660)) << "an Arabic digit is no letter";
    EXPECT_FALSE(IsOutsideCJKHangulEthiopic(0x4E00));
    EXPECT_FALSE(IsOutsideCJKHangulEthiopic(0xAC00));
    EXPECT_FALSE(IsOutsideCJKHangulEthiopic(0x3131));
    EXPECT_FALSE(IsOutsideCJKHangulEthiopic(0x1200));
    EXPECT_FALSE(IsOutsideCJKHangulEthiopic(0xFFA1));
    EXPECT_TRUE(IsOutsideCJKHangulEthiopic('a'));
    EXPECT_TRUE(IsOutsideCJKHangulEthiopic(0x0E01));
}

namespace {

// The break opportunities the rule search finds in a text, searching from its start each time
// from the last one, with a large budget.
std::vector<int32_t> RuleBreaks(std::u16string_view units, TQ_Globals* settings) {
    const TE::UTF16String text(units);
    std::vector<int32_t> breaks;
    int32_t start = 0, position = 0;
    for (int guard = 0; guard < 100; ++guard) {
        // The budget is passed by pointer, so it is renewed for each search; a small one would add
        // breaks that no rule asked for.
        int32_t remaining = 1000;
        // A false answer means the window ended without a break, which is why the end of the text
        // never appears in the list.
        if (!FindRuleBreak(settings, nullptr, text, &start, &position, &remaining)) break;
        breaks.push_back(position);
        // The next search starts at the break just found. If a search failed to advance, the guard
        // would end the loop after 100 rounds and the test would fail on the list rather than
        // hang.
        start = position;
    }
    return breaks;
}

}  // namespace

// Each number is the index of the first character after a break. In "one two three" the spaces
// stand at 3 and 7, so the breaks are 4 and 8, and the closing paragraph end adds none.
TEST(CharUtils, RuleSearchOfTheStandardComposer) {
    TQ_Globals settings;
    const struct {
        std::u16string_view text;
        std::vector<int32_t> breaks;
        const char* why;
    } rows[] = {
        {u"one two three\r", {4, 8}, "after each space"},
        {u"e.g.word x\r", {9}, "an abbreviation holds; a one-letter piece is not split off"},
        {u"x...word x\r", {4, 9}, "an ellipsis breaks after its third full stop"},
        {u"A/B c\r", {4}, "no break after the slash before a one-letter piece"},
        {u"and/or x\r", {4, 7}, "a slash between words breaks"},
        {u"a\tb\r", {1, 2}, "before and after a tab"},
        {u"yes\u2014no x\r", {4, 7}, "after an em dash"},
        {u"a\u00A0b c\r", {4}, "a no-break space holds"},
        {u"ab\u200Bcd x\r", {3, 6}, "after a zero-width space"},
        {u"x\ufe0f y\r", {3}, "a variation selector stays with its character"},
    };
    for (const auto& row : rows) EXPECT_EQ(RuleBreaks(row.text, &settings), row.breaks) << row.why;
}

TEST(CharUtils, RuleSearchThatRunsOffTheTextLeavesItWhole) {
    // The look-ahead after "A/" needs the character after B: at the window's end the search
    // answers that the window ends, and the text keeps all its characters.
    TQ_Globals settings;
    // There is no paragraph end here, unlike in the table above, so the look-ahead really does
    // meet the end of the text. The search begins on the slash, at position 1.
    const TE::UTF16String text(u"A/B");
    int32_t start = 0, position = 1, remaining = 100;
    EXPECT_FALSE(FindRuleBreak(&settings, nullptr, text, &start, &position, &remaining));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(text.CodePointCount(), 3);
    // A budget that runs out is a break of its own.
    position = 0;
    remaining = 2;
    // With a budget of 2 the search stops at position 2, inside a Latin word where the pair rules
    // prohibit a break. A true answer alone therefore does not prove that a rule allowed the
    // break.
    EXPECT_TRUE(FindRuleBreak(&settings, nullptr, TE::UTF16String(u"abcdef"), &start, &position, &remaining));
    EXPECT_EQ(position, 2);
}
