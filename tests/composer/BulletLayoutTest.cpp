#include "composer/BulletLayout.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "node/TextRun.h"
#include "shaping/TEInputOutputMapping.h"
#include "shaping/TQGlyphLayout.h"

#include "support/EngineFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Where the text and the bullet's glyphs go once the bullet is laid out: first-line indent 10,
// start indent 5, bullet inset 2 (so r = 3), indented start 15, edge amounts 1 and 2.
TEST(BulletPlacement, ByAlignmentAndWhetherTheTabMovedGlyphs) {
    struct Case {
        const char* what;
        uint32_t alignment;
        double w0, w1, p;
        double textStart, glyphOffset;
    };
    const Case cases[] = {
        {"start, no tab", 0, 20, 20, 8, 30, 19},
        {"start, tab moved", 0, 20, 30, 8, 40, 29},
        {"end, no tab", 2, 20, 20, 8, 19, 22},
        {"end, no tab, bullet within the indent", 2, 5, 5, 8, 10, 7},
        {"end, tab moved", 2, 20, 30, 8, 32, 32},
        {"end, tab moved, wide bullet: clamped", 2, 20, 30, 25, 30, 32},
        {"centre, no tab", 1, 20, 20, 8, 27, 22},
        {"centre, no tab, wide bullet", 1, 20, 20, 30, 16, 22},
        {"centre, tab moved", 1, 20, 30, 8, 37.5, 32},
        {"centre, tab moved, wide bullet: clamped", 1, 20, 30, 40, 28, 30},
        {"an unknown alignment is the start", 7, 20, 20, 8, 30, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BulletPlacement placed = PlaceBulletText(c.alignment, c.w0, c.w1, 10, 5, 2, 15, 1, 2, c.p);
        EXPECT_DOUBLE_EQ(placed.textStart, c.textStart);
        EXPECT_DOUBLE_EQ(placed.glyphOffset, c.glyphOffset);
    }

    // At the start alignment the inset decides: none, or one beyond the start indent.
    EXPECT_DOUBLE_EQ(PlaceBulletText(0, 20, 20, 10, 5, 0, 15, 1, 2, 8).textStart, 30);
    EXPECT_DOUBLE_EQ(PlaceBulletText(0, 20, 20, -4, 1, 2, -3, 1, 2, 8).textStart, 20);
}

namespace {

// Three characters set as one glyph (a ligature), then one more: four characters, two glyphs.
class LigatureMapping : public TEInputOutputMapping {
public:
    void InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) override {
        *count = 1;
        *firstOut = in < 3 ? 0 : 1;
        if (flags) *flags = 0;
    }
};

}  // namespace

TEST(BulletPlacement, GlyphRecordsOfCharactersGoThroughTheLayoutsMapping) {
    TQ_GlyphLayout layout;
    layout.fGlyphs.resize(3);  // two glyphs and the end record
    EXPECT_EQ(BulletGlyphRecord(layout, 1), 1u);
    EXPECT_EQ(BulletGlyphRecord(layout, 3), kNoBulletGlyphRecord);  // beyond the glyphs

    LigatureMapping mapping;
    layout.fComplexScript = 1;
    layout.fCurrentMapping = &mapping;
    EXPECT_EQ(BulletGlyphRecord(layout, 2), 0u);
    EXPECT_EQ(BulletGlyphRecord(layout, 3), 1u);
    EXPECT_EQ(BulletGlyphRecord(layout, -1), kNoBulletGlyphRecord);
    layout.fCurrentMapping = &layout.fIdentityMapping;
}

namespace {

// A paragraph style whose bullet text is given.
class BulletStyle : public tqfake::DrawingStyle {
public:
    struct BN : tqfake::BNDrawingStyle {
        TE::UTF16String& GetBNText(TE::UTF16String& out, TE::IComposeScanner*, uint32_t) override {
            out = TE::UTF16String(std::u16string_view(text));
            return out;
        }
        std::u16string text;
    };
    TE::IBNDrawingStyle* GetBNDrawingStyle() override { return &bn; }
    BN bn;
};

}  // namespace

TEST(BulletPlacement, ABulletOfOnlySpacesStartsTheTextAtTheFirstLineIndent) {
    tqfake::RecordingRecomposeHelper helper;
    TQ_Composer composer;
    composer.fRecomposeHelper = &helper;
    composer.fBNType = 1;
    composer.fFirstLineIndent = 7.0;
    BulletStyle style;
    style.bn.text = u" \t\u2003";
    // A record without segments has no frame to measure; nothing is read from one.
    LineRecord record;
    for (LineRecord* r : {static_cast<LineRecord*>(nullptr), &record}) {
        TQ_GlyphLayout layout;
        layout.fGlyphs.resize(2);
        std::vector<TextRun> runs = {TextRun(&style)};
        EXPECT_DOUBLE_EQ(composer.LayoutSingleLine(&layout, runs, r, true), 7.0);
        EXPECT_TRUE(layout.fGlyphs.empty());
    }
    composer.fRecomposeHelper = nullptr;
}
