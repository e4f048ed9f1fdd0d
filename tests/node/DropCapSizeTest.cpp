// The drop cap's size from the height of its characters, the text after it and the lines it
// spans, through fake styles whose fonts have round metrics per point.

#include "support/TEFakes.h"

#include "composer/TQGlobals.h"
#include "node/DropCapSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class MetricFont : public tqfake::Font {
public:
    double GetMetricAtSizeA(double size) override { return 0.75 * size; }
    double GetMetricAtSizeB(double size) override { return descent * size; }
    double GetMetricAtSizeC(double size) override { return 0.7 * size; }
    double GetMetricAtSizeD(double size) override { return 0.5 * size; }
    double GetEmExtentAtSize(double size, bool) override { return size; }
    double descent = 0.25;
};

class GridFacet : public tqfake::GridRelatedStyle {
public:
    uint32_t GetGridMode() override { return mode; }
    bool GetGridSwitch() override { return keepsLeading; }
    uint32_t mode = 0;
    bool keepsLeading = false;
};

class Style : public tqfake::DrawingStyle {
public:
    Style(double size, double lead) {
        pointSize = size;
        leading = lead;
    }
    TE::IFont* GetFont() override { return &metricFont; }
    TE::IGridRelatedStyle* GetGridRelatedStyle() override { return &gridFacet; }
    MetricFont metricFont;
    GridFacet gridFacet;
};

class ParcelHelper : public tqfake::RecomposeHelper {
public:
    double GetParcelMeasure(uint32_t) override { return measure; }
    double measure = 14.0;
};

// Characters as tall as the cap height, 0.7 per point, nothing below the baseline.
void CapHeight(TE::IDrawingStyle*, double size, bool, double* above, double* below) {
    *above = 0.7 * size;
    *below = 0.0;
}

DropCapShape ThreeLines(uint32_t options = 0) {
    DropCapShape shape;
    shape.lineCount = 3;
    shape.options = options;
    return shape;
}

class DropCapSizing : public ::testing::Test {
protected:
    void SetUp() override { fSettings.fRecomposeHelper = &fHelper; }
    TQ_Globals fSettings;
    ParcelHelper fHelper;
};

TEST_F(DropCapSizing, ReachesFromTheLastBaselineToTheFirstCapHeight) {
    Style text(12.0, 14.0);
    const DropCapSize s = ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &text, &text, false, false);
    // target = 2 x 14 + 12 x 0.7 = 36.4 points of ink, reached at 36.4 / 0.7 = 52 points.
    EXPECT_DOUBLE_EQ(s.scale, 52.0 / 12.0);
    EXPECT_DOUBLE_EQ(s.baselineOffset, 28.0);
    EXPECT_DOUBLE_EQ(s.lineOffset, 28.0);
    EXPECT_DOUBLE_EQ(s.blockHeight, 42.0);
    EXPECT_DOUBLE_EQ(s.topOffset, 28.0);
    EXPECT_DOUBLE_EQ(s.extraHeight, 0.0);
    EXPECT_DOUBLE_EQ(s.referenceSize, 12.0);
    EXPECT_FALSE(s.sizeDiffers);
    EXPECT_DOUBLE_EQ(s.metrics.Field(1), 14.0);
    EXPECT_DOUBLE_EQ(s.metrics.Field(2), 9.0);
    EXPECT_DOUBLE_EQ(s.metrics.Field(3), 8.4);
    EXPECT_DOUBLE_EQ(s.metrics.Field(4), 12.0);
    EXPECT_DOUBLE_EQ(s.metrics.Field(10), 3.0);
}

TEST_F(DropCapSizing, ALargerDropStyleGrowsTheHeightByItsShare) {
    Style drop(24.0, 28.0), text(12.0, 14.0);
    const DropCapSize s = ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &drop, &text, false, false);
    // 36.4 grows by (24 / 12 - 1) x 36.4 to 72.8, reached at 104 points.
    EXPECT_DOUBLE_EQ(s.scale, 104.0 / 24.0);
    EXPECT_TRUE(s.sizeDiffers);
    EXPECT_DOUBLE_EQ(s.referenceSize, 12.0);
    EXPECT_DOUBLE_EQ(s.metrics.Field(1), 14.0);  // the text's lines
}

