// Line prices worked out by hand: break penalties, demerits by alignment and composer kind, and
// the line-cost memo.

#include "LinePricingFixture.h"

#include "composer/LinePrice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tqtest::Candidate;
constexpr uint8_t kHyphen = BreakType::kHyphenationPoint;

class LinePrices : public tqtest::LinePricing {
protected:
    void SetUp() override {
        LinePricing::SetUp();
        composer.fHyphenWeight8 = 1.0;
        composer.fConsecutiveHyphenLimit = 2;
    }
};

TEST_F(LinePrices, AHyphenCostsByItsQualityAndTheHyphensAboveIt) {
    // A break of quality q costs ((100 - q)^3 / 500 + 10) units, plus 15 x 15 units for a
    // hyphen with none directly above it (a unit is a twelfth of the 12-point size here).
    const double unit = 12.0 * 0.0833333333333333;
    struct Case {
        uint8_t quality;
        double weights;
    };
    for (const Case& c : {Case{90, 12.0}, Case{50, 260.0}, Case{25, 853.75}}) {
        Build({{50, 5}, {30, 3, kHyphen, c.quality}, {20, 2, BreakType::kParagraphEnd}});
        uint8_t mark = 0;
        EXPECT_NEAR(composer.BreakPenalty(2, false, 0, 12.0, false, &mark), (c.weights + 225.0) * unit, 1e-9)
            << int(c.quality);
        EXPECT_EQ(mark, 0);
    }
}

TEST_F(LinePrices, AThirdHyphenInARowIsRejectedUnlessTheLineCannotEndElsewhere) {
    Build({{50, 5}, {30, 3, kHyphen, 50}, {20, 2, BreakType::kParagraphEnd}});
    table->Node(0).fHyphenHistory = 0b11;  // the two lines above end with hyphens
    uint8_t mark = 0;
    const double p = 260.0 * 12.0 * 0.0833333333333333;
    // Node 1 is a hyphen break too: the line (0, 2) holds only hyphen breaks.
    table->Node(1).fBreakType = kHyphen;
    table->Node(2).fBreakType = kHyphen;
    table->Node(2).fBreakQuality = 50;
    EXPECT_NEAR(composer.BreakPenalty(2, false, 0, 12.0, false, &mark), LinePrice::kUnavoidableHyphenLimit + p, 1e-6);
    EXPECT_EQ(mark, 1);
    table->Node(1).fBreakType = BreakType::kOrdinary;
    mark = 0;
    EXPECT_NEAR(composer.BreakPenalty(2, false, 0, 12.0, false, &mark), LinePrice::kRejected + p, 1e-3);
    EXPECT_EQ(mark, 1);
}

TEST_F(LinePrices, DemeritsByAlignment) {
    // Three words of 40 points with 10 points of space each, in a 150-point column.
    Build({{40, 5, 0, 0, 0, 10}, {40, 5, 0, 0, 0, 10}, {40, 5, 0, 0, 0, 10}, {80, 8, BreakType::kParagraphEnd}});
    composer.fJustificationRanges.Set(0.5, 0.2, 0.0, 0.0, 0.0, 0.0);
    uint32_t cls = 0;
    // Ragged, not the last line: 30 points short (more than a tenth of the measure) is loose.
    composer.fAlignment = composer.fLastLineAlignment = 0;
    EXPECT_NEAR(Demerits(0, 3, &cls), 30.0 * 30.0 + 10.0, 1e-9);
    EXPECT_EQ(cls, 2u);
    // Ragged and too long: (100 E)^2.
    EXPECT_NEAR(Demerits(0, 4, &cls), (100.0 * 50.0) * (100.0 * 50.0) + 10.0, 1e-3);
    EXPECT_EQ(cls, 5u);
    // Justified: 30 points of slack over 30 points of space stretching 15: very loose, 1.5 L.
    composer.fAlignment = 3;
    EXPECT_NEAR(Demerits(0, 3, &cls), 45.0 * 45.0 + 10.0, 1e-9);
    EXPECT_EQ(cls, 1u);
    // A line that starts after a right-indent tab costs 10000 more.
    table->Node(1).fBreakType = BreakType::kRightIndentTab;
    const double afterTab = Demerits(1, 3, &cls);
    table->Node(1).fBreakType = BreakType::kOrdinary;
    EXPECT_NEAR(afterTab - Demerits(1, 3), LinePrice::kAfterRightIndentTab, 1e-6);
}

