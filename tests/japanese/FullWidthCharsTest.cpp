// Full-width, upright and symbol character tests of Japanese composition.
#include "shaping/TQCharUtils.h"

#include "composer/TQGlobals.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

using namespace TQ_CharUtils;

namespace {
// The order matters, because expected[s] in the table below belongs to kScripts[s]. A new script
// needs a new column in every row and a higher bound in the loop, which has 5 written out.
constexpr int32_t kScripts[] = {0, 1, 2, 3, 25};
}

// Ambiguous full-width characters by font script, horizontal and vertical, with and without
// the quotes set full width. Each row gives the answer for scripts 0, 1, 2, 3 and 25.
TEST(FullWidthChars, IsFullWidthByScriptDirectionAndQuotes) {
    const struct {
        uint32_t c;
        bool vertical, quotes;
        // A row that lists fewer than five answers still compiles, and the missing ones silently
        // become false.
        bool expected[5];
    } rows[] = {
        {0x2014, false, false, {false, false, false, false, false}},  // never full width
        {0x2014, true, true, {false, false, false, false, false}},
        {0x2015, false, false, {false, true, true, true, true}},       // in every CJK script
        {0x00B7, false, false, {false, false, true, false, true}},
        {0x00B7, true, false, {true, true, true, true, true}},
        {0x2022, false, false, {false, false, true, false, false}},
        {0x2022, true, false, {true, true, true, true, true}},
        {0x0391, false, false, {false, true, false, true, false}},    // Greek capital alpha
        {0x201C, false, false, {false, false, false, false, false}},
        {0x201C, false, true, {false, true, false, true, false}},
        {0x201D, false, true, {false, true, false, true, false}},
        {0x00B1, false, true, {false, true, false, true, false}},     // not a quote: setting irrelevant
        {0x00B1, false, false, {false, true, false, true, false}},
        {'A', false, false, {false, false, false, false, false}},     // Latin in horizontal text
        {'A', true, false, {true, true, true, true, true}},           // takes a whole cell vertically
        {0x0410, false, false, {false, true, false, true, false}},    // Cyrillic capital A
        {0x3042, false, false, {true, true, true, true, true}},       // wide
        {0x2192, false, false, {true, true, true, true, true}},       // arrows
        {0x0020, true, false, {false, false, false, false, false}},   // white space
        {0x00A0, true, false, {false, false, false, false, false}},
        {0x0016, true, false, {true, true, true, true, true}},
        {0x200B, true, false, {false, false, false, false, false}},
        {0xFF76, true, false, {false, false, false, false, false}},   // half-width katakana: ambiguous rule
        {0x0627, true, false, {true, true, true, true, true}},        // a non-CJK letter, vertical
        {0x001A, false, false, {true, true, true, true, true}},
        {0xE000, false, false, {false, true, true, true, true}},      // private use
    };
    // One index drives both arrays: the horizontal 0x00B7 row {false, false, true, false, true}
    // expects full width at s = 2 and s = 4, that is for scripts 2 and 25. std::hex stays in force
    // on a stream, so the message returns to std::dec before it prints the script.
    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(IsFullWidth(row.c, kScripts[s], row.vertical, row.quotes), row.expected[s])
                << std::hex << row.c << std::dec << " script " << kScripts[s] << " vertical " << row.vertical
                << " quotes " << row.quotes;
}

TEST(FullWidthChars, UprightCharacters) {
    // Upright is not the same as full width: 0x0020, 0x00A0 and 0xFF76 pass here although the
    // table above denies them full width in vertical text.
    for (uint32_t c : std::initializer_list<uint32_t>{0x0020, 0x001A, 0x00A0, 0x3042, 0x30A2, 0x4E00, 0x3000, 0xFF76, 0xFFFC, 0x0001, 0xFF21, 0x30FB})
        EXPECT_TRUE(IsSpaceOrCJK(c)) << std::hex << c;
    // The reverse case: 'A' and 0x0627 fill a whole cell vertically, yet are not upright. The list
    // names its element type because char and int literals mixed in one braced list give no common
    // type to deduce.
    for (uint32_t c : std::initializer_list<uint32_t>{'A', 'z', '1', 0x0003, 0x0009, 0x0018, 0x0627, 0x00E9, 0x2014, 0x200B})
        EXPECT_FALSE(IsSpaceOrCJK(c)) << std::hex << c;
}

TEST(FullWidthChars, TateChuYokoAndSymbolFontCharacters) {
    // The full-width forms are the ASCII ones plus 0xFEE0, so '(' 0x28 becomes 0xFF08 and '9' 0x39
    // becomes 0xFF19.
    for (uint32_t c : std::initializer_list<uint32_t>{'0', '9', '(', ')', '-', '/', '=', 0x2012, 0xFF08, 0xFF09, 0xFF0D, 0xFF0F, 0xFF1D, 0xFF10, 0xFF19})
        EXPECT_TRUE(IsTateChuYokoChar(c)) << std::hex << c;
    // These sit right beside accepted characters: '+' and '.' lie on either side of '-', 0x2013
    // follows 0x2012, and 0xFF1A follows the last full-width digit 0xFF19.
    for (uint32_t c : std::initializer_list<uint32_t>{'a', '+', '.', 0xFF0B, 0x2013, 0xFF1A}) EXPECT_FALSE(IsTateChuYokoChar(c)) << std::hex << c;

    const uint32_t symbols[] = {0x2264, 0x2265, 0x2260, 0x2248, 0x2211, 0x220F, 0x2206, 0x2202, 0x221A,
                                0x222B, 0x221E, 0x25CA, 0x03C0, 0x2126, 0x03A9, 0xF636, 0xE0F0, 0xF8FF};
    int count = 0;
    // Exactly 18 hits in the whole 16-bit range, together with the 18 distinct entries each
    // accepted below, prove that the set is this list and nothing else there. A new symbol
    // therefore has to change both the array and the count.
    for (uint32_t c = 0; c < 0x10000; ++c) count += IsSymbolFontChar(c) ? 1 : 0;
    EXPECT_EQ(count, 18);
    for (uint32_t c : symbols) EXPECT_TRUE(IsSymbolFontChar(c)) << std::hex << c;
    EXPECT_FALSE(IsSymbolFontChar(0));
}

