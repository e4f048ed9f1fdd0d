#pragma once
// Total fit: every break node keeps the cheapest path of lines that ends at it, found among the
// nodes of a sliding window of candidate predecessors. The window's start moves forward past
// nodes whose lines to the current node are already too tight, so the cost of the best path to
// a node that leaves the window is final.

#include "composer/CompositionPolicy.h"

class ParagraphComposition final : public CompositionPolicy {
public:
    void Init(TE::IRecomposeHelper* helper) override;
    void Begin(TQ_Composer* composer, int32_t* index, bool atParagraphStart) override;
    bool AddBreak(TQ_Composer* composer, int32_t* index) override;
    void Finish(TQ_Composer* composer, int32_t lastIndex, int32_t nextIndex) override;
    void End(TQ_Composer*) override {}
    bool HasPendingLine() override { return false; }
    double GetRemainingWidth(TQ_Composer*) override { return -1.0; }

    // Links node i to its cheapest predecessor and returns it. With `windowStart` (the
    // paragraph's last line) the window may first move back over lines that are not too long.
    int32_t FindBestPrevious(int32_t i, TQ_Composer* composer, int32_t* windowStart);
    // Fixes the line in which a nested line style ends.
    void CommitLine(TQ_Composer* composer, int32_t* index, bool atEnd);

    int32_t WindowStart() const { return fWindowStart; }
    int32_t ChangedLine() const { return fChangedLine; }

private:
    int32_t fRestartIndex = 0;
    int32_t fWindowStart = 0;
    int32_t fChangedLine = -1;
};
