// The priority lists of the aki engine and the distribution of a line's free space over them.
#include "japanese/AkiInformation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUnlimited = 0x1p1023;

AkiInformation Table(std::initializer_list<AkiPriorityEntry> expansion, std::initializer_list<AkiPriorityEntry> compression,
                     std::initializer_list<AkiPriorityEntry> secondary) {
    AkiInformation info;
    for (const auto& e : expansion) info.Expansion().Add(e.priority, e.amount);
    for (const auto& e : compression) info.Compression().Add(e.priority, e.amount);
    for (const auto& e : secondary) info.SecondaryCompression().Add(e.priority, e.amount);
    return info;
}

}  // namespace

TEST(AkiPriorityList, AddsInPriorityOrderRemapsAndDropsNothingness) {
    AkiPriorityList list;
    list.Add(12, 10.0);
    list.Add(3, 1.0);
    list.Add(0, 2.0);   // below 1: filed under 11
    list.Add(-1, 4.0);  // the hanging character keeps -1
    list.Add(3, 0.5);
    list.Add(5, 0.0);
    list.Add(5, -1.0);
    list.Add(5, NAN);
    ASSERT_EQ(list.Entries().size(), 4u);
    const int16_t priorities[] = {-1, 3, 11, 12};
    const double amounts[] = {4.0, 1.5, 2.0, 10.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Entries()[i].priority, priorities[i]);
        EXPECT_DOUBLE_EQ(list.Entries()[i].amount, amounts[i]);
    }
    AkiPriorityList other;
    other.Add(4, 1.0);
    other.Add(12, 1.0);
    list.Merge(other);
    ASSERT_EQ(list.Entries().size(), 5u);
    EXPECT_EQ(list.Entries()[2].priority, 4);
    EXPECT_DOUBLE_EQ(list.Entries()[4].amount, 11.0);
}