TEST_F(LinePrices, AJustifiedLineIsOverfullOnlyBeyondWhatItsSpacesCanShrink) {
    // Three words of 50 with 10 points of space each in a 145-point column: 5 points too long.
    Build({{50, 5, 0, 0, 0, 10}, {50, 5, 0, 0, 0, 10}, {50, 5, 0, 0, 0, 10}, {10, 1, BreakType::kParagraphEnd}}, 145.0);
    composer.fAlignment = composer.fLastLineAlignment = 3;
    uint32_t cls = 0;
    // 30 points of space shrinking by 0.2 absorb 6: tight (5 is above 0.15 x 30), not overfull.
    composer.fJustificationRanges.Set(0.5, 0.2, 0.0, 0.0, 0.0, 0.0);
    Demerits(0, 3, &cls);
    EXPECT_EQ(cls, 4u);
    // Shrinking by 0.1 absorbs 3: overfull.
    composer.fJustificationRanges.Set(0.5, 0.1, 0.0, 0.0, 0.0, 0.0);
    Demerits(0, 3, &cls);
    EXPECT_EQ(cls, 5u);
}

TEST_F(LinePrices, AJustifiedLineWithAFlushSpaceCostsItsBreakAlone) {
    Build({{40, 5, 0, 0, BreakFlag::kFlushSpace, 10}, {40, 5}, {0, 1, BreakType::kParagraphEnd}});
    composer.fAlignment = composer.fLastLineAlignment = 3;
    uint32_t cls = 0;
    EXPECT_DOUBLE_EQ(Demerits(0, 2, &cls), 10.0);
    EXPECT_EQ(cls, 3u);
}

TEST_F(LinePrices, AJapaneseLineWithoutSpacesAndAKinsokuObjectionStaysFinite) {
    composer.fComposerKind = 1;
    Build({{75, 5}, {75.02, 5, 0, 0, BreakFlag::kKinsoku}, {10, 1, BreakType::kParagraphEnd}});
    composer.fAlignment = composer.fLastLineAlignment = 3;
    uint32_t cls = 0;
    const double d = Demerits(0, 2, &cls);  // 0.02 too long, no space at all
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_EQ(cls, 4u);
}

TEST_F(LinePrices, TheMemoAnswersAgainWithoutFittingAgain) {
    Build({{50, 5}, {50, 5}, {30, 2, kHyphen, 40}, {20, 3, BreakType::kParagraphEnd}});
    composer.fHyphenMaxEdge = 3;
    int priced = 0;
    composer.fOnLinePriced = [&](int32_t, int32_t) { ++priced; };
    uint32_t a = 0, b = 0;
    const double first = composer.LineCost(0, 2, &a, nullptr);
    LineRecord* record = table->Node(2).fLineRecord;
    EXPECT_EQ(composer.LineCost(0, 2, &b, nullptr), first);
    EXPECT_EQ(a, b);
    EXPECT_EQ(priced, 1);
    EXPECT_EQ(table->Node(2).fLineRecord, record);
    // Another target empties the memo.
    composer.LineCost(1, 4, nullptr, nullptr);
    composer.LineCost(0, 2, nullptr, nullptr);
    EXPECT_EQ(priced, 3);
    // The hyphen at node 3 lies two characters after node 2 (fewer than 3): the line is
    // rejected, the rejection is not remembered, and the line gets its record all the same.
    uint32_t untouched = 77;
    EXPECT_EQ(composer.LineCost(2, 3, &untouched, nullptr), LinePrice::kRejected);
    EXPECT_EQ(untouched, 77u);
    EXPECT_NE(table->Node(3).fLineRecord, nullptr);
    EXPECT_EQ(composer.LineCost(2, 3, nullptr, nullptr), LinePrice::kRejected);
    EXPECT_EQ(priced, 5);
    // From node 1 the hyphen lies seven characters on.
    EXPECT_LT(composer.LineCost(1, 3, nullptr, nullptr), LinePrice::kRejected);
    composer.fOnLinePriced = nullptr;
}

}  // namespace
