#pragma once
// The price of a line that the frame's wrap splits into segments side by side: the line's break
// nodes are distributed over its segments, each segment priced like a line of its own, and a
// bounded local search looks for the cheapest distribution.

#include <cstdint>
#include <vector>

class LineRecord;
class TQ_Composer;
struct BreakNode;

class SegmentedLineCost {
public:
    // Frame fitting gives a line at most five segments; the arrays leave room to spare.
    static constexpr int kMaxSegments = 32;

    SegmentedLineCost(TQ_Composer* composer, LineRecord* record, std::vector<BreakNode>* nodes);

    // The demerits of the best distribution of the nodes from..to plus the line's break penalty;
    // `update` (when given) receives each segment's character count.
    double FindBestDistribution(int32_t from, int32_t to, uint32_t alignment, LineRecord* update,
                                uint32_t* fitnessClass);
    // The demerits of the current distribution over n segments, or `bound` as soon as the running
    // sum passes it.
    double DistributionCost(int32_t n, bool dropTrailingEmpty, double bound);

    const int32_t* NodeCounts() const { return fNodeCounts; }

private:
    TQ_Composer* fComposer;
    LineRecord* fRecord;
    std::vector<BreakNode>* fNodes;
    double fSegmentWidths[kMaxSegments] = {};
    int32_t fNodeCounts[kMaxSegments] = {};
    int32_t fStart = 0;
    uint32_t fAlignment = 0;
    uint32_t fWorstClass = 3;
    uint8_t fLastLine = 0;
    uint8_t fJapanese = 0;
};