// The distribution cases: free space, expansion, compression, secondary entries and alignment.
TEST(AkiInformation, DistributesByPriority) {
    {  // 0.0004 counts as no free space: every ratio 0, expansion emptied.
        AkiInformation info = Table({{5, 2.0}}, {{3, 1.0}, {12, 5.0}}, {{2, 1.0}});
        EXPECT_EQ(info.Distribute(0.0004, 3, nullptr), 0);
        EXPECT_TRUE(info.ListAt(AkiInformation::kExpansion).IsEmpty());
        EXPECT_EQ(info.GetCompression(3), 0.0);
        EXPECT_EQ(info.GetCompression(12), 0.0);
        EXPECT_EQ(info.GetSecondaryCompression(2), 0.0);
    }
    {  // 3 points short: {5: 2, 12: 10} -> ratios 1 and 0.1, grade 3.
        AkiInformation info = Table({{5, 2.0}, {12, 10.0}}, {{3, 1.0}}, {});
        EXPECT_EQ(info.Distribute(3.0, 3, nullptr), 3);
        EXPECT_DOUBLE_EQ(info.GetExpansion(5), 1.0);
        EXPECT_DOUBLE_EQ(info.GetExpansion(12), 0.1);
        EXPECT_TRUE(info.ListAt(AkiInformation::kCompression).IsEmpty());
    }
    {  // 1 point short with room before the last priority: grade 0.
        AkiInformation info = Table({{5, 2.0}, {12, 10.0}}, {}, {});
        EXPECT_EQ(info.Distribute(1.0, 3, nullptr), 0);
        EXPECT_DOUBLE_EQ(info.GetExpansion(5), 0.5);
        EXPECT_DOUBLE_EQ(info.GetExpansion(12), 0.0);
    }
    {  // 3 points long: the secondary {3: 5} waits while priority 3 is untaken, then the last
       // priority takes the rest beyond the limit.
        AkiInformation info = Table({{5, 1.0}}, {{3, 1.0}, {12, 20.0}}, {{3, 5.0}});
        double shift = 0.0;
        EXPECT_EQ(info.Distribute(-3.0, 3, &shift), 4);
        EXPECT_DOUBLE_EQ(info.GetSecondaryCompression(3), 0.0);
        EXPECT_DOUBLE_EQ(info.GetCompression(3), 1.0);
        EXPECT_DOUBLE_EQ(info.GetCompression(12), 0.1);
        EXPECT_TRUE(info.ListAt(AkiInformation::kExpansion).IsEmpty());
        EXPECT_EQ(shift, 0.0);
    }
    {  // Only priority 12 and the secondary {3: 5}, end-aligned: taken whole, 2 to the start.
        AkiInformation info = Table({}, {{12, 20.0}}, {{3, 5.0}});
        double shift = 0.0;
        EXPECT_EQ(info.Distribute(-3.0, 2, &shift), 0);
        EXPECT_DOUBLE_EQ(info.GetSecondaryCompression(3), 1.0);
        EXPECT_DOUBLE_EQ(info.GetCompression(12), 0.0);
        EXPECT_DOUBLE_EQ(shift, 2.0);
    }
    {  // Centred: half the surplus; justified: the surplus stretches the line.
        AkiInformation centred = Table({}, {{12, 20.0}}, {{3, 5.0}});
        double shift = 0.0;
        centred.Distribute(-3.0, 1, &shift);
        EXPECT_DOUBLE_EQ(shift, 1.0);
        AkiInformation justified = Table({{5, 4.0}, {12, 10.0}}, {{12, 20.0}}, {{3, 5.0}});
        shift = 0.0;
        EXPECT_EQ(justified.Distribute(-3.0, 3, &shift), 0);
        EXPECT_DOUBLE_EQ(justified.GetExpansion(5), 0.5);
        EXPECT_EQ(shift, 0.0);
    }
    {  // Shrinking within the last priority's reach by less than the overflow limit: grade 0.
        AkiInformation info = Table({}, {{12, 20.0}}, {});
        EXPECT_EQ(info.Distribute(-0.005, 3, nullptr), 0);
        EXPECT_DOUBLE_EQ(info.GetCompression(12), 0.005 / 20.0);
    }
    {  // Nothing to take: grade 0.
        AkiInformation info;
        EXPECT_EQ(info.Distribute(-2.0, 3, nullptr), 0);
        EXPECT_EQ(info.Distribute(2.0, 3, nullptr), 0);
    }
}

// A table priority 0 and the flush space share priority 11; any number of unlimited stretches
// stays finite and each takes an equal share.
TEST(AkiInformation, UnlimitedStretchesShareTheSpace) {
    AkiInformation a, b;
    a.Expansion().Add(0, 1.0);
    a.Expansion().Add(0, kUnlimited);
    b.Expansion().Add(11, kUnlimited);
    b.Expansion().Add(0, kUnlimited);
    ASSERT_EQ(a.ListAt(AkiInformation::kExpansion).Entries().size(), 1u);
    EXPECT_EQ(a.ListAt(AkiInformation::kExpansion).Entries()[0].priority, 11);
    AkiInformation merged;
    merged.Merge(a);
    merged.Merge(b);
    EXPECT_TRUE(std::isfinite(merged.GetExpansion(11)));
    EXPECT_EQ(merged.Distribute(30.0, 3, nullptr), 3);  // the flush spaces are the last priority
    const double ratio = merged.GetExpansion(11);
    ASSERT_TRUE(std::isfinite(ratio));
    ASSERT_GT(ratio, 0.0);
    // Each flush space's stretch at the ratio is a third of the space; a's table holds one, b's two.
    EXPECT_NEAR(ratio * kUnlimited, 10.0, 1e-9);
    EXPECT_NEAR(a.Share(AkiInformation::kExpansion, 11, ratio), 10.0, 1e-9);
    EXPECT_NEAR(b.Share(AkiInformation::kExpansion, 11, ratio), 20.0, 1e-9);
}
