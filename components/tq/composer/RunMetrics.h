#pragma once
// Font metrics of a run of text, and a run-length encoded table of them by index.
//
// Every break candidate carries the metrics of the text up to it, and a line's height comes from
// the merge of its candidates' metrics. Paragraphs are mostly set in one style, so the table keeps
// runs of equal records instead of one record per index.

#include <cstdint>
#include <vector>

namespace TE {
class IDrawingStyle;
}

// Ten metric values; fields are numbered 1 to 10 throughout the engine (Field(k) below):
// 1 leading, 2 ascent, 3 cap height, 4 em-box height, 5 x-height, 6 a height frame fitting may
// store, 7 the Japanese metric shift, 8 and 9 the Japanese extents, 10 descent.
// A line's height kind k selects field k + 1.
struct RunMetrics {
    double v[10] = {};

    double& Field(int k) { return v[k - 1]; }
    double Field(int k) const { return v[k - 1]; }

    // All ten fields equal as doubles: a NaN field makes two records unequal.
    bool operator==(const RunMetrics& other) const {
        for (int i = 0; i < 10; ++i) {
            if (!(v[i] == other.v[i])) return false;
        }
        return true;
    }

    // Fills `out` from a drawing style at its point size. The Japanese extents (fields 8 and 9)
    // are asked only when `japaneseExtents` is set.
    static void FromFont(RunMetrics* out, TE::IDrawingStyle* style, bool japaneseExtents);

    // Merges the metrics of a later part of one unbreakable group (ruby, tate-chu-yoko, jidori,
    // a warichu's lines) into the group's: every height takes the larger, except field 6, which
    // stays the first part's, field 7, which follows the part with the taller em box (field 4),
    // and field 8, which takes the smaller extent.
    void MergeGroupPart(const RunMetrics& later);
};

class RunMetricsTable {
public:
    struct MetricRun {
        RunMetrics metrics;
        int32_t first;
        int32_t last;
    };
    struct ValueRun {
        double value;
        int32_t first;
        int32_t last;
    };

    RunMetricsTable() = default;

    // Index `index` now has these metrics and this extra value. An index beyond the end also
    // covers the indices skipped since the previous last index.
    void Set(int32_t index, const RunMetrics& metrics, double value);
    // Empties both run vectors, keeping their storage.
    void Clear();
    // One index is inserted at `index`: the run holding it grows by one.
    void ShiftForInsert(int32_t index);
    // `index` is removed: later runs move down by one; a run of only that index disappears.
    void ShiftForRemove(int32_t index);
    // Cuts the runs at `index` (below 1: empties the table).
    void Truncate(int32_t index);
    // The last index of the first metric run ending above `index`; `index` when there is none.
    int32_t RunEnd(int32_t index) const;

    // The metrics of a stretch: from the first metric run ending above `from` through every later
    // run starting at or before `to`, the larger heights and the smaller Japanese extent merged
    // into the table's merge record, which is answered.
    RunMetrics* MergeRange(int32_t from, int32_t to);
    // The largest extra value over the same walk of the value runs; also kept in the table.
    double MaxValueInRange(int32_t from, int32_t to);
    double MaxValue() const { return fMaxValue; }

    // In-place rewrites of one covered index, used by Set.
    void SetRecordRun(int32_t index, const RunMetrics& metrics);
    void SetValueRun(int32_t index, const double& value);

    const std::vector<MetricRun>& MetricRuns() const { return fMetricRuns; }
    const std::vector<ValueRun>& ValueRuns() const { return fValueRuns; }
    RunMetrics& MergeRecord() { return fMergeRecord; }

private:
    std::vector<MetricRun> fMetricRuns;
    RunMetrics fMergeRecord;
    std::vector<ValueRun> fValueRuns;
    double fMaxValue = 0.0;
};
