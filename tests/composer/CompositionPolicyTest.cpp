// The two policies on hand-made candidates: total fit against an exhaustive search of every
// break sequence, and the greedy policy's one line per compose.

#include "LinePricingFixture.h"

#include "composer/LinePrice.h"
#include "composer/ParagraphComposition.h"
#include "composer/SinglelineComposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace {

using tqtest::Candidate;

class Policies : public tqtest::LinePricing {
protected:
    // Ragged text: the price of a line depends on its two end nodes alone.
    void Ragged() {
        composer.fAlignment = composer.fLastLineAlignment = 0;
        composer.fParagraphEndRule = 0;
        composer.fJustificationRanges.Set(0.33, 0.2, 0.0, 0.0, 0.0, 0.0);
    }
    // Runs the total fit over the table as the driver does; the lines each node's search priced.
    std::set<std::pair<int32_t, int32_t>> TotalFit() {
        std::set<std::pair<int32_t, int32_t>> priced;
        composer.fOnLinePriced = [&](int32_t from, int32_t to) { priced.insert({from, to}); };
        ComposeByTotalFit();
        composer.fOnLinePriced = nullptr;
        return priced;
    }
    std::vector<int32_t> PathTo(int32_t last) {
        std::vector<int32_t> path;
        for (int32_t at = last; at > 0; at = table->Node(at).fLink) path.insert(path.begin(), at);
        return path;
    }
};

// Random paragraphs of a dozen candidates in a column of 150 points: words of 5 to 70 points.
std::vector<Candidate> RandomParagraph(std::mt19937& random, int count) {
    std::uniform_real_distribution<double> word(5.0, 70.0);
    std::vector<Candidate> candidates;
    for (int i = 0; i < count; ++i) {
        const double w = std::round(word(random));
        candidates.push_back({w, 5, i + 1 == count ? BreakType::kParagraphEnd : BreakType::kOrdinary, 0, 0, 4.0});
    }
    return candidates;
}

