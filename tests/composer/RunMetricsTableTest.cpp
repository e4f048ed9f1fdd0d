/*
 * Checks the run-length table that keeps line metrics and a value per character index, and the
 * metrics record stored in it. Set either extends or appends the last run or rewrites a single
 * index, splitting and joining runs as needed; metrics and values form separate run lists. The
 * shift and truncate calls keep both lists in step with text edits, and the range queries merge
 * the runs they touch. Most table tests compare the runs written out as text, so a missed join
 * shows as two neighbours with the same number.
 */
#include "composer/RunMetrics.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Only the leading differs between such records. Field counts from 1, while the array v used
// further down counts from 0.
RunMetrics M(double leading) {
    RunMetrics m;
    m.Field(1) = leading;
    return m;
}
const RunMetrics A = M(1.0), B = M(2.0), C = M(3.0);

// Runs written as "[first,last]L" with L the leading, e.g. "[0,1]1 [2,2]2".
std::string Runs(const RunMetricsTable& t) {
    // Metrics are told apart by their leading alone, cut to a whole number, so test records need
    // distinct whole leadings.
    std::string s;
    for (const auto& r : t.MetricRuns()) {
        if (!s.empty()) s += ' ';
        s += "[" + std::to_string(r.first) + "," + std::to_string(r.last) + "]" +
             std::to_string(static_cast<int>(r.metrics.Field(1)));
    }
    return s;
}
std::string ValueRuns(const RunMetricsTable& t) {
    std::string s;
    for (const auto& r : t.ValueRuns()) {
        if (!s.empty()) s += ' ';
        s += "[" + std::to_string(r.first) + "," + std::to_string(r.last) + "]" +
             std::to_string(static_cast<int>(r.value));
    }
    return s;
}

// Builds runs by setting ascending indices: {last index, metrics}.
RunMetricsTable Build(std::initializer_list<std::pair<int, RunMetrics>> runs) {
    // Each Set covers everything after the previous last index: {1, A}, {4, B} gives [0,1] and
    // [2,4]. The value is 1.0 throughout, so the value list stays one run.
    RunMetricsTable t;
    for (const auto& [last, m] : runs) t.Set(last, m, 1.0);
    return t;
}

}  // namespace

TEST(RunMetricsTable, SetExtendsEqualRecordsAndStartsRunsAfterTheLast) {
    RunMetricsTable t;
    t.Set(0, A, 1.0);
    t.Set(1, A, 1.0);
    t.Set(2, B, 1.0);
    EXPECT_EQ(Runs(t), "[0,1]1 [2,2]2");
    // The metrics change at index 2 but the value does not, so only the metric list starts a new
    // run.
    EXPECT_EQ(ValueRuns(t), "[0,2]1");

    RunMetricsTable skip;
    skip.Set(5, A, 2.0);
    EXPECT_EQ(Runs(skip), "[0,5]1");
    skip.Set(8, B, 3.0);  // covers the skipped 6 and 7 too
    EXPECT_EQ(Runs(skip), "[0,5]1 [6,8]2");
    EXPECT_EQ(ValueRuns(skip), "[0,5]2 [6,8]3");
}

TEST(RunMetricsTable, RewritesSplitAndJoinOnlyAtTheChangedIndex) {
    struct Case {
        const char* name;
        RunMetricsTable table;
        int index;
        RunMetrics metrics;
        const char* expected;
    };
    Case cases[] = {
        {"split in the middle", Build({{3, A}}), 1, B, "[0,0]1 [1,1]2 [2,3]1"},
        {"join with previous", Build({{1, A}, {2, B}, {4, C}}), 2, A, "[0,2]1 [3,4]3"},
        {"join with next", Build({{1, A}, {2, B}, {4, C}}), 2, C, "[0,1]1 [2,4]3"},
        {"first of a run joins previous", Build({{1, A}, {4, B}}), 2, A, "[0,2]1 [3,4]2"},
        {"last of a run joins next", Build({{2, A}, {4, B}}), 2, B, "[0,1]1 [2,4]2"},
        {"same metrics change nothing", Build({{3, A}}), 2, A, "[0,3]1"},
        {"first index split off", Build({{3, A}}), 0, B, "[0,0]2 [1,3]1"},
        {"last index of the table", Build({{3, A}}), 3, B, "[0,2]1 [3,3]2"},
    };
    for (auto& c : cases) {
        // The value equals the one Build used, so only the metric runs can change. Rewriting index
        // 1 of [0,3] leaves 0 before it and 2 to 3 after it as runs of their own.
        c.table.Set(c.index, c.metrics, 1.0);
        EXPECT_EQ(Runs(c.table), c.expected) << c.name;
    }
}

