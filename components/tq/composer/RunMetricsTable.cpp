/*
 * Keeps metrics and extra values as sorted, adjoining runs of indices and answers queries over a
 * stretch of them. Set extends the end or hands a covered index to RewriteAt, which splits runs or
 * moves their borders; the insert, remove and cut helpers keep the runs adjoining as indices come
 * and go. Metric runs and value runs are updated side by side but may break at different places,
 * so each query walks its own vector. Merge queries leave their result in the table, where the
 * next query of the same kind replaces it.
 */
#include "composer/RunMetrics.h"

#include <algorithm>

namespace {

// Both run vectors follow the same rules; `field` names the member that a run keeps equal.

template <class Run, class V>
void RewriteAt(std::vector<Run>& runs, int32_t index, const V& value, V Run::*field) {
    // The runs are sorted, so the first one ending at or after the index is the one that holds it.
    // An equal value needs no work, but a NaN compares unequal and is rewritten each time.
    auto it = std::find_if(runs.begin(), runs.end(), [index](const Run& r) { return r.last >= index; });
    if (it == runs.end() || (*it).*field == value) return;
    std::size_t r = static_cast<std::size_t>(it - runs.begin());

    // Rewriting index 4 of a run 0..9 cuts off 0..3 here and 5..9 further down, which leaves 4..4
    // to take the new value.
    if (runs[r].first < index) {
        Run before = runs[r];
        before.last = index - 1;
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r), before);
        ++r;
        runs[r].first = index;
    } else if (r > 0 && runs[r - 1].*field == value) {
        // With A on 0..3 and B on 4..9, setting 4 to A just moves the border: A then ends at 4 and
        // B starts at 5. If B held index 4 alone, its run disappears.
        runs[r - 1].last += 1;
        if (runs[r].first == runs[r].last) {
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            runs[r].first += 1;
        }
        return;
    }

    if (runs[r].last > index) {
        Run after = runs[r];
        after.first = index + 1;
        runs[r].last = index;
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, after);
    } else if (r + 1 < runs.size() && runs[r + 1].*field == value) {
        // The mirror case: the following run already has the value and takes the index over at its
        // front.
        runs[r + 1].first -= 1;
        if (runs[r].first == runs[r].last) {
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            runs[r].last -= 1;
        }
        return;
    }
    runs[r].*field = value;
}

template <class Run, class V>
void SetIn(std::vector<Run>& runs, int32_t index, const V& value, V Run::*field) {
    if (runs.empty()) {
        Run run{};
        run.*field = value;
        run.first = 0;
        run.last = index;
        runs.push_back(run);
        return;
    }
    Run& last = runs.back();
    if (last.last >= index) {
        RewriteAt(runs, index, value, field);
    } else if (last.*field == value) {
        last.last = index;
    } else {
        Run run{};
        run.*field = value;
        // With the last run ending at 5, a different value set at 9 covers 6..9, so no gap opens
        // between runs.
        run.first = last.last + 1;
        run.last = index;
        runs.push_back(run);
    }
}

template <class Run>
void InsertAt(std::vector<Run>& runs, int32_t index) {
    for (Run& r : runs) {
        // Inserting at the first index of a run grows that run and not the one before it: for
        // index 4, 4..9 becomes 4..10 and 0..3 stays. An index past the last run changes nothing.
        if (r.last >= index) {
            r.last += 1;
            if (r.first > index) r.first += 1;
        }
    }
}

template <class Run>
void RemoveAt(std::vector<Run>& runs, int32_t index) {
    for (std::size_t i = 0; i < runs.size();) {
        Run& r = runs[i];
        if (r.first > index) {
            r.first -= 1;
            r.last -= 1;
        } else if (r.last >= index) {
            if (r.first == r.last) {
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
                // The erase has moved the next run into slot i, so i must not advance.
                continue;
            }
            r.last -= 1;
        }
        ++i;
    }
}