// For the standard composer and for the Japanese one (whose breaks may carry kinsoku objections).
TEST_F(Policies, TotalFitNeverBeatsTheExhaustiveMinimumAndMeetsItWhereItsSearchSawTheOptimum) {
    for (uint32_t kind : {0u, 1u}) {
        SCOPED_TRACE(kind);
        composer.fComposerKind = kind;
        std::mt19937 random(20261226);
        int exact = 0, heuristic = 0;
        for (int round = 0; round < 150; ++round) {
            std::vector<Candidate> paragraph = RandomParagraph(random, 12);
            if (kind == 1)
                for (Candidate& c : paragraph)
                    if (random() % 4 == 0) c.flags |= BreakFlag::kKinsoku;
            Build(paragraph);
            Ragged();
            const int32_t last = table->NodeCount() - 1;
            // Every line's price, and the cheapest sequence of lines to every node.
            std::vector<std::vector<double>> d(static_cast<std::size_t>(last + 1), std::vector<double>(static_cast<std::size_t>(last + 1)));
            for (int32_t i = 0; i < last; ++i)
                for (int32_t j = i + 1; j <= last; ++j) d[i][j] = Demerits(i, j);
            double best = LinePrice::kImpossible;
            std::vector<int32_t> bestPath;
            for (uint32_t mask = 0; mask < (1u << (last - 1)); ++mask) {
                std::vector<int32_t> path;
                for (int32_t k = 1; k < last; ++k)
                    if (mask & (1u << (k - 1))) path.push_back(k);
                path.push_back(last);
                double cost = 0.0;
                int32_t from = 0;
                for (int32_t to : path) {
                    cost += d[from][to];
                    from = to;
                }
                if (cost < best) {
                    best = cost;
                    bestPath = path;
                }
            }

            const auto priced = TotalFit();
            const double total = table->Node(last).fCost;
            EXPECT_GE(total, best * (1.0 - 1e-12)) << "round " << round;
            // The cost at the last node is the sum of its path's lines, each priced after the one
            // before it.
            double sum = 0.0;
            int32_t from = 0;
            const std::vector<int32_t> path = PathTo(last);
            for (int32_t to : path) {
                sum += d[from][to];
                from = to;
            }
            EXPECT_NEAR(total, sum, 1e-9 * std::max(1.0, sum)) << "round " << round;

            bool sawOptimum = true;
            from = 0;
            for (int32_t to : bestPath) {
                sawOptimum = sawOptimum && priced.count({from, to}) > 0;
                from = to;
            }
            if (sawOptimum) {
                ++exact;
                EXPECT_NEAR(total, best, 1e-9 * std::max(1.0, best)) << "round " << round;
            } else {
                ++heuristic;
            }
        }
        // Most paragraphs are exact; the window's cut-offs account for the rest.
        EXPECT_GT(exact, 100);
    }
    for (auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(Policies, ALineInNoParcelWiderThanItsSegmentIsWidened) {
    // The shortest line of 200 points does not fit the 150 of the column's segment: outside a
    // parcel the line gets twice its width (at least 360), and so is never overfull.
    Build({{200, 10}, {40, 5, BreakType::kParagraphEnd}}, 150.0);
    Ragged();
    TotalFit();
    EXPECT_EQ(table->Node(1).fLink, 0);
    ASSERT_NE(table->Node(1).fLineRecord, nullptr);
    ASSERT_EQ(table->Node(1).fLineRecord->fSegmentCount, 1);
    EXPECT_DOUBLE_EQ(table->Node(1).fLineRecord->Segments()[0].width, 400.0);
    EXPECT_LT(table->Node(1).fFitnessClass, 5);
    EXPECT_TRUE(std::isfinite(table->Node(2).fCost));
}

TEST_F(Policies, AnIndentToHereCharacterHandsItsPositionToTheLinesAfterIt) {
    // Lines of three words of 50 in a 150-point column; the indent-to-here character (after 10
    // points of the second line) makes the lines after it start there.
    Build({{50, 5}, {50, 5}, {50, 5}, {10, 1, BreakType::kIndentToHere}, {40, 5}, {40, 5}, {40, 5}, {40, 5},
           {40, 5, BreakType::kParagraphEnd}});
    Ragged();
    composer.fLeftIndent = 6.0;
    TotalFit();
    const LineRecord* here = table->Node(4).fLineRecord;
    ASSERT_NE(here, nullptr);
    // The composition restarts at the cheapest end of the first line (node 3, three words), and
    // the position handed on is the text from there to the character plus the left indent.
    EXPECT_EQ(table->FindRestartNode(4), 3);
    EXPECT_DOUBLE_EQ(here->fNextIndentToHere, 10.0 + 6.0);
    // The paragraph still ends at its last node, through finite costs.
    EXPECT_TRUE(std::isfinite(table->Node(9).fCost));
    EXPECT_LT(table->Node(9).fCost, LinePrice::kRejected);
}

TEST_F(Policies, AnIndentToHereCharacterOnTheFirstLineHandsOnItsPositionFromTheParagraphStart) {
    // A numbered item: "1." and the character, then text that wraps to the position after them.
    Build({{50, 5}, {10, 1, BreakType::kIndentToHere}, {40, 5}, {40, 5}, {40, 5}, {40, 5},
           {40, 5, BreakType::kParagraphEnd}});
    Ragged();
    composer.fLeftIndent = 6.0;
    composer.fFirstLineIndent = 3.0;
    TotalFit();
    EXPECT_EQ(table->FindRestartNode(2), 0);
    const LineRecord* here = table->Node(2).fLineRecord;
    ASSERT_NE(here, nullptr);
    EXPECT_DOUBLE_EQ(here->fNextIndentToHere, 60.0 + 6.0 + 3.0);
    EXPECT_LT(table->Node(7).fCost, LinePrice::kRejected);
}

TEST_F(Policies, TheGreedyPolicySetsOneLineAndStops) {
    Build({{60, 5}, {60, 5}, {60, 5}, {60, 5}, {20, 2, BreakType::kParagraphEnd}}, 150.0);
    Ragged();
    SinglelineComposition policy;
    int32_t index = 1;
    policy.Begin(&composer, &index, true);
    int32_t i = 1;
    bool more = true;
    for (; more && i < table->NodeCount(); ++i) {
        int32_t at = i;
        more = policy.AddBreak(&composer, &at);
        i = at;
    }
    // Two words fit, the third does not: the line ends after two words and the loop ends.
    EXPECT_FALSE(more);
    EXPECT_EQ(i - 1, 2);
    EXPECT_EQ(table->Node(2).fLink, 0);
    ASSERT_NE(table->Node(2).fLineRecord, nullptr);
    EXPECT_TRUE(policy.HasPendingLine());  // the node just placed, no across-parcel rule
}

TEST_F(Policies, TheGreedyPolicyStopsAtTheOffsetLimit) {
    Build({{10, 5}, {10, 32615}, {10, 5}, {10, 5, BreakType::kParagraphEnd}}, 1000.0);
    Ragged();
    SinglelineComposition policy;
    int32_t index = 1;
    policy.Begin(&composer, &index, true);
    int32_t at = 1;
    EXPECT_TRUE(policy.AddBreak(&composer, &at));
    at = 2;
    EXPECT_FALSE(policy.AddBreak(&composer, &at));  // offset 32620
}

}  // namespace
