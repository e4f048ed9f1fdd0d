// The glyph layout's data model: records of merged characters, measuring through the current
// mapping, saved copies, glyph adjustments and zero-width records.
#include "shaping/TQGlyphLayout.h"

#include "node/TextRun.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Style : tqfake::DrawingStyle {
    uint32_t GetSpaceGlyph() override { return 3; }
};

// Glyph records at the given pen positions (the last one the end record).
void SetPens(TQ_GlyphLayout& layout, std::vector<float> xs, std::vector<uint32_t> ids = {}) {
    layout.fGlyphs.clear();
    for (size_t i = 0; i < xs.size(); ++i)
        layout.fGlyphs.push_back({i < ids.size() ? ids[i] : static_cast<uint32_t>(100 + i), xs[i], 0.0f});
}

std::vector<float> Xs(const std::vector<ShapedGlyph>& glyphs) {
    std::vector<float> xs;
    for (const ShapedGlyph& g : glyphs) xs.push_back(g.x);
    return xs;
}

}  // namespace

TEST(GlyphLayout, ConstructedAndResetState) {
    TQ_GlyphLayout layout;
    EXPECT_GE(layout.fText.Units().capacity(), 160u);
    EXPECT_EQ(layout.fCurrentMapping, &layout.fIdentityMapping);
    EXPECT_EQ(layout.fMaxLineExtent, -1.0);
    EXPECT_EQ(layout.fLastTabIndex, -1);
    ASSERT_NE(layout.fHBMapping.GetMap(), nullptr);

    layout.fJapanese = layout.fRecordSpacing = layout.fVertical = layout.fKeepSavedCopies = 1;
    layout.fHasTabs = layout.fHasZWNJ = layout.fInDropCap = 1;
    layout.fWidth = layout.fSpaceWidthTotal = 5.0;
    layout.fLastTabIndex = 4;
    layout.fSpacing = {1.0f, 2.0f};
    SetPens(layout, {0, 5, 9});
    layout.fCurrentMapping = &layout.fHBMapping;
    layout.Reset();
    EXPECT_EQ(layout.fHasTabs + layout.fHasZWNJ + layout.fInDropCap, 0);
    EXPECT_EQ(layout.fWidth, 0.0);
    EXPECT_EQ(layout.fSpaceWidthTotal, 0.0);
    EXPECT_EQ(layout.fLastTabIndex, -1);
    EXPECT_TRUE(layout.fGlyphs.empty());
    EXPECT_EQ(layout.fCurrentMapping, &layout.fIdentityMapping);
    // The kind and switch bytes and the per-glyph vectors stay.
    EXPECT_EQ(layout.fJapanese + layout.fRecordSpacing + layout.fVertical + layout.fKeepSavedCopies, 4);
    EXPECT_EQ(layout.fSpacing.size(), 2u);
}

// "office" shaped with an f-f-i ligature: o, the ligature, c, e and the end record; two fillers
// make one record per character and the ligature's width is shared in thirds.
TEST(GlyphLayout, FillerRecordsShareALigatureEvenly) {
    TQ_GlyphLayout layout;
    Style style;  // 12 points: an em of 12
    SetPens(layout, {0, 6, 21, 26, 31}, {10, 77, 12, 13, 0});
    layout.fGlyphs.resize(7);
    uint32_t count = 5;
    TQ_GlyphLayout::InsertFillerGlyphs(layout.fGlyphs.data(), &count, 1, 2, &style, 31.0,
                                       TQ_GlyphLayout::kFillerEvenUnlessOneEm);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(Xs(layout.fGlyphs), (std::vector<float>{0, 6, 11, 16, 21, 26, 31}));
    EXPECT_EQ(layout.fGlyphs[1].glyph, 77u);
    EXPECT_EQ(layout.fGlyphs[2].glyph, 3u);
    EXPECT_EQ(layout.fGlyphs[3].glyph, 3u);
    EXPECT_EQ(layout.fGlyphs[4].glyph, 12u);
    EXPECT_FLOAT_EQ(layout.WidthBetween(1, 2), 5.0f);
    EXPECT_FLOAT_EQ(layout.WidthBetween(2, 3), 5.0f);
    EXPECT_FLOAT_EQ(layout.RangeWidth(1, 4), 15.0f);
    EXPECT_EQ(layout.RangeWidth(3, 3), 0.0f);
    EXPECT_EQ(layout.WidthBetween(3, 3), 0.0f);
}

