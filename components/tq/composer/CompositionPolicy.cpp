/*
 * Carries the state of the host's line at the compose start over into a new compose.
 * InitFromHelper resets the policy's fields and fills them from the request and that line;
 * ApplyToFirstLine later writes them to node 0 of the composer's current table and to its line
 * record. The first must therefore run before the second, and the table needs its node 0 by then.
 */
#include "composer/CompositionPolicy.h"

#include "TEInterfaces.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"

void CompositionPolicy::InitFromHelper(TE::IRecomposeHelper* helper) {
    fRangeStart = static_cast<uint32_t>(helper->GetTextRangeStart());
    fRangeEnd = fRangeStart + static_cast<uint32_t>(helper->GetTextRangeLength());
    fCarriedValues.clear();
    fCarriedLineCounts.clear();
    fStartAlignmentMode = 1;
    fStartMetricB = -1.0;
    fStartIndentToHere = fStartMetricA = fStartValueC = 0.0;
    fContinuedLineMark = 0;

    TE::IWaxLine* line = helper->GetCurrentWaxLine();
    if (!line) {
        fStartHyphenHistory = 0;
        return;
    }
    uint32_t lineKey = 0, requestKey = 0;
    line->GetParcelKey(&lineKey);
    helper->GetParcelKey(&requestKey);
    // Metrics and position values carry over only within the same parcel; otherwise the defaults
    // set above stand, such as -1 for fStartMetricB.
    if (lineKey == requestKey) {
        // The line's extent start is its height metric (field 4): the em box of a Japanese
        // line, else the leading; its leading (field 1) is that plus the extent gap, which a
        // Japanese line keeps apart and every other line holds as 0.
        fStartMetricA = line->GetLineHeightA();
        fStartMetricB = line->GetLineHeightA() + line->GetLineHeightB();
        fStartValueC = line->GetBaselineShift();
        fStartAlignmentMode = line->GetGridAlignment();
        std::vector<double> extents;
        std::vector<uint32_t> counts;
        line->GetPositionValues(extents, counts);
        for (std::size_t i = 0; i < extents.size() && i < counts.size(); ++i) {
            fCarriedValues.push_back(extents[i]);
            fCarriedLineCounts.push_back(static_cast<int32_t>(counts[i]));
        }
        // Drops trailing values whose line count is 1 or less, stopping at the first larger one
        // from the end: counts 3, 1, 2, 1 become 3, 1, 2. Both vectors shrink together because
        // ApplyToFirstLine reads them by one index.
        while (!fCarriedLineCounts.empty() && fCarriedLineCounts.back() <= 1) {
            fCarriedLineCounts.pop_back();
            fCarriedValues.pop_back();
        }
    }
    // Indent and hyphen history depend on the compose starting inside the paragraph, not on the
    // parcel.
    if (helper->GetComposeStart() == helper->GetParagraphStart()) {
        fStartHyphenHistory = 0;
    } else {
        fStartIndentToHere = line->GetLineBaseline();
        fStartHyphenHistory = helper->GetStartLineState();
        // The line ends with a hyphen that the avoid-across-parcels rule let stand.
        fContinuedLineMark = line->GetLineFlagF() ? 1 : 0;
    }
}

void CompositionPolicy::ApplyToFirstLine(TQ_Composer* composer) {
    TQTable* table = composer->CurrentTable();
    if (!table || table->NodeCount() == 0) return;
    BreakNode& first = table->Node(0);
    // Set before the record check, so the history reaches node 0 even when it has no line record.
    first.fHyphenHistory = fStartHyphenHistory;
    LineRecord* record = first.fLineRecord;
    if (!record) return;
    LineRecord::SetIndentToHere(record, fStartIndentToHere);
    for (std::size_t i = 0; i < fCarriedValues.size(); ++i) {
        LineRecord::AddPositionValue(record, fCarriedValues[i], fCarriedLineCounts[i]);
    }
    record->fMetrics.Field(1) = fStartMetricB;
    record->fMetrics.Field(4) = fStartMetricA;
    record->fCharAlignOffset = fStartValueC;
    record->fAlignmentMode = fStartAlignmentMode;
}

void CompositionPolicy::ReleaseLineRecord(LineRecord* record) {
    if (record) record->DropChained();
}