// NaN compares unequal to itself, so two indices given the very same record still get a run each.
TEST(RunMetricsTable, NaNNeverJoins) {
    RunMetrics n = M(NAN);
    RunMetricsTable t;
    t.Set(0, n, 1.0);
    t.Set(1, n, 1.0);
    EXPECT_EQ(t.MetricRuns().size(), 2u);
    EXPECT_FALSE(n == n);
}

TEST(RunMetricsTable, ShiftsForInsertAndRemove) {
    RunMetricsTable t = Build({{1, A}, {4, B}});
    // The run that holds the index grows and later runs move up by one: inserting at 2 turns [2,4]
    // into [2,5] and leaves [0,1] alone.
    t.ShiftForInsert(2);
    EXPECT_EQ(Runs(t), "[0,1]1 [2,5]2");
    RunMetricsTable front = Build({{1, A}});
    front.ShiftForInsert(0);
    EXPECT_EQ(Runs(front), "[0,2]1");
    RunMetricsTable inside = Build({{1, A}, {4, B}});
    inside.ShiftForInsert(1);
    EXPECT_EQ(Runs(inside), "[0,2]1 [3,5]2");

    RunMetricsTable r = Build({{1, A}, {2, B}, {4, C}});
    // The run at [2,2] has only the removed index, so it vanishes and [3,4] moves down to [2,3].
    r.ShiftForRemove(2);
    EXPECT_EQ(Runs(r), "[0,1]1 [2,3]3");
    EXPECT_EQ(ValueRuns(r), "[0,3]1");
    r.ShiftForRemove(0);
    EXPECT_EQ(Runs(r), "[0,0]1 [1,2]3");
}

TEST(RunMetricsTable, TruncateAndRunEnd) {
    RunMetricsTable t = Build({{5, A}});
    // The given index is kept: [0,5] cut at 3 becomes [0,3].
    t.Truncate(3);
    EXPECT_EQ(Runs(t), "[0,3]1");
    RunMetricsTable atEnd = Build({{1, A}, {4, B}});
    atEnd.Truncate(1);  // 1 ends a run: unchanged
    EXPECT_EQ(Runs(atEnd), "[0,1]1 [2,4]2");
    atEnd.Truncate(2);
    EXPECT_EQ(Runs(atEnd), "[0,1]1 [2,2]2");
    // Index 0 is a special case: although it lies inside [0,1], both lists are emptied instead of
    // being cut to [0,0].
    atEnd.Truncate(0);
    EXPECT_TRUE(atEnd.MetricRuns().empty());
    EXPECT_TRUE(atEnd.ValueRuns().empty());

    RunMetricsTable e = Build({{5, A}, {9, B}});
    EXPECT_EQ(e.RunEnd(3), 5);
    // An index that already ends a run answers with the end of the next run, here 9. The last run
    // has no next one, so 9 answers 9, and an empty table gives the index back.
    EXPECT_EQ(e.RunEnd(5), 9);
    EXPECT_EQ(e.RunEnd(9), 9);
    e.Clear();
    EXPECT_EQ(e.RunEnd(4), 4);
}

namespace {
// Every metric uses its own factor, so a field filled from the wrong call shows up as a wrong
// number.
class MetricFont : public tqfake::Font {
public:
    double GetMetricAtSizeA(double size) override { return 0.8 * size; }
    double GetMetricAtSizeB(double size) override { return 0.2 * size; }
    double GetMetricAtSizeC(double size) override { return 0.7 * size; }
    double GetMetricAtSizeD(double size) override { return 0.5 * size; }
    TE::Rect& GetBounds(TE::Rect& out) override {
        // Only the top edge is set, at unit size and negative upwards; at 10 points it becomes the
        // 9.0 expected in field 4.
        out.top = -0.9;
        return out;
    }
    void GetMetricPairAtSize(double size, bool, double* a, double* b) override {
        *a = 0.88 * size;
        *b = 0.12 * size;
    }
};
class MetricStyle : public tqfake::DrawingStyle {
public:
    TE::IFont* GetFont() override { return &metricFont; }
    MetricFont metricFont;
};
}  // namespace