TEST(GlyphLayout, FillerModesAndTheOneEmLigature) {
    Style style;
    const struct {
        const char* name;
        float ligatureEnd;  // pen after the absorbing glyph
        uint32_t mode;
        std::vector<float> expected;
    } rows[] = {
        {"one em within tolerance keeps the width on the first", 12.004f, 0, {0, 12.004f, 12.004f, 20.004f}},
        {"two ems share it", 24.0f, 0, {0, 12, 24, 32}},
        {"share evenly even at one em", 12.0f, 1, {0, 6, 12, 20}},
        {"zero width", 24.0f, 2, {0, 24, 24, 32}},
    };
    for (const auto& row : rows) {
        std::vector<ShapedGlyph> g = {{50, 0, 0}, {60, row.ligatureEnd, 0}, {61, row.ligatureEnd + 8, 0}, {}};
        uint32_t count = 3;
        TQ_GlyphLayout::InsertFillerGlyphs(g.data(), &count, 0, 1, &style, 0.0, row.mode);
        EXPECT_EQ(count, 4u) << row.name;
        EXPECT_EQ(Xs(g), row.expected) << row.name;
    }
    // Fillers after the last record take the end position given; a bad index changes nothing.
    std::vector<ShapedGlyph> g = {{50, 0, 0}, {}, {}};
    uint32_t count = 1;
    TQ_GlyphLayout::InsertFillerGlyphs(g.data(), &count, 0, 2, &style, 30.0, 1);
    EXPECT_EQ(Xs(g), (std::vector<float>{0, 10, 20}));
    TQ_GlyphLayout::InsertFillerGlyphs(g.data(), &count, 7, 2, &style, 30.0, 1);
    EXPECT_EQ(count, 3u);
    g.resize(4);
    TQ_GlyphLayout::InsertFillerGlyphs(g.data(), &count, 0, 1, nullptr, 30.0, 0);  // no style: no crash
    EXPECT_EQ(count, 4u);
}

TEST(GlyphLayout, SavedCopies) {
    TQ_GlyphLayout layout;
    SetPens(layout, {0, 4, 10});
    EXPECT_EQ(layout.SavedAdvanceAt(0), 0.0);
    EXPECT_EQ(layout.SavedSpacingAt(0), 0.0f);
    layout.fKeepSavedCopies = 1;
    layout.fSpacing = {0.5f, 0.25f, 0.0f};
    layout.SaveCopiesIfAsked();  // spacing is not recorded: the saved spacing is all 0.0
    EXPECT_EQ(layout.fKeepSavedCopies, 0);
    EXPECT_EQ(layout.SavedAdvanceAt(1), 6.0);
    EXPECT_EQ(layout.SavedAdvanceAt(2), 0.0);  // past the records
    EXPECT_EQ(layout.SavedSpacingAt(0), 0.0f);
    layout.fGlyphs[2].x = 50;  // later passes do not touch the copy
    EXPECT_EQ(layout.SavedAdvanceAt(1), 6.0);
    layout.fKeepSavedCopies = layout.fRecordSpacing = 1;
    layout.SaveCopiesIfAsked();
    EXPECT_EQ(layout.SavedSpacingAt(1), 0.25f);
    layout.Reset();
    EXPECT_EQ(layout.SavedAdvanceAt(1), 0.0);
}

TEST(GlyphLayout, ApplyGlyphAdjustments) {
    TQ_GlyphLayout layout;
    SetPens(layout, {0, 10, 20, 30, 40});
    layout.fSpacing.assign(5, 0.0f);
    const double one[] = {1.5, 0.25};
    layout.ApplyGlyphAdjustments(1, one, 1);
    EXPECT_EQ(layout.fSpacing, (std::vector<float>{0, 1.5f, 0, 0, 0}));
    EXPECT_EQ(Xs(layout.fGlyphs), (std::vector<float>{0, 10, 21.75f, 31.75f, 41.75f}));

    SetPens(layout, {0, 10, 20, 30, 40});
    layout.fSpacing.assign(5, 0.0f);
    const double three[] = {1, 2, 0.1, 0.2, 3, 4};
    layout.ApplyGlyphAdjustments(0, three, 3);
    EXPECT_EQ(layout.fSpacing, (std::vector<float>{1, 0.1f, 3, 0, 0}));
    EXPECT_EQ(Xs(layout.fGlyphs), (std::vector<float>{0, 13, 23.3f, 40.3f, 50.3f}));

    // Without recorded spacing, or with nothing to apply, only positions move.
    layout.fSpacing.clear();
    layout.ApplyGlyphAdjustments(3, one, 1);
    EXPECT_TRUE(layout.fSpacing.empty());
    EXPECT_FLOAT_EQ(layout.fGlyphs[4].x, 52.05f);
    layout.ApplyGlyphAdjustments(0, one, 0);
    layout.ApplyGlyphAdjustments(0, nullptr, 3);
    EXPECT_FLOAT_EQ(layout.fGlyphs[4].x, 52.05f);
}

