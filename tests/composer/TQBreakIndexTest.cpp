/*
 * Checks an index of break counts over text positions. Records are appended in ascending position
 * with running totals, so a count over a range is the difference of two totals, and the record
 * index found for the start is handed back. Value records and expansion records live beside the
 * counts and are looked up by position. Ranges leave out their start and include their end.
 */
#include "composer/TQBreakIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Counters not listed get an increment of 0. The list must not be longer than kCounters, since it
// is copied without a check.
void Append(TQBreakIndex& index, uint32_t position, std::initializer_list<uint16_t> increments) {
    uint16_t inc[TQBreakIndex::kCounters] = {};
    int i = 0;
    for (uint16_t v : increments) inc[i++] = v;
    index.AppendCounts(position, inc);
}

}  // namespace

TEST(TQBreakIndex, CountsAreRunningTotalsReadByKind) {
    TQBreakIndex index;
    // Increments that are all 0 leave no record, which is also why position 2 can still follow
    // position 3 here.
    Append(index, 3, {0, 0, 0, 0, 0, 0});  // nothing stored
    EXPECT_TRUE(index.CountRecords().empty());
    Append(index, 2, {1, 0, 0, 0, 0, 0});
    Append(index, 4, {0, 1, 0, 0, 0, 0});
    Append(index, 7, {1, 1, 1, 0, 0, 1});

    int32_t out = 99;
    // The totals of counter 0 at positions 2, 4 and 7 are 1, 1 and 2. Nothing lies at or below 0,
    // so the index is -1 and the count is 2 - 0; from 2 it is 2 - 1.
    EXPECT_EQ(index.CountBetween(0, 7, &out, 1), 2);  // counter 0
    EXPECT_EQ(out, -1);
    EXPECT_EQ(index.CountBetween(2, 7, &out, 1), 1);  // position 2 itself is not counted
    EXPECT_EQ(out, 0);
    EXPECT_EQ(index.CountBetween(1, 6, nullptr, 0), 1);  // counter 1
    EXPECT_EQ(index.CountBetween(0, 7, nullptr, 3), 1);  // counter 2
    EXPECT_EQ(index.CountBetween(0, 7, nullptr, 5), 1);
    EXPECT_EQ(index.CountBetween(0, 7, nullptr, 6), 0);
    EXPECT_EQ(index.CountBetween(4, 4, &out, 1), 0);
    EXPECT_EQ(index.CountBetween(5, 4, &out, 1), 0);
    // A reversed range gives -1 too, although the record at position 4 lies below 5.
    EXPECT_EQ(out, -1);
    // Nothing at or below `to`: no record index below 0 is ever searched.
    EXPECT_EQ(index.CountBetween(-5, 1, &out, 1), 0);
    EXPECT_EQ(out, -1);
}