template <class Run>
void CutAt(std::vector<Run>& runs, int32_t index) {
    for (std::size_t i = runs.size(); i-- > 0;) {
        // The index itself stays covered: cutting 0..3, 4..9, 10..12 at 6 leaves 0..3 and 4..6.
        if (runs[i].first <= index && index < runs[i].last) {
            runs[i].last = index;
            runs.resize(i + 1);
            return;
        }
    }
}

}  // namespace

void RunMetricsTable::Set(int32_t index, const RunMetrics& metrics, double value) {
    if (index < 0) return;
    SetIn(fMetricRuns, index, metrics, &MetricRun::metrics);
    SetIn(fValueRuns, index, value, &ValueRun::value);
}

void RunMetricsTable::SetRecordRun(int32_t index, const RunMetrics& metrics) {
    RewriteAt(fMetricRuns, index, metrics, &MetricRun::metrics);
}

void RunMetricsTable::SetValueRun(int32_t index, const double& value) {
    RewriteAt(fValueRuns, index, value, &ValueRun::value);
}

// The merge record and the kept maximum are not reset; they hold the last answers until the next
// query.
void RunMetricsTable::Clear() {
    fMetricRuns.clear();
    fValueRuns.clear();
}

void RunMetricsTable::ShiftForInsert(int32_t index) {
    InsertAt(fMetricRuns, index);
    InsertAt(fValueRuns, index);
}

void RunMetricsTable::ShiftForRemove(int32_t index) {
    RemoveAt(fMetricRuns, index);
    RemoveAt(fValueRuns, index);
}

void RunMetricsTable::Truncate(int32_t index) {
    if (index < 1) {
        Clear();
        return;
    }
    // An index that ends a run, or lies beyond every run, leaves the vector as it is.
    CutAt(fMetricRuns, index);
    CutAt(fValueRuns, index);
}

int32_t RunMetricsTable::RunEnd(int32_t index) const {
    // An index that ends its run is answered with the end of the next one: with 0..3 and 4..9,
    // index 3 gives 9.
    for (const MetricRun& r : fMetricRuns) {
        if (r.last > index) return r.last;
    }
    return index;
}

RunMetrics* RunMetricsTable::MergeRange(int32_t from, int32_t to) {
    size_t i = 0;
    while (i < fMetricRuns.size() && fMetricRuns[i].last <= from) ++i;
    // A stretch beyond the runs has the metrics of the last one, never those of an earlier merge.
    if (i == fMetricRuns.size()) {
        fMergeRecord = fMetricRuns.empty() ? RunMetrics{} : fMetricRuns.back().metrics;
        return &fMergeRecord;
    }
    fMergeRecord = fMetricRuns[i].metrics;
    for (++i; i < fMetricRuns.size() && fMetricRuns[i].first <= to; ++i) {
        const RunMetrics& m = fMetricRuns[i].metrics;
        // The shift follows the run with the tallest em box.
        if (m.v[3] > fMergeRecord.v[3]) fMergeRecord.v[6] = m.v[6];
        // Field 6 (v[5]) is left out and stays the first run's. This line must follow the shift
        // test above, because it raises the v[3] which that test compares.
        for (int k : {0, 1, 2, 3, 4, 8, 9}) fMergeRecord.v[k] = std::max(fMergeRecord.v[k], m.v[k]);
        fMergeRecord.v[7] = std::min(fMergeRecord.v[7], m.v[7]);
    }
    return &fMergeRecord;
}

double RunMetricsTable::MaxValueInRange(int32_t from, int32_t to) {
    size_t i = 0;
    while (i < fValueRuns.size() && fValueRuns[i].last <= from) ++i;
    if (i == fValueRuns.size()) return fMaxValue = fValueRuns.empty() ? 0.0 : fValueRuns.back().value;
    // Starting from a run's value instead of zero lets a stretch of negative values have a
    // negative maximum.
    double value = fValueRuns[i].value;
    for (++i; i < fValueRuns.size() && fValueRuns[i].first <= to; ++i) value = std::max(value, fValueRuns[i].value);
    return fMaxValue = value;
}
