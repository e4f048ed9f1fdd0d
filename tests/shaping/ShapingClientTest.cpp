// The shaping engine's two clients: the glyph layout's and the drop cap's answers to special
// characters, replacement text, run separation and the obsolete questions, and the drop cap's
// extents.
#include "support/AssertionCapture.h"
#include "support/FakeQeltoEngine.h"
#include "support/TEFakes.h"

#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "node/TextRunCache.h"
#include "shaping/QeltoDropCapShaper.h"
#include "shaping/TQGlyphLayout.h"
#include "shaping/TQQeltoStyleClientControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOwnGlyphOffset = 100;

class ClientInstance final : public tqfake::FontInstance {
public:
    // Glyphs of their own for the listed characters; the missing glyph (0) for the others.
    uint32_t GetGlyphForChar(uint32_t c) override {
        for (uint32_t o : own) {
            if (o == c) return c + kOwnGlyphOffset;
        }
        return 0;
    }
    double GetGlyphWidth(uint32_t) override { return 7.0; }
    TE::Rect& GetGlyphMetrics(TE::Rect& out, uint32_t) override { return out = TE::Rect{-8.0, 0.0, 2.0, 5.0}; }
    std::vector<uint32_t> own;
};

class ClientStyle final : public tqfake::DrawingStyle {
public:
    class Lang final : public tqfake::Language {
    public:
        uint8_t GetLanguageCode() override { return code; }
        uint8_t code = 0;
    };
    class Hyphenation final : public tqfake::HyphenationStyle {
    public:
        TE::ILanguage* GetLanguage() override { return &lang; }
        Lang lang;
    };
    class YV final : public tqfake::DrawingStyleYV {
    public:
        double GetSpecialWidthValue() override { return 2.5; }
        uint32_t GetDigitType() override { return digits; }
        uint32_t digits = 1;
    };
    TE::IFontInstance* GetFontInstance(bool) override { return &clientInstance; }
    TE::IHyphenationStyle* GetHyphenationStyle() override { return &hyphenationFacet; }
    TE::IDrawingStyleYV* GetDrawingStyleYV() override { return hasYV ? &yvFacet : nullptr; }
    int32_t GetCapitalization() override { return caps; }
    uint32_t GetSpaceGlyph() override { return 3; }
    // Styles of one group shape as one run.
    bool EqualsForShapingRun(TE::IDrawingStyle* other, bool) override {
        auto* o = dynamic_cast<ClientStyle*>(other);
        return o && o->group == group;
    }
    ClientInstance clientInstance;
    Hyphenation hyphenationFacet;
    YV yvFacet;
    bool hasYV = true;
    int32_t caps = 0;
    int group = 0;
};

class Clients : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        run = TextRun(&style);
        layout.fGlobals = &globals;
    }
    TQ_Globals globals;
    ClientStyle style;
    TextRun run;
    TQ_GlyphLayout layout;
    tqfake::QeltoEngineOwner owner;
};