TEST(TQBreakIndex, CountersWrap) {
    TQBreakIndex index;
    for (uint32_t p = 0; p < 65537; ++p) Append(index, p, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(index.CountRecords().back().counters[0], 1);
    // The totals are 16 bits wide: position 65530 holds 65531 and position 65536 holds 1 after the
    // wrap. Their difference modulo 65536 is still 6.
    EXPECT_EQ(index.CountBetween(65530, 65536, nullptr, 1), 6);
}

TEST(TQBreakIndex, ScanAndBinarySearchAgree) {
    // The fixed seed makes every run use the same positions, so a failure can be repeated.
    std::mt19937 random(7);
    for (int records : {20, 21, 40}) {
        TQBreakIndex index;
        std::vector<int> positions;
        std::vector<int> counted;
        int p = 0;
        for (int i = 0; i < records; ++i) {
            p += 1 + static_cast<int>(random() % 3);
            uint16_t c = static_cast<uint16_t>(random() % 2);
            // Counter 0 always goes up by 1 so that a record is stored even when c is 0; positions
            // and records then stay in step.
            Append(index, static_cast<uint32_t>(p), {static_cast<uint16_t>(1), c, 0, 0, 0, 0});
            positions.push_back(p);
            counted.push_back(c);
        }
        // Starting at -1 and ending one past the last position also covers bounds that lie outside
        // all records.
        for (int from = -1; from <= p + 1; ++from) {
            for (int to = from; to <= p + 1; ++to) {
                int expected = 0;
                for (std::size_t i = 0; i < positions.size(); ++i) {
                    if (positions[i] > from && positions[i] <= to) expected += counted[i];
                }
                ASSERT_EQ(index.CountBetween(from, to, nullptr, 0), expected)
                    << records << " records, (" << from << ", " << to << "]";
            }
        }
    }
}

TEST(TQBreakIndex, NextChangeFollowsCounterOne) {
    TQBreakIndex index;
    Append(index, 1, {1, 0, 0, 0, 0, 0});
    Append(index, 3, {0, 1, 0, 0, 0, 0});
    Append(index, 5, {1, 0, 0, 0, 0, 0});
    Append(index, 8, {0, 1, 0, 0, 0, 0});
    int32_t i = -1;
    // Counter 1 reads 0, 1, 1, 2 over the four records. The search starts after index i, and i
    // moves to the record found, so calls can be chained.
    EXPECT_EQ(index.NextChange(&i, 1), 3);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(index.NextChange(&i, 1), 8);  // record 2 keeps record 1's counter 1
    EXPECT_EQ(i, 3);
    int32_t twice = -1;
    // Both record 1 and record 2 differ from the starting total 0, so the second one is at
    // position 5, although the counter did not change there.
    EXPECT_EQ(index.NextChange(&twice, 2), 5);  // the n-th record that differs from the base
    EXPECT_EQ(twice, 2);
    int32_t j = -1;
    EXPECT_EQ(index.NextChange(&j, 0), -1);
    EXPECT_EQ(index.NextChange(nullptr, 1), -1);
    int32_t k = 3;
    EXPECT_EQ(index.NextChange(&k, 1), -1);
}

TEST(TQBreakIndex, ValueRecords) {
    TQBreakIndex index;
    index.SetValue(5, {1, 0.0});
    index.SetValue(2, {2, 3.5});
    // Setting position 5 again replaces its record instead of adding one, so two remain.
    index.SetValue(5, {3, 0.0});
    ASSERT_EQ(index.Values().size(), 2u);
    EXPECT_EQ(index.ValueAt(5)->word, 3u);
    EXPECT_EQ(index.ValueAt(4), nullptr);

    EXPECT_FALSE(index.HasValueInRange(5, 5));
    EXPECT_TRUE(index.HasValueInRange(4, 5));
    bool zero = false;
    // The flag means that no value in the range differs from 0. It is true for the 0.0 at 5, false
    // once the 3.5 at 2 is included, true for an empty range and false for NaN.
    EXPECT_TRUE(index.HasValueInRange(4, 9, &zero));
    EXPECT_TRUE(zero);
    EXPECT_TRUE(index.HasValueInRange(0, 9, &zero));
    EXPECT_FALSE(zero);
    zero = false;
    EXPECT_FALSE(index.HasValueInRange(5, 9, &zero));
    EXPECT_TRUE(zero);
    index.SetValue(7, {0, NAN});
    EXPECT_TRUE(index.HasValueInRange(5, 9, &zero));
    EXPECT_FALSE(zero);
}

TEST(TQBreakIndex, ExpansionRecords) {
    TQBreakIndex index;
    index.InsertExpansion(4, 2, 1);
    index.InsertExpansion(5, 3, 0);
    index.InsertExpansion(4, 2, 7);  // goes first among position 4
    EXPECT_EQ(index.ExpansionFlagAt(4), 7);
    EXPECT_EQ(index.ExpansionFlagAt(6), 0);

    TQBreakIndex nested;
    nested.InsertExpansion(4, 2, 0);
    nested.InsertExpansion(5, 3, 0);
    // The unit at 5 lies inside the two units from 4 and itself stands for 3, so the total is 2 +
    // 3 - 1 = 4. In the next case position 6 lies outside, so it stays 2.
    EXPECT_EQ(nested.ExpandedCountAt(4), 4);
    TQBreakIndex apart;
    apart.InsertExpansion(4, 2, 0);
    apart.InsertExpansion(6, 3, 0);
    EXPECT_EQ(apart.ExpandedCountAt(4), 2);
    EXPECT_EQ(apart.ExpandedCountAt(5), 0);
    EXPECT_EQ(apart.ExtraUnitsUpTo(3), 0);
    EXPECT_EQ(apart.ExtraUnitsUpTo(4), 1);
    // Each record adds its length less one: (2 - 1) + (3 - 1) = 3.
    EXPECT_EQ(apart.ExtraUnitsUpTo(9), 3);

    apart.Clear();
    EXPECT_TRUE(apart.Expansions().empty());
}