TEST(RunMetrics, FromFontFillsTheTenFields) {
    MetricStyle style;
    style.pointSize = 10.0;
    style.leading = 12.0;
    RunMetrics m;
    RunMetrics::FromFont(&m, &style, false);
    const double expected[10] = {12.0, 8.0, 7.0, 9.0, 5.0, 0.0, 0.0, 0.0, 0.0, 2.0};
    for (int k = 1; k <= 10; ++k) EXPECT_DOUBLE_EQ(m.Field(k), expected[k - 1]) << "field " << k;
    // The flag adds the metric pair: 0.12 and 0.88 times 10 points land in fields 8 and 9, which
    // stayed 0 without it.
    RunMetrics::FromFont(&m, &style, true);
    EXPECT_DOUBLE_EQ(m.Field(8), 1.2);
    EXPECT_DOUBLE_EQ(m.Field(9), 8.8);
    // A null style must reset the record, which still holds the values of the call before.
    RunMetrics::FromFont(&m, nullptr, true);
    EXPECT_TRUE(m == RunMetrics());
}

TEST(RunMetricsTable, MergeRangeTakesTheLargerHeights) {
    RunMetricsTable table;
    RunMetrics small, tall;
    for (int k = 0; k < 10; ++k) small.v[k] = 1.0;
    for (int k = 0; k < 10; ++k) tall.v[k] = 2.0;
    // Indices 0 to 3 are small and 4 to 7 tall, so the range 0 to 5 touches both runs while 0 to 2
    // sees only the first.
    table.Set(3, small, 5.0);
    table.Set(7, tall, 9.0);
    const RunMetrics* merged = table.MergeRange(0, 5);
    EXPECT_DOUBLE_EQ(merged->v[1], 2.0);
    EXPECT_DOUBLE_EQ(merged->v[7], 1.0) << "the smaller extent";
    EXPECT_DOUBLE_EQ(merged->v[6], 2.0) << "the shift of the taller em box";
    EXPECT_DOUBLE_EQ(merged->v[5], 1.0) << "the frame-fitting height stays";
    EXPECT_DOUBLE_EQ(table.MaxValueInRange(0, 5), 9.0);
    EXPECT_DOUBLE_EQ(table.MaxValueInRange(0, 2), 5.0);
    EXPECT_DOUBLE_EQ(table.MergeRange(4, 7)->v[0], 2.0);
    // Beyond the runs: the last run's metrics, not what the merge record held before.
    table.MergeRange(0, 7);
    EXPECT_DOUBLE_EQ(table.MergeRange(7, 8)->v[0], 2.0);
    // The merge over 0 to 7 left 1.0 here, the smaller extent, so 2.0 shows that the record was
    // filled afresh.
    EXPECT_DOUBLE_EQ(table.MergeRange(7, 8)->v[7], 2.0);
    EXPECT_DOUBLE_EQ(RunMetricsTable().MergeRange(0, 3)->v[1], 0.0);
}

namespace {

// Fills the fields in order from 1 and leaves the rest at their defaults. The list must not be
// longer than the ten fields.
RunMetrics Fields(std::initializer_list<double> values) {
    RunMetrics m;
    int k = 1;
    for (double v : values) m.Field(k++) = v;
    return m;
}

TEST(RunMetricsGroupMerge, LargerHeightsFirstPartsFrameValueTallerEmBoxShiftSmallerExtent) {
    struct Row {
        const char* what;
        RunMetrics a, b, expected;
    };
    const Row rows[] = {
        {"later taller em box",
         Fields({1, 8, 6, 10, 4, 7, 0.5, 3, 9, 2}), Fields({2, 7, 7, 12, 3, 9, -1.0, 2, 8, 3}),
         Fields({2, 8, 7, 12, 4, 7, -1.0, 2, 9, 3})},
        {"first taller em box, larger later extent",
         Fields({1, 8, 6, 12, 4, 0, 0.5, 1, 9, 2}), Fields({1, 9, 6, 10, 4, 5, 2.0, 4, 9, 2}),
         Fields({1, 9, 6, 12, 4, 0, 0.5, 1, 9, 2})},
        {"equal em boxes keep the first shift",
         Fields({0, 0, 0, 10, 0, 0, 0.5, 0, 0, 0}), Fields({0, 0, 0, 10, 0, 0, 3.0, 0, 0, 0}),
         Fields({0, 0, 0, 10, 0, 0, 0.5, 0, 0, 0})},
    };
    for (const Row& r : rows) {
        // Merging changes its left side, so it works on a copy. In the first row field 4 grows
        // from 10 to 12 and brings the later shift -1.0 with it, while field 6 keeps the first
        // part's 7.
        RunMetrics m = r.a;
        m.MergeGroupPart(r.b);
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.Field(k), r.expected.Field(k)) << r.what << ", field " << k;
    }
}

}  // namespace
