/*
 * Prices a line of several segments by searching for the cheapest way to share its break nodes
 * among them. FindBestDistribution starts from an even split and moves nodes between segments,
 * calling DistributionCost for each trial. The two work through shared members: the node counts
 * are the trial itself, and the worst fitness class comes back beside the cost. The start node,
 * alignment, widths and last-line flag must therefore be set before the first trial. The winning
 * counts are finally turned into character counts per segment.
 */
#include "composer/SegmentedLineCost.h"

#include "VXAssert.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"

#include <algorithm>

namespace {
// An empty segment costs its width times this; every non-empty segment after it, that empty
// segment's width times the second (text should not jump over a hole).
constexpr double kEmptySegment = 1333.0;
constexpr double kAfterEmptySegment = 6665.0;
}  // namespace

SegmentedLineCost::SegmentedLineCost(TQ_Composer* composer, LineRecord* record, std::vector<BreakNode>* nodes)
    : fComposer(composer), fRecord(record), fNodes(nodes), fJapanese(composer && composer->fComposerKind == 1 ? 1 : 0) {}

double SegmentedLineCost::FindBestDistribution(int32_t from, int32_t to, uint32_t alignment, LineRecord* update,
                                               uint32_t* fitnessClass) {
    TQ_Composer& c = *fComposer;
    std::vector<BreakNode>& nodes = *fNodes;
    const BreakNode& end = nodes[static_cast<std::size_t>(to)];
    // This penalty depends on the ends of the line and not on the distribution, so it stays out of
    // the search and is added to the final result.
    const double penalty = c.BreakPenalty(to, (end.fBreakType & BreakType::kParagraphEndBit) != 0, from,
                                          TQ_Composer::MaxScaledRunMetrics(*c.fCurrentTable, to - 1, to), fJapanese,
                                          nullptr);
    fStart = from;
    fAlignment = alignment;
    int32_t n = fRecord ? fRecord->fSegmentCount : 0;
    // A missing record or one without segments is answered as impossible with class 5. A count
    // above 32 is cut to the first 32 segments, which is what the arrays hold.
    if (!VX_ASSERT(n >= 1 && n <= kMaxSegments, "SegmentedLineCost: a line of more segments than it can price")) {
        n = std::clamp(n, 1, kMaxSegments);
        if (!fRecord || fRecord->fSegmentCount < 1) {
            if (fitnessClass) *fitnessClass = 5;
            return LinePrice::kImpossible;
        }
    }
    fLastLine = (end.fBreakType & BreakType::kParagraphEndBit) ? 1 : 0;
    for (int32_t s = 0; s < n; ++s) fSegmentWidths[s] = fRecord->Segments()[s].width;
    const int32_t D = to - from;
    // The differences of rounded-down multiples add up to exactly D: 7 nodes over 3 segments give
    // 2, 2 and 3.
    for (int32_t s = 0; s < n; ++s) fNodeCounts[s] = ((s + 1) * D) / n - (s * D) / n;

    // DistributionCost can raise the class but does not lower it, so it goes back to 3 before each
    // trial.
    fWorstClass = 3;
    double best = DistributionCost(n, fLastLine, LinePrice::kImpossible);
    uint32_t cls = fWorstClass;
    // Moves of four nodes come first and single nodes last, so that large shifts are tried before
    // the fine adjustment. Each pass tries all ordered pairs of segments and carries out just the
    // cheapest move.
    for (int32_t step = 4; step >= 1; --step) {
        for (;;) {
            double passBest = best;
            uint32_t passClass = cls;
            int32_t moveFrom = -1, moveTo = -1;
            for (int32_t i = 0; i < n; ++i) {
                // A segment gives away no more nodes than it has, which keeps the counts from
                // going negative.
                if (fNodeCounts[i] < step) continue;
                for (int32_t j = 0; j < n; ++j) {
                    if (j == i) continue;
                    fNodeCounts[i] -= step;
                    fNodeCounts[j] += step;
                    fWorstClass = 3;
                    // With the best cost so far as bound, a worse trial can stop early. It then
                    // answers the bound itself, which fails the strict comparison below, so its
                    // incomplete class is not taken over.
                    const double cost = DistributionCost(n, fLastLine, passBest);
                    fNodeCounts[i] += step;
                    fNodeCounts[j] -= step;
                    if (cost < passBest) {
                        passBest = cost;
                        passClass = fWorstClass;
                        moveFrom = i;
                        moveTo = j;
                    }
                }
            }
            // Each accepted move strictly lowers the cost, so no distribution can come back and
            // the loop ends.
            if (moveFrom < 0 || !(passBest < best)) break;
            fNodeCounts[moveFrom] -= step;
            fNodeCounts[moveTo] += step;
            best = passBest;
            cls = passClass;
        }
    }
    if (update) {
        int32_t at = from;
        // Node counts become characters through the offsets of the nodes at both ends of a
        // segment; an empty segment gets 0.
        for (int32_t s = 0; s < n && s < update->fSegmentCount; ++s) {
            const int32_t next = at + fNodeCounts[s];
            update->Segments()[s].characterCount =
                static_cast<uint32_t>(std::max(0, nodes[static_cast<std::size_t>(next)].fOffset -
                                                      nodes[static_cast<std::size_t>(at)].fOffset));
            at = next;
        }
    }
    if (fitnessClass) *fitnessClass = cls;
    return best + penalty;
}

