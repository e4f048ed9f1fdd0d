// The Japanese composer's line demerits worked out by hand: a slightly long line ending at a break
// the kinsoku rules object to, priced in each kinsoku mode; and the host's fitness-change demerits,
// which the Japanese demerits never ask.

#include "LinePricingFixture.h"

#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tqtest::Candidate;

// A paragraph style whose mojikumi facet answers a kinsoku mode, and whose justification facet
// counts the fitness-change demerits it is asked for.
struct ModeFacet : tqfake::MojikumiStyle {
    uint32_t mode = 0;
    uint32_t GetMojikumiMode() override { return mode; }
};
struct CountingJustification : tqfake::JustificationStyle {
    int fitnessAsked = 0;
    double GetPairValue(uint32_t, uint32_t, double) override {
        ++fitnessAsked;
        return 7.0;
    }
};
struct ParagraphStyle : tqfake::DrawingStyle {
    ModeFacet modeFacet;
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &modeFacet; }
};

class JapaneseDemerits : public tqtest::LinePricing {
protected:
    void SetUp() override {
        LinePricing::SetUp();
        composer.fComposerKind = 1;
        composer.fParagraphStyle = &style;
        composer.fJustificationStyle = &justification;
    }
    ParagraphStyle style;
    CountingJustification justification;
};

// Two words of 75 in a 150-point column, the second 0.02 too long and holding 2 points of space;
// its end a break with a kinsoku objection (0x200) or not. With E = 0.02 and S = 2, each mode
// prices the line as the demerits say: d = 10 for the break, plus 5 E / S for the objection
// (never in mode 3); E scaled by 0.1 (mode 0 with the objection, 25 without), 25 (mode 2), taken
// whole (mode 3), or dropped when the last character could hang (mode 1, ragged lines only).
TEST_F(JapaneseDemerits, ASlightlyLongLineInEachKinsokuMode) {
    constexpr double E = 0.02, S = 2.0, ratio = 5.0 * E / S;
    struct Case {
        uint32_t mode;
        bool objection;
        uint32_t alignment;
        double expected;
    };
    const Case cases[] = {
        {0, true, 3, (0.1 * E) * (0.1 * E) + 10.0 + ratio},
        {0, false, 3, (25.0 * E) * (25.0 * E) + 10.0},
        {1, true, 3, E * E + 10.0 + ratio},  // justified: E stays
        {1, true, 0, 10.0 + ratio},          // ragged: the hang takes it
        {1, false, 0, (25.0 * E) * (25.0 * E) + 10.0},
        {2, true, 3, (25.0 * E) * (25.0 * E) + 10.0 + ratio},
        {3, true, 3, E * E + 10.0},
        {3, false, 3, E * E + 10.0},
    };
    for (const Case& c : cases) {
        Build({{75, 5, 0, 0, 0, 2.0}, {75.02, 5, 0, 0, c.objection ? BreakFlag::kKinsoku : 0u},
               {10, 1, BreakType::kParagraphEnd}});
        style.modeFacet.mode = c.mode;
        composer.fAlignment = composer.fLastLineAlignment = c.alignment;
        uint32_t cls = 0;
        EXPECT_NEAR(Demerits(0, 2, &cls), c.expected, 1e-9) << c.mode << " " << c.objection << " " << c.alignment;
        EXPECT_EQ(cls, 4u) << c.mode;
    }
    // Too long by more than the space can give (and 0.0488 more): overfull, 700 (E - S).
    Build({{75, 5, 0, 0, 0, 2.0}, {78, 5, 0, 0, BreakFlag::kKinsoku}, {10, 1, BreakType::kParagraphEnd}});
    uint32_t cls = 0;
    EXPECT_NEAR(Demerits(0, 2, &cls), (700.0 * (3.0 - 2.0)) * (700.0 * (3.0 - 2.0)) + 10.0, 1e-6);
    EXPECT_EQ(cls, 5u);
    EXPECT_TRUE(TakeAssertions().empty());
}

// A justified paragraph composed by total fit: the standard demerits ask the host for the change
// of fitness class between lines, the Japanese ones never do.
TEST_F(JapaneseDemerits, TheFitnessChangeIsNeverAsked) {
    std::vector<Candidate> words;
    for (int i = 0; i < 12; ++i) words.push_back({i % 3 == 0 ? 62.0 : 38.0, 4, 0, 0, 0, 4.0});
    words.push_back({20.0, 2, BreakType::kParagraphEnd});
    for (uint32_t kind : {0u, 1u}) {
        composer.fComposerKind = kind;
        composer.fAlignment = composer.fLastLineAlignment = 3;
        composer.fJustificationRanges.Set(0.33, 0.2, 0.0, 0.0, 0.0, 0.0);
        justification.fitnessAsked = 0;
        Build(words);
        ComposeByTotalFit();
        EXPECT_TRUE(std::isfinite(table->Node(table->NodeCount() - 1).fCost)) << kind;
        if (kind == 0) EXPECT_GT(justification.fitnessAsked, 0);
        else EXPECT_EQ(justification.fitnessAsked, 0);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