TEST(GlyphLayout, ZeroWidthRecordsAndRunCounts) {
    TQ_GlyphLayout layout;
    Style style;
    SetPens(layout, {0, 5, 10, 15});
    layout.fSpacing.assign(4, 1.0f);
    std::vector<TextRun> runs(2);
    for (TextRun& r : runs) r.fStyle = &style;
    runs[0].fCharCount = 2;  // glyphs
    runs[0].fOutputCount = 2;  // characters
    runs[1].fCharCount = 1;
    runs[1].fOutputCount = 2;

    // At the end of the glyphs: the end record's position, the run's space glyph.
    layout.InsertZeroWidthGlyph({&runs, 1, 1}, 3);
    ASSERT_EQ(layout.fGlyphs.size(), 5u);
    EXPECT_EQ(layout.fGlyphs[3].x, 15.0f);
    EXPECT_EQ(layout.fGlyphs[3].glyph, 3u);
    EXPECT_EQ(layout.fGlyphs[4].x, 15.0f);
    EXPECT_EQ(runs[1].fCharCount, 2);
    EXPECT_EQ(runs[1].fOutputCount, 2);  // the run still had a character without a glyph
    EXPECT_EQ(layout.fSpacing, (std::vector<float>{1, 1, 1, 0, 1}));

    // At the start of a run whose predecessor lacks no glyph: the character becomes the run's own,
    // taken from the run after it.
    runs.push_back(runs[1]);
    runs[2].fCharCount = 1;
    runs[2].fOutputCount = 1;
    layout.InsertZeroWidthGlyph({&runs, 1, 0}, 2);
    EXPECT_EQ(layout.fGlyphs[2].x, 10.0f);
    EXPECT_EQ(runs[1].fCharCount, 3);
    EXPECT_EQ(runs[1].fOutputCount, 3);
    EXPECT_EQ(runs[2].fOutputCount, 0);

    // At offset 0 after a run that lacks glyphs: counted to that previous run.
    runs[0].fOutputCount = 3;
    layout.InsertZeroWidthGlyph({&runs, 1, 0}, 2);
    EXPECT_EQ(runs[0].fCharCount, 3);
    EXPECT_EQ(runs[0].fOutputCount, 3);
    EXPECT_EQ(runs[1].fCharCount, 3);

    // No runs, no glyphs: a record at the origin, nothing else.
    TQ_GlyphLayout empty;
    empty.InsertZeroWidthGlyph({nullptr, 0, 0}, 5);
    ASSERT_EQ(empty.fGlyphs.size(), 1u);
    EXPECT_EQ(empty.fGlyphs[0].x, 0.0f);
}

// Through a cluster map, a character in the last glyph's cluster that is not its first measures
// to the end record.
TEST(GlyphLayout, MeasuringThroughHostMappings) {
    TQ_GlyphLayout layout;
    SetPens(layout, {0, 7, 12, 20});
    const uint32_t clusters[] = {0, 1, 2};  // characters 2 and 3 share the last glyph
    layout.fHBMapping.GetMap()->SetGlyphClusters(4, clusters, 3);
    layout.fCurrentMapping = &layout.fHBMapping;
    EXPECT_FLOAT_EQ(layout.WidthBetween(0, 2), 12.0f);
    EXPECT_FLOAT_EQ(layout.WidthBetween(0, 3), 20.0f);
    EXPECT_FLOAT_EQ(layout.RangeWidth(1, 3), 13.0f);

    // A removed character has no glyph: its range has no width (no stale input range measured).
    layout.fSubLogMapping.SetInputLength(4);
    layout.fSubLogMapping.GetLog().RecordRemoveOne(2);
    layout.fCurrentMapping = &layout.fSubLogMapping;
    EXPECT_EQ(layout.RangeWidth(2, 3), 0.0f);
    EXPECT_FLOAT_EQ(layout.RangeWidth(1, 4), 13.0f);
}
