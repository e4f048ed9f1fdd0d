// Normalising a position in a vector of text runs.
#include "TextRunPosition.h"

#include "node/TextRun.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextRunPosition, NormalizeMovesToTheRunThatHoldsTheOffset) {
    auto runs = [](std::vector<int32_t> counts) {
        std::vector<TextRun> v(counts.size());
        for (size_t i = 0; i < counts.size(); ++i) v[i].fCharCount = counts[i];
        return v;
    };
    const struct {
        std::vector<int32_t> counts;
        int32_t index, offset, expectedIndex, expectedOffset;
    } rows[] = {
        {{3, 4, 5}, 0, 2, 0, 2},    // already normal
        {{3, 4, 5}, 0, 3, 1, 0},
        {{3, 4, 5}, 0, 8, 2, 1},
        {{3, 4, 5}, 2, 5, 3, 0},    // the last run's count: the end of the vector
        {{3, 4, 5}, 0, 40, 3, 28},  // past every run
        {{3, 0, 0, 5}, 0, 3, 3, 0}, // empty runs are stepped over
        {{3, 4, 5}, 0, -1, 0, -1},  // before the first run: unchanged
        {{3, 4, 5}, 2, -1, 1, 3},
        {{3, 0, 5}, 2, -1, 0, 2},   // further back when run 1 is empty
        {{3, 4, 5}, 2, -9, 0, -2},
        {{}, 0, 2, 0, 2},
    };
    for (const auto& row : rows) {
        std::vector<TextRun> v = runs(row.counts);
        TextRunPosition p{&v, row.index, row.offset};
        TextRunPosition::Normalize(p);
        EXPECT_EQ(p.runIndex, row.expectedIndex) << row.index << " " << row.offset;
        EXPECT_EQ(p.offset, row.expectedOffset) << row.index << " " << row.offset;
    }
    TextRunPosition none{nullptr, 1, 7};
    TextRunPosition::Normalize(none);
    EXPECT_EQ(none.runIndex, 1);
    EXPECT_EQ(none.offset, 7);
}