// Special characters for both clients (12 pt: em 12, en 6, space 3, space glyph 3).
TEST_F(Clients, ClassifySpecialCharForBothClients) {
    struct Row {
        uint32_t c;
        uint8_t language;
        int32_t caps;
        bool ownGlyph;
        uint32_t paragraph, dropCap;
        int64_t glyph;  // -1: not asked
        double width;   // NaN: not asked
    };
    const double none = std::nan("");
    const Row rows[] = {
        {0x2001, 0, 0, false, 6, 6, -1, none},
        {0x0003, 0, 0, false, 1, 1, -1, none},
        {0x2063, 0, 0, false, 1, 0, -1, none},
        {0x0018, 0, 0, false, 9, 9, -1, none},
        {0x0007, 0, 0, false, 12, 12, -1, none},
        {0x0008, 0, 0, false, 8, 8, -1, none},
        {0x0009, 0, 0, false, 7, 7, -1, none},
        {0x0020, 0, 0, false, 5, 5, -1, none},
        {0x00A0, 0, 0, false, 3, 3, 3, 3.0},
        {0x00A0, 10, 0, false, 5, 3, -1, none},
        {0x00A0, 35, 0, false, 5, 3, -1, none},
        {0x00DF, 0, 2, false, 9, 0, -1, none},
        {0x00DF, 0, 0, false, 0, 0, -1, none},
        {0x2002, 0, 0, false, 3, 3, 3, 6.0},
        {0x2002, 0, 0, true, 2, 2, 0x2002 + kOwnGlyphOffset, none},
        {0x2009, 0, 0, false, 3, 3, 3, 1.5},
        {0x2003, 0, 0, false, 3, 3, 3, 12.0},
        {0x2007, 0, 0, false, 0, 0, -1, none},  // no glyph for the digit either
        {0x200B, 0, 0, false, 3, 3, 3, 0.0},
        {0x202B, 0, 0, false, 3, 0, -1, none},
        {0x202F, 16, 0, false, 3, 3, 3, none},
        {0xFFFC, 0, 0, false, 11, 11, 3, none},
        {'a', 0, 0, false, 0, 0, -1, none},
    };
    TQ_QeltoStyleClientControl client(&layout, 0);
    QeltoDropCapShaper dropCap(&owner, nullptr);
    dropCap.SetSource(&globals, nullptr, &style, 0, 0);
    for (const Row& row : rows) {
        style.hyphenationFacet.lang.code = row.language;
        style.caps = row.caps;
        style.clientInstance.own = row.ownGlyph ? std::vector<uint32_t>{row.c} : std::vector<uint32_t>{};
        for (bool paragraph : {true, false}) {
            uint32_t glyph = 0xDEAD;
            float width = -1.0f;
            const uint32_t cls = paragraph ? client.ClassifySpecialChar(&run, row.c, &glyph, &width)
                                           : dropCap.ClassifySpecialChar(&style, row.c, &glyph, &width);
            EXPECT_EQ(cls, paragraph ? row.paragraph : row.dropCap) << std::hex << row.c << " paragraph " << paragraph;
            if (row.glyph >= 0 && cls == (paragraph ? row.paragraph : row.dropCap)) {
                EXPECT_EQ(glyph, static_cast<uint32_t>(row.glyph)) << std::hex << row.c;
            }
            if (!std::isnan(row.width) && cls == 3) {
                EXPECT_FLOAT_EQ(width, row.width) << std::hex << row.c;
            }
        }
    }
    // The narrow no-break space of language 16 takes the special width, elsewhere the space's.
    style.hyphenationFacet.lang.code = 16;
    float width = 0.0f;
    client.ClassifySpecialChar(&run, 0x202F, nullptr, &width);
    EXPECT_FLOAT_EQ(width, 2.5f);
    dropCap.ClassifySpecialChar(&style, 0x202F, nullptr, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);
    // A figure space the font lacks takes the width of the font's digit.
    style.clientInstance.own = {'0'};
    EXPECT_EQ(client.ClassifySpecialChar(&run, 0x2007, nullptr, &width), 3u);
    EXPECT_FLOAT_EQ(width, 7.0f);
}

TEST_F(Clients, ReplacementText) {
    struct Row {
        int32_t caps, capacity;
        uint32_t prefix, position;
        uint32_t answer;
        std::u32string written;
    };
    const Row rows[] = {
        {2, 4, 0, 1, 2, U"SS"},
        {1, 4, 0, 1, 2, U"ss"},
        {0, 4, 0, 1, 2, U"ss"},
        {2, 1, 0, 1, 2, U""},   // too little room: nothing written, the length answered
        {2, 4, 1, 2, 2, U"SS"}, // a pass with a tab before the text counts it
        {2, 4, 1, 0, 0, U""},   // the tab itself has no text
        {2, 4, 0, 0, 0, U""},   // not a character with replacement text
    };
    layout.fText = TE::UTF16String(std::u16string_view(u"a\u00DF"));
    for (const Row& row : rows) {
        style.caps = row.caps;
        TQ_QeltoStyleClientControl client(&layout, row.prefix);
        std::u32string out(4, U'-');
        const uint32_t n = client.GetReplacementText(&run, row.position, reinterpret_cast<uint32_t*>(out.data()), row.capacity);
        EXPECT_EQ(n, row.answer) << row.caps << " " << row.capacity << " " << row.position;
        EXPECT_EQ(out.substr(0, row.written.size()), row.written);
        if (row.written.empty()) {
            EXPECT_EQ(out, U"----");
        }
    }
    QeltoDropCapShaper dropCap(&owner, nullptr);
    uint32_t x = 0;
    EXPECT_EQ(dropCap.GetReplacementText(&style, 0, &x, 1), 1u);
    EXPECT_EQ(x, 0x58u);
}

