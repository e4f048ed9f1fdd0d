// Line pricing: the width a candidate line has, the width the frame gives it, and its cost.
//
// A line runs between two break nodes of the current table; node widths are running sums, so the
// natural width of a line is the difference of its end nodes' widths plus the adjustments at its
// two ends. The policies price the same target node against many predecessors while they search,
// so the costs of one target are memoised until another target is priced.

#include "composer/TQComposer.h"

#include "TEInterfaces.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/SegmentedLineCost.h"
#include "composer/TQDropCapTerms.h"
#include "composer/TQTable.h"
#include "composer/TabAligner.h"

#include <algorithm>

namespace {

// Prices a line from one break node to another by first finding the room the frame gives it and
// then handing that room to the pricing rule that fits the composer and the line. LineCost drives
// this: AvailableWidth estimates the shortest text that could end there, and AvailableWidthForLine
// turns the estimate into a line record stored on the target node. That record must exist before
// the demerits are computed, since its segment count selects the rule. The width and space methods
// measure from the current table's nodes, and the metrics methods merge run heights into a record
// the table shares between calls.
bool IsTabBreak(const BreakNode& node) {
    return node.fBreakType == BreakType::kTab || node.fBreakType == BreakType::kRightIndentTab;
}

// All bits of kHyphenationPoint must be present; a plain non-zero test would also accept a type
// that shares only some of them.
bool IsHyphenationPoint(const BreakNode& node) {
    return (node.fBreakType & BreakType::kHyphenationPoint) == BreakType::kHyphenationPoint;
}

}  // namespace

// Memo entries are keyed by node indexes alone, not by table or settings, so this is needed
// whenever node costs, widths or the current table change while the same target may be priced
// again. No valid target is -1, so the next call starts afresh.
void TQ_Composer::EmptyLineCostMemo() {
    fLineCostMemo.clear();
    fMemoTarget = -1;
}

// A line may not start after a break inside no-break text; the Japanese composer lets it when the
// text after the break does not refuse a break before it.
static bool StartsAfterProhibitedBreak(const TQTable& table, int32_t from, uint32_t kind) {
    if (!(table.Node(from).fFlags & BreakFlag::kNoBreakHere)) return false;
    if (kind != 1) return true;
    // At the table's last node there is no following text to refuse the break, so composer kind 1
    // accepts the start.
    return from + 1 < table.NodeCount() && (table.Node(from + 1).fFlags & BreakFlag::kNoBreakBefore);
}

// The result is the cost already stored in `from` plus this line's demerits, so `from` must have
// its final cost first. Both output pointers may be null, and neither is written when the line is
// impossible or rejected.
double TQ_Composer::LineCost(int32_t from, int32_t to, uint32_t* fitnessClass, uint8_t* hyphenationMark) {
    TQTable& table = *fCurrentTable;
    if (from >= to || from < 0 || to >= table.NodeCount()) return LinePrice::kImpossible;

    // A hit skips the callback and the frame fitting, so the target's line record stays the one of
    // the predecessor last fitted, not necessarily that of `from`.
    if (to == fMemoTarget) {
        for (auto it = fLineCostMemo.rbegin(); it != fLineCostMemo.rend(); ++it) {
            if (static_cast<int32_t>(it->fromNode) != from) continue;
            if (fitnessClass) *fitnessClass = it->fitnessClass;
            if (hyphenationMark) *hyphenationMark = static_cast<uint8_t>(it->hyphenationMark);
            return it->cost;
        }
    } else {
        fLineCostMemo.clear();
        fMemoTarget = to;
    }

    if (fOnLinePriced) fOnLinePriced(from, to);
    const BreakNode& target = table.Node(to);
    double available = 0.0;
    bool fitted = false;
    // A hyphen too close to the line's start: the line still gets its record.
    if (IsHyphenationPoint(target) && target.fOffset - table.Node(from).fOffset < fHyphenMaxEdge) {
        // The width is computed before the rejection because AvailableWidth is what stores the
        // record on the target. With fHyphenMaxEdge 3 and a distance of 2, a point of non-zero
        // quality is rejected here without a memo entry, while one of quality 0 goes on with the
        // width already found.
        available = AvailableWidth(from, to);
        fitted = true;
        if (target.fBreakQuality != 0) return LinePrice::kRejected;
    }
    if (!fitted) available = AvailableWidth(from, to);

    double base = table.Node(from).fCost;
    if (StartsAfterProhibitedBreak(table, from, fComposerKind)) base += LinePrice::kProhibitedStart;
    // A line that ends the paragraph is priced with its own alignment.
    const uint32_t alignment = (target.fBreakType & BreakType::kParagraphEndBit) ? fLastLineAlignment : fAlignment;

    uint32_t cls = 3;
    uint8_t mark = 0;
    double demerits;
    // Read only now, because the fitting above may have replaced the target's record.
    LineRecord* record = table.Node(to).fLineRecord;
    if (record && record->fSegmentCount > 1) {
        // A line split by a wrap is priced over its segments, so the summed width is not used and
        // the hyphenation mark stays 0.
        SegmentedLineCost segmented(this, record, &table.fNodes);
        demerits = segmented.FindBestDistribution(from, to, alignment, record, &cls);
    } else if (fComposerKind == 1) {
        demerits = LineDemerits_J(available, from, to, 0, alignment, &cls, &mark, record);
    } else {
        demerits = LineDemerits(available, from, to, 0, alignment, &cls, &mark, record);
    }
    const double cost = base + demerits;
    if (fitnessClass) *fitnessClass = cls;
    fLineCostMemo.push_back({static_cast<uint32_t>(from), cls, mark, cost});
    if (hyphenationMark) *hyphenationMark = mark;
    return cost;
}

