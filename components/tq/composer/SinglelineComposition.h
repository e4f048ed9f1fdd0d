#pragma once
// Greedy breaking: the open line that begins at the line start takes node after node until it
// must close; then the cheapest allowed end is chosen by looking back from the node that did not
// fit. One compose sets one line (the first after the compose start, or the paragraph's last);
// only the repairs of a hyphen across parcels go on to a further line.

#include "composer/CompositionPolicy.h"

#include <vector>

class SinglelineComposition final : public CompositionPolicy {
public:
    // Node offsets at or beyond this stop the greedy loop, well inside the 16-bit offsets.
    static constexpr int32_t kMaxOffset = 32617;
    // A line whose every end is rejected stays open for at most this many retries.
    static constexpr int kMaxRetries = 5;

    explicit SinglelineComposition(bool forcedSingleLine = false) : fForcedSingleLine(forcedSingleLine ? 1 : 0) {}

    void Init(TE::IRecomposeHelper* helper) override;
    void Begin(TQ_Composer* composer, int32_t* index, bool atParagraphStart) override;
    bool AddBreak(TQ_Composer* composer, int32_t* index) override;
    void Finish(TQ_Composer* composer, int32_t lastIndex, int32_t nextIndex) override;
    void End(TQ_Composer*) override {}
    bool HasPendingLine() override;
    double GetRemainingWidth(TQ_Composer* composer) override;

    uint32_t LineStart() const { return fLineStart; }

private:
    // Closes the open line before node i; true goes on to the next node.
    bool Close(TQ_Composer* composer, int32_t* index, bool retryPendingBefore, uint32_t previousEnd);
    // The greedy end of a closed line has moved: the records after it are dropped and the
    // indent-to-here positions of the nodes after it forgotten.
    void CloseAt(TQ_Composer* composer, int32_t e, int32_t oldIndex, bool markHyphen);
    // Moves the nested line style on after a closed line.
    void AdvanceStyles(TQ_Composer* composer, int32_t index);

    int32_t fLastParcelRetry = -1;
    int32_t fLastHyphenFix = -1;
    std::vector<double> fIndentWidths;
    std::vector<uint32_t> fIndentNodes;
    uint32_t fParagraphStart = 0;
    uint32_t fLineStart = 0;
    uint32_t fPending = 0;
    uint32_t fIndentNode = 0;
    int32_t fFirstHyphenCandidate = -1;
    uint8_t fForcedSingleLine = 0;
    uint8_t fAvoidHyphenAcrossParcels = 0;
    uint8_t fParcelRetryPending = 0;
    // Retries of the open line whose every end was rejected.
    int fRetries = 0;
    uint32_t fComposeStart = 0;
    TE::IRecomposeHelper* fHelper = nullptr;
};
