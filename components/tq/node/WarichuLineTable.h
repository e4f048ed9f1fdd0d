#pragma once
// The break opportunities of one warichu note and its division into small lines. Record 0 is
// empty; every later record holds the offset, width and second running width from the note's
// start, so the width of a small line is the difference of two records with their adjustments.
//
// A note is either set whole on one main line, its small lines balanced, or split across two main
// lines: the candidates of a split are the two parts' summaries, committed to the context's
// candidate list, and every division is registered with the break table.

#include "composer/BreakNode.h"

#include <cstdint>
#include <vector>

struct BreakCandidateList;
class TQTable;
namespace TE {
class IWarichuStyle;
}

class WarichuLineTable {
public:
    // Records beyond this many break records are not collected.
    static constexpr int32_t kMaxRecords = 500;
    // Within this a running width reaches the share of a line.
    static constexpr double kShareTolerance = 0.000488;

    // A line count below 1 sets the note on one small line.
    WarichuLineTable(BreakCandidateList* output, TE::IWarichuStyle* style, uint32_t start);

    // Takes a child's candidate (relative to the last one) into the table: appended as a record of
    // its own, or merged into the last record when no break may fall between them.
    void Add(const BreakNode& candidate);
    int32_t RecordCount() const { return static_cast<int32_t>(fRecords.size()); }

    // W(a, b, e): the width of a small line that follows record a, begins with b and ends at e.
    double Width(int32_t a, int32_t b, int32_t e) const;
    void SplitEvenly();
    void BalanceLines();
    // The first widest line of the division and its width.
    int32_t GetWidestLine(std::vector<int32_t>& lineEnds, double* width) const;
    // The note's own forced line breaks end its small lines; the rest is shared evenly.
    void LayoutWithForcedBreaks(TQTable* breakTable);
    // The whole note and each useful split of it across two main lines.
    void FindSplitCandidates(TQTable* breakTable);
    BreakNode PopBack();
    void PushFront(const BreakNode& record);
    // The characters of each small line.
    std::vector<uint32_t> LineCounts() const;

    std::vector<BreakNode> fRecords;
    BreakNode fSummary;
    std::vector<int32_t> fLineEnds;
    BreakCandidateList* fOutput;
    TE::IWarichuStyle* fStyle;
    uint32_t fStart;
    int32_t fLineCount;
    int32_t fForcedCount = 0;

private:
    static bool EndsLine(const BreakNode& record) {
        return (record.fBreakType & (BreakType::kLineEnd | BreakType::kParagraphEndBit)) != 0;
    }
    static bool IsForced(const BreakNode& record) { return (record.fBreakType & BreakType::kLineEnd) != 0; }
    // The fewest characters on a small line; a line ended by a line-end character counts it not.
    int32_t FewestCharacters() const;
    void Register(TQTable* breakTable) const;
    // The first record i (from 1) whose first small line W(0, 1, i) reaches the target; the
    // record count when none does.
    int32_t FirstLineEnd(double target);

    // The widest first small line up to each record: a first line depends only on the records up
    // to its end, so while the records before an index stay, so does the running maximum, and the
    // first line to reach a width is found by bisection. Splitting a note pops records from its
    // end one at a time and asks again each time.
    std::vector<double> fFirstLineMax;
    // Scratch line ends of the balancing, kept to spare an allocation per arrangement tried.
    std::vector<int32_t> fTrialEnds, fBestEnds;
};