double SegmentedLineCost::DistributionCost(int32_t n, bool dropTrailingEmpty, double bound) {
    TQ_Composer& c = *fComposer;
    const std::vector<BreakNode>& nodes = *fNodes;
    // A paragraph's last line may leave its final segments unused at no cost, unless the alignment
    // is 3. With no nodes at all the line costs nothing.
    if (dropTrailingEmpty && fAlignment != 3 && n > 0 && fNodeCounts[n - 1] == 0) {
        while (n > 0 && fNodeCounts[n - 1] == 0) --n;
        if (n == 0) return 0.0;
    }
    double total = 0.0;
    int32_t a = fStart;
    int32_t empty = -1;
    // Tests the first two breaks of a segment's text. Requiring at < b also guarantees that node
    // at + 1 exists.
    auto prohibitedStart = [&](int32_t at, int32_t b) {
        return at >= 1 && at < b && (nodes[static_cast<std::size_t>(at)].fFlags & BreakFlag::kNoBreakHere) &&
               (nodes[static_cast<std::size_t>(at + 1)].fFlags & BreakFlag::kNoBreakBefore);
    };
    auto price = [&](int32_t s, int32_t at, int32_t b) {
        uint32_t cls = 3;
        const double d = fJapanese ? c.LineDemerits_J(fSegmentWidths[s], at, b, s, fAlignment, &cls, nullptr, fRecord)
                                   : c.LineDemerits(fSegmentWidths[s], at, b, s, fAlignment, &cls, nullptr, fRecord);
        fWorstClass = std::max(fWorstClass, cls);
        // After an empty segment 50 wide, each later segment with text pays 50 * 6665 = 333250
        // more. When several are empty, the latest one counts.
        return d + (empty >= 0 ? fSegmentWidths[empty] * kAfterEmptySegment : 0.0);
    };
    for (int32_t s = 0; s < n - 1; ++s) {
        const int32_t b = a + fNodeCounts[s];
        double cost;
        if (b < a) {
            cost = LinePrice::kImpossible;
        } else if (b > a) {
            cost = price(s, a, b);
        } else {
            // On the last line the hole itself is free, but it is still remembered, so text after
            // it pays the surcharge.
            cost = fLastLine ? 0.0 : fSegmentWidths[s] * kEmptySegment;
            empty = s;
        }
        total += cost;
        if (prohibitedStart(a, b)) total += LinePrice::kProhibitedStart;
        if (total > bound) return bound;
        a = b;
    }
    if (n >= 1) {
        const int32_t s = n - 1;
        const int32_t b = a + fNodeCounts[s];
        if (b < a) {
            total += LinePrice::kImpossible;
        } else if (b > a) {
            total += price(s, a, b);
            if (prohibitedStart(a, b)) total += LinePrice::kProhibitedStart;
        } else if (!fLastLine) {
            total += fSegmentWidths[s] * kEmptySegment;
        }
    }
    return std::min(bound, total);
}

double TQ_Composer::ComputeSegmentedLineCost(LineRecord* record, int32_t from, int32_t to, uint32_t alignment,
                                             uint32_t* fitnessClass) {
    // The record is both the source of the segment widths and the receiver of the character
    // counts, so pricing a line also updates it.
    SegmentedLineCost cost(this, record, &fCurrentTable->fNodes);
    return cost.FindBestDistribution(from, to, alignment, record, fitnessClass);
}