// The width the frame gives a line depends on the line's height and on how narrow its text could
// become; the shortest line that could end here (the first allowed break, fully shrunk) is what
// frame fitting must find room for.
double TQ_Composer::AvailableWidth(int32_t from, int32_t to) {
    TQTable& table = *fCurrentTable;
    if (from < 0 || to >= table.NodeCount() || from >= to) return 0.0;
    const BreakNode& F = table.Node(from);
    const int32_t n = from + 1;
    const BreakNode& N = table.Node(n);
    double estimate;
    int32_t tabNode = -1;
    int32_t k = to;
    // A first node of this kind counts with a tenth of its width, as in EndOfLineAdjustment, so a
    // width of 50 asks the frame for only 5 plus the adjustments.
    if (N.fFlags & (BreakFlag::kZeroInlineValue | BreakFlag::kExpansions)) {
        estimate = (N.fWidth - F.fWidth) * 0.1 + N.fStartAdjust + N.fEndAdjust;
    } else {
        // Looks for the first node where the line could really end. From node 4 to node 9, with 5
        // and 6 refused, k stops at 7; if every node before the target is refused, k ends at the
        // target itself.
        for (k = n; k < to; ++k) {
            const BreakNode& node = table.Node(k);
            const bool prohibited = (node.fFlags & BreakFlag::kNoBreakHere) &&
                                    (fComposerKind != 1 || (k + 1 < table.NodeCount() &&
                                                            (table.Node(k + 1).fFlags & BreakFlag::kNoBreakBefore)));
            const bool tooCloseHyphen = node.fOffset - F.fOffset < fHyphenMaxEdge && node.fBreakQuality != 0;
            if (!prohibited && !tooCloseHyphen) break;
        }
        const BreakNode& K = table.Node(k);
        estimate = K.fWidth - F.fWidth + N.fStartAdjust + K.fEndAdjust;
        // Only the first tab before k is noted; its advance cannot be known until a line record
        // exists.
        for (int32_t j = n; j < k; ++j) {
            if (IsTabBreak(table.Node(j))) {
                tabNode = j;
                break;
            }
        }
        const JustificationRanges& r = fJustificationRanges;
        if (fComposerKind == 1) {
            estimate -= SpaceWidth(from, k);
        } else {
            // Every term uses the estimate from before the subtraction. With an estimate of 170,
            // spaces of 20, r[3] = 0.05, r[1] = 0.2 and r[5] = 0.02, it loses 5 + 4 + 3.4 and
            // becomes 157.6.
            estimate -= (estimate / 1.7) * r[3] + SpaceWidth(from, k) * r[1] + estimate * r[5];
        }
    }
    if (estimate < 0.0) estimate = 1.0;

    // The metrics are copied because MaxRunMetrics returns the table's shared record, which its
    // next call overwrites. They cover the whole line up to `to`, not just the shortest one up to
    // k.
    const RunMetrics metrics = MaxRunMetrics(table, from, to);
    double available = AvailableWidthForLine(from, metrics, estimate, to);
    if (tabNode >= 0) {
        LineRecord* record = table.Node(to).fLineRecord;
        const uint32_t position = record ? static_cast<uint32_t>(record->fLineCounter) : 0;
        const double w = TabAligner::AlignOnCharacter(this, position, table.Node(tabNode).fWidth - F.fWidth, tabNode,
                                                      k, record, 0);
        // A second fitting is needed only when the tab's advance makes the shortest line too wide:
        // 30 + 80 against 100 available asks again for 110. It may replace the record that the
        // first fitting stored on the target.
        if (w + estimate > available) available = AvailableWidthForLine(from, metrics, w + estimate, to);
    }
    return available;
}