// Runs that differ only in their language are shaped apart by every engine version before 0x606,
// which keeps runs apart by their run equality instead.
TEST_F(Clients, MustShapeApartByVersion) {
    ClientStyle other;
    TextRun b(&other);
    TQ_QeltoStyleClientControl client(&layout, 0);
    other.hyphenationFacet.lang.code = 7;
    for (uint32_t version : {0x000u, 0x0FFu, 0x100u, 0x300u, 0x5FFu, 0x600u, 0x604u, 0x605u}) {
        EXPECT_TRUE(client.MustShapeApart(version, &run, &b)) << std::hex << version;
    }
    other.hyphenationFacet.lang.code = 0;
    for (uint32_t version : {0x600u, 0x604u, 0x605u}) EXPECT_FALSE(client.MustShapeApart(version, &run, &b)) << version;
    // Before 0x100 the digit settings count too.
    other.yvFacet.digits = 3;
    EXPECT_TRUE(client.MustShapeApart(0x0FF, &run, &b));
    EXPECT_FALSE(client.MustShapeApart(0x100, &run, &b));
    // Run equality decides from 0x606 on (the fake's styles equal only themselves).
    EXPECT_TRUE(client.MustShapeApart(0x606, &run, &b));
    EXPECT_FALSE(client.MustShapeApart(0x606, &run, &run));
    EXPECT_TRUE(client.MustShapeApart(0x600, &run, nullptr));
    other.group = 1;
    EXPECT_TRUE(client.MustShapeApart(0x604, &run, &b));
    QeltoDropCapShaper dropCap(&owner, nullptr);
    EXPECT_FALSE(dropCap.MustShapeApart(0x100, &style, &other));
}

TEST_F(Clients, FeaturesStartWithRequiredLigaturesAndDiacriticOffsetsNeedTheFacet) {
    TQ_QeltoStyleClientControl client(&layout, 0);
    EXPECT_EQ(client.GetFeatureCount(&run), 1u);
    uint32_t tag = 0, value = 0;
    client.GetFeature(&run, 0, &tag, &value);
    EXPECT_EQ(tag, 0x67696C72u);  // "rlig", first character in the lowest byte
    EXPECT_EQ(value, 0xFFFFFFFFu);
    client.GetFeature(&run, 5, &tag, &value);  // beyond the style's features
    EXPECT_EQ(tag, 0u);

    style.hasYV = false;
    float x = 9.0f, y = 9.0f;
    EXPECT_EQ(client.GetDiacUserOffsets(&run, &x, &y), 0u);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_TRUE(client.IsCJKFullWidth(&run, 0x4E00));
    EXPECT_FALSE(client.IsCJKFullWidth(&run, 'a'));
    EXPECT_TRUE(TakeAssertions().empty());
}

