#pragma once
// A composition policy decides which break nodes of a table end lines: total fit over the
// paragraph, or greedy line by line. The driver hands it each new node; the policy prices the
// lines that could end there and links the node to its chosen predecessor. The break search of
// the contexts asks it whether a line is pending.

#include <cstdint>
#include <vector>

namespace TE {
class IRecomposeHelper;
}
class LineRecord;
class TQ_Composer;

class CompositionPolicy {
public:
    virtual void Init(TE::IRecomposeHelper* helper) = 0;
    virtual void Begin(TQ_Composer* composer, int32_t* index, bool atParagraphStart) = 0;
    // Takes node *index into account; *index may come back lower (the policy steps back).
    // False ends the node loop.
    virtual bool AddBreak(TQ_Composer* composer, int32_t* index) = 0;
    virtual void Finish(TQ_Composer* composer, int32_t lastIndex, int32_t nextIndex) = 0;
    virtual void End(TQ_Composer* composer) = 0;
    virtual bool HasPendingLine() = 0;
    virtual double GetRemainingWidth(TQ_Composer* composer) = 0;

    // The driver owns a policy through this base for the length of one compose.
    virtual ~CompositionPolicy() = default;

    // Reads the request and the host's line at the compose start (the shared part of Init).
    void InitFromHelper(TE::IRecomposeHelper* helper);
    // Hands what the host's line at the compose start carries to node 0 of the current table.
    void ApplyToFirstLine(TQ_Composer* composer);
    // Drops the record's chained record, so that the next line is fitted again.
    static void ReleaseLineRecord(LineRecord* record);

    // Values of the host's line at the compose start, carried into the first line.
    std::vector<double> fCarriedValues;
    std::vector<int32_t> fCarriedLineCounts;
    double fStartIndentToHere = 0.0;
    double fStartMetricA = 0.0;
    double fStartMetricB = -1.0;
    double fStartValueC = 0.0;
    uint32_t fStartAlignmentMode = 1;
    uint32_t fRangeStart = 0;
    uint32_t fRangeEnd = 0;
    uint8_t fStartHyphenHistory = 0;
    // The host's line at the compose start is continued from the line before it.
    uint8_t fContinuedLineMark = 0;
};