double TQ_Composer::AvailableWidthForLine(int32_t from, const RunMetrics& metrics, double minimumWidth, int32_t to) {
    TQTable& table = *fCurrentTable;
    // Each record is derived from that of the line before, so `from` must already have one;
    // otherwise the width is 0 and the target keeps whatever record it had.
    LineRecord* previous = table.Node(from).fLineRecord;
    if (!previous) return 0.0;
    const RunMetrics* used = &metrics;
    if (fCurrentDropCap && previous->fLineNumber == 0 && previous->HasItems() &&
        !TQDropCap::SizeDiffers(fCurrentDropCap)) {
        if (const RunMetrics* reference = TQDropCap::ReferenceMetrics(fCurrentDropCap)) used = reference;
    }
    const bool last = (table.Node(to).fBreakType & BreakType::kParagraphEndBit) != 0;
    LineRecord* record = LineRecord::GetOrReuse(previous, used, minimumWidth, last);
    BreakNode::SetLineRecord(&table.Node(to), record);
    // The width is the sum over the line's segments, so 120 and 80 give 200. A failed fitting has
    // stored null on the target and gives 0.
    double sum = 0.0;
    if (record) {
        for (int16_t i = 0; i < record->fSegmentCount; ++i) sum += record->Segments()[i].width;
    }
    return sum;
}

// Measures the text stretch by stretch between tabs, then adds what follows the last tab. With
// `shift` the tab advances are written into the node widths, so repeating such a call on the same
// nodes would move them again.
double TQ_Composer::LineWidth(int32_t from, int32_t to, int32_t segment, LineRecord* record, bool lastSegment,
                              bool shift) {
    TQTable& table = *fCurrentTable;
    if (from < 0 || to >= table.NodeCount() || from >= to) return 0.0;
    if (!record) record = table.Node(to).fLineRecord;
    double result = 0.0;
    int32_t k = from;
    int32_t recordIndex = -1;
    const int32_t tabs = table.fBreakIndex.CountBetween(from, to, &recordIndex, 0);
    if (tabs > 0) {
        double sum = 0.0;
        int32_t t = table.fBreakIndex.NextChange(&recordIndex, 1);
        int32_t u = table.fBreakIndex.NextChange(&recordIndex, 1);
        if (u < 0 || u > to) u = to;
        // Each pass aligns one tab stretch; the index walks the tabs in order, so the loop ends
        // at the line's end or after its last tab.
        for (int guard = 0; t > k && t <= to && guard <= tabs; ++guard) {
            // The start adjustment belongs to the line's first node and enters once, with the
            // first stretch.
            if (k == from) sum += table.Node(from + 1).fStartAdjust;
            // The stretch ends before the tab, whose own advance comes from the aligner. Widths of
            // 100 and 160 with a start adjustment of 2 give 62, and an advance of 28 makes the sum
            // 90.
            sum += table.Node(t - 1).fWidth - table.Node(k).fWidth;
            const double w = TabAligner::AlignOnCharacter(this, fComposeStart, sum, t, u, record, segment);
            sum += w;
            if (shift) {
                // The tab and all nodes after it up to the line's end move by the same amount, so
                // the differences measured in later passes do not change.
                for (int32_t j = t; j <= to; ++j) table.Node(j).fWidth += w;
            }
            k = t;
            t = u;
            u = table.fBreakIndex.NextChange(&recordIndex, 1);
            if (u < 0 || u > to) u = to;
            if (!(u >= t && k < to && IsTabBreak(table.Node(t)))) break;
        }
        result = sum;
    }
    if (k < to) {
        // The reduced width for a lone node applies only to a line without tabs, in its last
        // segment.
        const bool rule = lastSegment && k == from && record && segment == record->fSegmentCount - 1;
        result += EndOfLineAdjustment(k, k + 1, to, rule);
        // EndOfLineAdjustment adds the start adjustment of the node after k, which is valid at the
        // line's start but not after a tab, so it is taken out again.
        if (k != from) result -= table.Node(k + 1).fStartAdjust;
    }
    return result;
}

double TQ_Composer::EndOfLineAdjustment(int32_t a, int32_t n, int32_t t, bool singleSegmentRule) {
    return EndOfLineAdjustment(fCurrentTable->fNodes, a, n, t, singleSegmentRule);
}