namespace {

// Answers with whatever text and flags hold at the time of the call, so a test steers the next
// answer by assigning them first.
struct Calculated : tqfake::CalculatedTextUtils {
    std::u16string text = u"123";
    uint32_t flags = 2;
    uint32_t asked = 0, parcel = 0;
    uint64_t position = 0;
    TE::CalculatedTextResult& NewCalculatedText(TE::CalculatedTextResult& out, uint32_t c, uint32_t parcelKey,
                                                uint64_t at, TE::IDrawingStyle*, bool, bool) override {
        // Only the latest request is kept, so it must be checked before another call overwrites
        // it.
        asked = c;
        parcel = parcelKey;
        position = at;
        out.text = TE::UTF16String(text);
        out.styleFlags = flags;
        return out;
    }
};

struct Footnotes : tqfake::FootnoteHandler {
    uint32_t setting = 1;
    uint32_t GetSetting2() override { return setting; }
};

// Script 1 is the column of the table above in which 0x2015 and 0x0391 are full width in
// horizontal text, which matches their refusal in the rows below.
struct JapaneseStyle : tqfake::DrawingStyle {
    int32_t GetFontScript() override { return 1; }
};

}  // namespace

TEST(FullWidthChars, HalfWidthRunCharacters) {
    TQ_Globals globals;
    Calculated calculated;
    Footnotes footnotes;
    JapaneseStyle style;
    globals.fCalculatedTextUtils = &calculated;
    globals.fFootnoteHandler = &footnotes;
    // An arbitrary non-zero key, so that finding it in calculated.parcel shows it was passed on.
    globals.fParcelKey = 9;

    // A false notADigit does not imply a digit: 0xFEFF joins with false, and each character here
    // that does not join reports false too.
    const struct {
        uint32_t c;
        bool joins, notADigit;
    } rows[] = {
        {'7', true, false},
        {0xFF17, false, false},  // wide, so not half width
        {'A', true, true},      {'!', true, true},
        {0xFEFF, true, false},  {' ', false, false},   {0x2001, false, false}, {0xFFFC, false, false},
        {0x3042, false, false}, {0x2014, false, false}, {0x2015, false, false}, {0x0391, false, false},
    };
    for (const auto& row : rows) {
        uint32_t count = 0;
        // Starts true so that the rows expecting false show that the call writes it, even when it
        // refuses the character.
        bool notADigit = true;
        EXPECT_EQ(IsHalfWidthRunChar(&globals, 50, row.c, &style, &count, &notADigit), row.joins) << std::hex << row.c;
        // The count is one for refused characters as well.
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(notADigit, row.notADigit) << std::hex << row.c;
    }

    // A calculated page number of three characters that are not digits.
    uint32_t count = 0;
    // Starts false this time, since the calculated case expects true.
    bool notADigit = false;
    EXPECT_TRUE(IsHalfWidthRunChar(&globals, 50, 0x0018, &style, &count, &notADigit));
    // The count is the length of the calculated text, "123", and not the one character in the
    // story.
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(notADigit);
    EXPECT_EQ(calculated.asked, 0x18u);
    EXPECT_EQ(calculated.parcel, 9u);
    EXPECT_EQ(calculated.position, 50u);
    // The text is still "123", so the style flags alone turn the answer from joining to not
    // joining.
    calculated.flags = 4;
    EXPECT_FALSE(IsHalfWidthRunChar(&globals, 50, 0x0019, &style, &count, &notADigit));
    calculated.flags = 0;
    calculated.text = u"";
    // With the footnote setting still 1, the zero style flags let the empty text join.
    EXPECT_TRUE(IsHalfWidthRunChar(&globals, 50, 0x0004, &style, &count, &notADigit));
    EXPECT_EQ(count, 1u);  // at least one
    EXPECT_FALSE(notADigit);
    // Footnote references are half width by the document's setting, without calculated text.
    footnotes.setting = 4;
    calculated.flags = 4;
    // Style flags 4 made 0x0019 fail above, so success here comes from the setting.
    EXPECT_TRUE(IsHalfWidthRunChar(&globals, 50, 0x0004, &style, &count, &notADigit));
    // Without the utilities a calculated character does not join; without globals nothing breaks.
    globals.fCalculatedTextUtils = nullptr;
    EXPECT_FALSE(IsHalfWidthRunChar(&globals, 50, 0x0018, &style, &count, &notADigit));
    // A plain digit needs neither style nor globals, and both output pointers may be null.
    EXPECT_TRUE(IsHalfWidthRunChar(nullptr, 0, '5', nullptr, nullptr, nullptr));
}
