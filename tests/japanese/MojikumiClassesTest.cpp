// Mojikumi classes, JIS classes, property flags, run-boundary classes and aki-ignorable
// characters.
#include "shaping/TQCharUtils.h"

#include "ShapedGlyph.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

using namespace TQ_CharUtils;

namespace {

class ScriptStyle : public tqfake::DrawingStyle {
public:
    explicit ScriptStyle(int32_t s) : script(s) {}
    int32_t GetFontScript() override { return script; }
    uint32_t GetSpaceGlyph() override { return 3; }
    int32_t script;
};

// A table that answers one class for everything, explicit or not.
class OneClassTable : public tqfake::MojikumiTable {
public:
    uint16_t GetCharClass(uint32_t, bool, TE::IKinsokuTable*, uint32_t glyph, TE::IFont* font,
                          bool* isExplicit) override {
        ++asked;
        lastGlyph = glyph;
        lastFont = font;
        if (isExplicit) *isExplicit = explicitClass;
        return cls;
    }
    uint16_t cls = 18;
    bool explicitClass = false;
    int asked = 0;
    uint32_t lastGlyph = 0;
    TE::IFont* lastFont = nullptr;
};

class TableStyle : public ScriptStyle {
public:
    TableStyle() : ScriptStyle(1) {}
    struct Mojikumi : tqfake::MojikumiStyle {
        TE::IMojikumiTable* GetMojikumiTable() override { return table; }
        TE::IMojikumiTable* table = nullptr;
    } withTable;
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &withTable; }
};

}  // namespace

// Without a mojikumi table, by font script; the built-in rules first.
TEST(MojikumiClasses, ClassesWithoutATable) {
    TQ_Globals settings;
    const struct {
        uint32_t c;
        int32_t script;
        MojikumiClass expected;
    } rows[] = {
        {0x3001, 1, 21}, {0x3002, 1, 6}, {0x30FB, 1, 5}, {0x300C, 1, 1}, {0x300D, 1, 2},
        {0x30A2, 1, 0},  // katakana: class 0 by the flags
        {0x3042, 1, 11}, {0x6F22, 1, 12}, {0xFF11, 1, 24}, {'1', 1, 25}, {'a', 1, 18},
        {0x3000, 1, 12},  // the ideographic space is no white space here: an ideograph by the flags
        {0x0020, 1, 17}, {0x200B, 1, 17}, {0x0004, 1, 17}, {0x000D, 1, 22}, {0x000A, 1, 22},
        {0x0018, 1, 0}, {0x0019, 0, 0},
        {'1', 0, 25}, {0xFF11, 0, 18},  // not a CJK font: digits 25, everything else 18
        {0xFFFC, 1, 12}, {0xFFFC, 0, 18},
        {0x00B7, 2, 5}, {0x00B7, 25, 5}, {0x2022, 2, 5}, {0x2022, 25, 16}, {0x00B7, 1, 16},
    };
    for (const auto& row : rows) {
        ScriptStyle style(row.script);
        EXPECT_EQ(GetMojikumiClass(&settings, row.c, false, &style, 7), row.expected)
            << std::hex << row.c << " script " << std::dec << row.script;
    }
}

TEST(MojikumiClasses, TheTableDecidesAndAmbiguousWesternBecomesJapanese) {
    TQ_Globals settings;
    TableStyle style;
    OneClassTable table;
    style.withTable.table = &table;
    settings.fParagraphStyle = &style;
    settings.fTextOption6 = 1;
    EXPECT_EQ(GetMojikumiClass(&settings, 'a', false, &style, 9), 18);
    EXPECT_EQ(table.lastGlyph, 9u);
    EXPECT_EQ(table.lastFont, style.GetFont());
    // U+0391 is ambiguous and set full width in font script 1: the table's implicit 18 becomes 12.
    EXPECT_EQ(GetMojikumiClass(&settings, 0x0391, false, &style, 9), 12);
    table.explicitClass = true;
    EXPECT_EQ(GetMojikumiClass(&settings, 0x0391, false, &style, 9), 18);
    // Without text option 6 neither glyph nor font reaches the table.
    settings.fTextOption6 = 0;
    GetMojikumiClass(&settings, 'a', false, &style, 9);
    EXPECT_EQ(table.lastGlyph, 0xFFFFFFFFu);
    EXPECT_EQ(table.lastFont, nullptr);
    // The built-in rules answer without asking.
    const int asked = table.asked;
    EXPECT_EQ(GetMojikumiClass(&settings, 0x0020, false, &style, 9), 17);
    EXPECT_EQ(GetMojikumiClass(&settings, 0xFFFC, false, &style, 9), 12);
    EXPECT_EQ(table.asked, asked);
}