// Returns the whole width from a to t, adjustments included. n is the first node after a, and n
// equal to t means the line consists of a single node. For widths 100 and 180, a start adjustment
// of 1 and an end adjustment of -3 the result is 78.
double TQ_Composer::EndOfLineAdjustment(const std::vector<BreakNode>& nodes, int32_t a, int32_t n, int32_t t,
                                        bool singleSegmentRule) {
    const int32_t count = static_cast<int32_t>(nodes.size());
    if (n > t || a < 0 || t >= count) return 0.0;
    auto node = [&](int32_t i) -> const BreakNode& { return nodes[static_cast<std::size_t>(i)]; };
    const BreakNode& A = node(a);
    const BreakNode& N = node(n);
    const BreakNode& T = node(t);
    double w = T.fWidth - A.fWidth;
    if (n != t) {
        double s = N.fStartAdjust;
        // An empty segment after N: its start adjustment counts too.
        if (n + 1 < count && node(n + 1).fWidth == N.fWidth) s += node(n + 1).fStartAdjust;
        double e = T.fEndAdjust;
        // A last node that adds no width leaves the previous node as the visible end, so that
        // node's end adjustment applies, except at an indent-to-here break.
        if (T.fBreakType != BreakType::kIndentToHere && T.fWidth == node(t - 1).fWidth) {
            e = node(t - 1).fEndAdjust;
        }
        return w + s + e;
    }
    if (singleSegmentRule && (T.fFlags & (BreakFlag::kZeroInlineValue | BreakFlag::kExpansions))) w /= 10.0;
    // A single node is both start and end of the line, so it takes both adjustments and the one
    // reserved for standing alone.
    return w + T.fEndAdjust + T.fStartAdjust + T.fSoloAdjust;
}

// Counts only the spaces after the last tab in the range, by moving `from` to each tab in turn. If
// the tab index runs out early or passes the end, the answer is 0.
double TQ_Composer::SpaceWidth(int32_t from, int32_t to) {
    const TQTable& table = *fCurrentTable;
    if (from < 0 || to >= table.NodeCount()) return 0.0;
    int32_t recordIndex = -1;
    const int32_t tabs = table.fBreakIndex.CountBetween(from, to, &recordIndex, 0);
    for (int32_t i = 0; i < tabs; ++i) {
        const int32_t next = table.fBreakIndex.NextChange(&recordIndex, 1);
        if (next < 0 || next > to) return 0.0;
        from = next;
    }
    if (from >= to) return 0.0;
    const BreakNode& first = table.Node(from + 1);
    const BreakNode& end = table.Node(to);
    const double lead = (first.fFlags & BreakFlag::kWarichu) ? 0.0 : first.fLeadingSpace;
    // A hanging end keeps its own space out by reading the running sum one node earlier.
    const double endSpace = (end.fFlags & BreakFlag::kHangingEnd) ? table.Node(to - 1).fSpaceWidth : end.fSpaceWidth;
    // Running sums of 12 and 30 with a leading space of 2 and a trailing space of 1 give 21.
    // Warichu at either end drops the extra space on that side.
    const double spaces = endSpace - table.Node(from).fSpaceWidth + lead;
    return (end.fFlags & BreakFlag::kWarichu) ? spaces : spaces + end.fTrailingSpace;
}

// The result lives in the table and is overwritten by the next call on it, so a caller that needs
// it longer must copy it. When no run reaches `from`, it is reset to default metrics.
const RunMetrics& TQ_Composer::MaxRunMetrics(TQTable& table, int32_t from, int32_t to) {
    RunMetrics& merged = table.MergeRecord();
    const auto& runs = table.MetricRuns();
    auto it = std::find_if(runs.begin(), runs.end(), [from](const RunMetricsTable::MetricRun& r) { return r.last >= from; });
    if (it == runs.end()) {
        merged = RunMetrics();
        return merged;
    }
    merged = it->metrics;
    for (++it; it != runs.end() && it->first <= to; ++it) {
        const RunMetrics& m = it->metrics;
        // Field 7 goes with the run that has the largest field 4, so the comparison must come
        // before the loop below raises field 4. Merging 10 and 2 with 12 and 3 gives 12 and 3; on
        // a tie the earlier run's field 7 stays.
        const bool taller = m.Field(4) > merged.Field(4);
        if (taller) merged.Field(7) = m.Field(7);
        for (int field : {1, 2, 3, 4, 5, 9, 10}) merged.Field(field) = std::max(merged.Field(field), m.Field(field));
        // Field 8 is the one merged by minimum. Fields not named here keep the first run's values.
        merged.Field(8) = std::min(merged.Field(8), m.Field(8));
    }
    return merged;
}

double TQ_Composer::MaxScaledRunMetrics(TQTable& table, int32_t from, int32_t to) {
    const double capHeight = MaxRunMetrics(table, from, to).Field(3);
    const auto& runs = table.ValueRuns();
    auto it = std::find_if(runs.begin(), runs.end(), [from](const RunMetricsTable::ValueRun& r) { return r.last >= from; });
    double largest = 0.0;
    bool any = false;
    for (; it != runs.end() && it->first <= to; ++it) {
        // The first value is taken as it is, so a range of only negative values does not end up as
        // 0.
        largest = any ? std::max(largest, it->value) : it->value;
        any = true;
    }
    // The largest value and the largest field 3 may come from different runs: 1.2 and 7 give 8.4.
    // Without any value run in the range the result is 0.
    return largest * capHeight;
}