TEST_F(DropCapSizing, FitDescendersKeepsTheInkWithinTheTextsDescent) {
    Style text(12.0, 14.0);
    DropCapShape q = ThreeLines(kDropCapFitDescenders);
    q.inkTop = -8.4;
    q.inkRight = 9.0;
    q.inkBottom = 0.2 * 12.0;  // Q's tail: 0.2 per point below the baseline
    const DropCapSize s = ComputeDropCapSize(fSettings, q, CapHeight, &text, &text, false, false);
    const double size = (3.0 + 36.4) / (0.2 + 0.7);
    EXPECT_DOUBLE_EQ(s.scale, size / 12.0);
    EXPECT_DOUBLE_EQ(s.baselineOffset, 28.0 - (0.2 * size - 3.0));

    // Without the option, or with a degenerate ink box, the size stays 52.
    for (const DropCapShape& other : {ThreeLines(), [] {
             DropCapShape flat = ThreeLines(kDropCapFitDescenders);
             flat.inkBottom = 2.4;
             return flat;
         }()}) {
        EXPECT_DOUBLE_EQ(ComputeDropCapSize(fSettings, other, CapHeight, &text, &text, false, false).scale, 52.0 / 12.0);
    }
}

TEST_F(DropCapSizing, GridSpanRoundsTheLeadToWholeCells) {
    struct Row {
        double lead, span;
    };
    // 0.99 of a cell, not a whole one: a lead just past a multiple stays at it.
    for (const Row r : {Row{14.1, 14.0}, Row{14.2, 28.0}, Row{0.0, 14.0}, Row{27.9, 28.0}}) {
        Style text(12.0, r.lead);
        text.gridFacet.mode = 1;
        const DropCapSize s = ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &text, &text, false, false);
        EXPECT_DOUBLE_EQ(s.blockHeight, 3.0 * r.span) << r.lead;
        EXPECT_DOUBLE_EQ(s.scale, (2.0 * r.span + 8.4) / 0.7 / 12.0) << r.lead;
    }
    // A grid that keeps the style's leading does not round it.
    Style kept(12.0, 14.1);
    kept.gridFacet.mode = 1;
    kept.gridFacet.keepsLeading = true;
    EXPECT_DOUBLE_EQ(ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &kept, &kept, false, false).blockHeight,
                     3.0 * 14.1);
}

TEST_F(DropCapSizing, LineGridSpansWholeCells) {
    // A line grid of 3 cells of 5 points each: the drop cap fills its three spans.
    fSettings.fGridValue = 3;
    fSettings.fParcelMeasure = 5.0;
    Style text(12.0, 14.0);
    DropCapSize s = ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &text, &text, false, false);
    EXPECT_DOUBLE_EQ(s.blockHeight, 45.0);
    EXPECT_DOUBLE_EQ(s.baselineOffset, 30.0);
    EXPECT_DOUBLE_EQ(s.scale, 45.0 / 0.7 / 12.0);

    // With the Japanese text options the span is the cells' extent and the gaps between them.
    fSettings.fTextOption3 = 1;
    fSettings.fLineFactorHorizontal = 1.0;
    fSettings.fJapaneseOption8 = 4.0;
    fSettings.fJapaneseOption9 = 2.0;
    fSettings.fJapaneseOption10 = 0.5;
    s = ComputeDropCapSize(fSettings, ThreeLines(), CapHeight, &text, &text, false, false);
    const double gap = 2 * 0.5, span = 4.0 * 3 + gap;
    EXPECT_DOUBLE_EQ(s.baselineOffset, 2 * (gap + span));
    EXPECT_DOUBLE_EQ(s.scale, (2 * gap + 3 * span) / 0.7 / 12.0);
    EXPECT_DOUBLE_EQ(s.referenceSize, 14.0);
}

TEST_F(DropCapSizing, WithoutAHeightOrASizeTheDropCapKeepsItsSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto noHeight = [](TE::IDrawingStyle*, double, bool, double* above, double* below) { *above = *below = 0.0; };
    struct Row {
        const char* name;
        double size;
        bool hasHeight;
    };
    for (const Row r : {Row{"NoHeight", 12.0, false}, Row{"ZeroSize", 0.0, true}, Row{"NaNSize", nan, true}}) {
        Style text(r.size, 14.0);
        const DropCapShape shape = ThreeLines(kDropCapFitDescenders);
        const DropCapSize s = r.hasHeight
                                  ? ComputeDropCapSize(fSettings, shape, CapHeight, &text, &text, false, false)
                                  : ComputeDropCapSize(fSettings, shape, noHeight, &text, &text, false, false);
        EXPECT_EQ(s.scale, 1.0) << r.name;
        EXPECT_TRUE(std::isfinite(s.baselineOffset)) << r.name;
        EXPECT_TRUE(std::isfinite(s.blockHeight)) << r.name;
    }
}

TEST(DropCapRounding, RoundUpToWhole) {
    struct Row {
        double x, whole;
    };
    for (const Row r : {Row{2.3, 3.0}, Row{3.0, 3.0}, Row{1e-9, 1.0}, Row{0.0, 0.0}, Row{-1.5, -1.0}, Row{-2.0, -2.0}})
        EXPECT_EQ(RoundUpToWhole(r.x), r.whole) << r.x;
}

}  // namespace