TEST(MojikumiClasses, JISClassesAndFlags) {
    EXPECT_EQ(GetJISClass(0x3015), 2);
    EXPECT_EQ(GetJISClass(0x3014), 0);  // the table lists the closing one only
    EXPECT_EQ(GetJISClass(0x3001), 21);
    EXPECT_EQ(GetJISClass(0x2015), 7);
    EXPECT_EQ(GetJISClass(0xFF05), 9);
    const struct {
        uint32_t c;
        uint32_t flags;
    } rows[] = {
        {0x3041, 0x1 | 0x10 | 0x40}, {0x3042, 0x1 | 0x10}, {0x30C3, 0x1 | 0x20 | 0x40},
        {0xFF21, 0x1 | 0x6}, {0xFF41, 0x1 | 0x2}, {0xFF66, 0x20},
        {0x6F22, 0x1 | 0x100}, {'A', 0x6}, {'a', 0x2}, {'5', 0x8},
        {0x3002, 0x1 | 0x200 | 0x1000}, {0x3001, 0x1 | 0x200 | 0x2000}, {0x30FB, 0x1 | 0x200 | 0x4000 | 0x20},
        {0x300C, 0x1 | 0x200 | 0x400}, {0x300D, 0x1 | 0x200 | 0x800}, {0x0018, 0x200}, {'+', 0x200},
    };
    for (const auto& row : rows) EXPECT_EQ(GetCharacterFlags(row.c), row.flags) << std::hex << row.c;
}

TEST(MojikumiClasses, ClassAtARunBoundary) {
    auto run = [](uint32_t flags) {
        TextRun r;
        r.fFlags = flags;
        return r;
    };
    const struct {
        uint32_t own, neighbour;
        MojikumiClass expected;
    } rows[] = {
        {0, TextRun::kTateChuYoko, 12},
        {TextRun::kDropCapScaled, 0, 22},
        {TextRun::kDropCapScaled, TextRun::kDropCapScaled, 7},
        {0, TextRun::kWarichu, 12},
        {TextRun::kWarichu, 0, 22},
        {0, 0, 7},
        {TextRun::kJidori, 0, 22},
        {TextRun::kJidori, TextRun::kJidori, 7},  // equal jidori counts (no grid facet: 0 and 0)
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetClassAtRunBoundary(7, run(row.own), run(row.neighbour)), row.expected)
            << row.own << " " << row.neighbour;
}

TEST(MojikumiClasses, AkiIgnorableCharacters) {
    ScriptStyle style(1);  // space glyph 3
    ShapedGlyph wide[2] = {{5, 0.0f, 0.0f}, {6, 10.0f, 0.0f}};
    ShapedGlyph flat[2] = {{5, 4.0f, 0.0f}, {6, 4.0f, 3.0f}};
    ShapedGlyph space[2] = {{3, 0.0f, 0.0f}, {6, 3.0f, 0.0f}};
    bool hasWidth = false;
    EXPECT_TRUE(IsAkiIgnorable(0x200D, &style, false, wide, nullptr));
    EXPECT_TRUE(IsAkiIgnorable(0xFE00, &style, false, wide, nullptr));
    EXPECT_TRUE(IsAkiIgnorable(0x2063, &style, false, wide, nullptr));
    EXPECT_FALSE(IsAkiIgnorable(0xFFFC, &style, false, wide, &hasWidth));
    EXPECT_TRUE(hasWidth);
    EXPECT_TRUE(IsAkiIgnorable(0xFFFC, &style, false, flat, &hasWidth));
    EXPECT_FALSE(hasWidth);
    EXPECT_FALSE(IsAkiIgnorable(0xFFFC, &style, true, flat, nullptr));  // vertical: advance in y
    EXPECT_FALSE(IsAkiIgnorable(0x0020, &style, false, space, nullptr));
    EXPECT_FALSE(IsAkiIgnorable(0x3000, &style, false, space, nullptr));
    EXPECT_TRUE(IsAkiIgnorable('x', &style, false, space, nullptr));  // drawn as the space glyph
    // Before shaping there is no glyph record: an object has its width, nothing is a blank.
    EXPECT_FALSE(IsAkiIgnorable(0xFFFC, &style, false, nullptr, &hasWidth));
    EXPECT_TRUE(hasWidth);
    EXPECT_FALSE(IsAkiIgnorable('x', &style, false, nullptr, nullptr));
}