// The engine counts positions in code points, as the layout does: an inline object after a
// character outside the BMP is still found; the tab before the text of a prefix pass is counted.
TEST_F(Clients, InlineObjectWidthsByCodePoint) {
    class Objects final : public tqfake::InlineGraphicHandler {
    public:
        bool GetGeometry(uint32_t id, double, double* width, double* height, double*) override {
            if (id != 5) return false;
            *width = 33.0;
            *height = 10.0;
            return true;
        }
    } objects;
    class Helper final : public tqfake::RecomposeHelper {
    public:
        TE::IInlineGraphicHandler* GetInlineGraphicHandler() override { return handler; }
        TE::IInlineGraphicHandler* handler = nullptr;
    } helper;
    helper.handler = &objects;
    helper.ownedItems.push_back(OwnedItemRecord{2, 5, OwnedItemRecord::kInlineGraphic});
    globals.fRecomposeHelper = &helper;
    layout.fText = TE::UTF16String(std::u16string_view(u"a\U0001F600\uFFFC"));
    TQ_QeltoStyleClientControl plain(&layout, 0);
    EXPECT_FLOAT_EQ(plain.GetInlineObjectWidth(&run, 2), 33.0f);
    TQ_QeltoStyleClientControl prefixed(&layout, 1);
    EXPECT_FLOAT_EQ(prefixed.GetInlineObjectWidth(&run, 3), 33.0f);
    EXPECT_FLOAT_EQ(prefixed.GetInlineObjectWidth(&run, 0), 0.0f);
    globals.fRecomposeHelper = nullptr;
}

TEST_F(Clients, TheDropCapsObsoleteQuestionsReportWhereTheyAreDeclared) {
    QeltoDropCapShaper dropCap(&owner, nullptr);
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(dropCap.GetDiacPosPolicy(&style), 0u);
    EXPECT_EQ(dropCap.GetDigitSubstitution(&style), 0u);
    EXPECT_TRUE(dropCap.AreLigaturesEnabled(&style));
    EXPECT_TRUE(dropCap.AreKashidasEnabled(&style));
    dropCap.GetDiacUserOffsets(&style, &x, &y);
    const std::vector<std::pair<std::string, int>> expected = {
        {"QeltoAutoTextShaper::GetDiacPosPolicy: obsolete", 67},
        {"QeltoAutoTextShaper::GetDigitSubstitution: obsolete", 68},
        {"QeltoAutoTextShaper::AreLigaturesEnabled: obsolete", 69},
        {"QeltoAutoTextShaper::AreKashidasEnabled: obsolete", 70},
        {"QeltoAutoTextShaper::GetDiacUserOffsets: obsolete", 73},
    };
    const auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(asserted[i].message, expected[i].first);
        EXPECT_EQ(asserted[i].file, "components/tq/includes/QeltoDropCapShaper");
        EXPECT_EQ(asserted[i].line, expected[i].second);
    }
}

// The drop cap's extents from its glyphs' bounds and vertical offsets; nothing to lay out gives
// false with both extents 0.0, and its characters take the paragraph's level.
TEST_F(Clients, DropCapExtents) {
    TextRunCache cache(&globals);
    QeltoDropCapShaper dropCap(&owner, nullptr);
    double above = 5.0, below = 5.0;
    dropCap.SetSource(&globals, &cache, &style, 0, 0);
    EXPECT_FALSE(dropCap.GetGlyphExtents(&above, &below));
    EXPECT_EQ(above, 0.0);
    EXPECT_EQ(below, 0.0);

    globals.fRightToLeft = 1;
    owner.last->yOffsetA = 1.0f;
    owner.last->yOffsetB = 0.5f;
    dropCap.SetSource(&globals, &cache, &style, 0, 2);
    EXPECT_TRUE(dropCap.GetGlyphExtents(&above, &below));
    // Raised by its offsets (y up) the glyph reaches higher and less far down.
    EXPECT_DOUBLE_EQ(above, 1.0 + 8.0 + 0.5);
    EXPECT_DOUBLE_EQ(below, 2.0 - 1.0 - 0.5);
    EXPECT_EQ(owner.last->resets.back(), uint32_t{kQeltoReset_DropCap});
    EXPECT_EQ(owner.last->levels, (std::vector<uint8_t>{1, 1}));
    ASSERT_EQ(owner.last->runs.size(), 1u);
    EXPECT_EQ(owner.last->runs[0].handle, &style);
    EXPECT_EQ(owner.last->runs[0].count, 2u);
    EXPECT_EQ(owner.last->client, &dropCap);
}

}  // namespace
