#pragma once
// A break table made by hand: node 0 and one node per candidate, with running widths, space
// widths and break types as given, in a frame of one column of fixed width (a line in no
// parcel keeps its predecessor's segment), so that line prices can be worked out by hand.

#include "composer/LineRecord.h"
#include "composer/ParagraphComposition.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "support/AssertionCapture.h"

#include <vector>

namespace tqtest {

struct Candidate {
    double width;        // of the text since the previous candidate, its trailing space included
    int16_t characters;  // since the previous candidate
    uint8_t breakType = BreakType::kOrdinary;
    uint8_t quality = 0;
    uint32_t flags = 0;
    double space = 0.0;  // adjustable space since the previous candidate
};

class LinePricing : public AssertionCapture {
protected:
    // Fills the composer's table; metrics field 3 (cap height) 12 makes the size measure 12 and
    // the penalty unit (a twelfth of it) 1.
    void Build(const std::vector<Candidate>& candidates, double column = 150.0) {
        table = composer.CurrentTable();
        table->ClearNodes();
        table->RunMetricsTable::Clear();
        metrics = RunMetrics();
        metrics.Field(1) = 12.0;
        metrics.Field(2) = 9.0;
        metrics.Field(3) = 12.0;
        BreakNode first;
        LineRecord* start = LineRecord::Create(&composer, 0, 0.0, 0, 1);
        start->SetSegmentCount(1);
        start->Segments()[0].width = column;
        BreakNode::SetLineRecord(&first, start);
        table->AppendNode(first, metrics, 1.0, true);  // the table's node takes the reference
        double width = 0.0, space = 0.0;
        int16_t offset = 0;
        for (const Candidate& c : candidates) {
            BreakNode node;
            width += c.width;
            space += c.space;
            offset = static_cast<int16_t>(offset + c.characters);
            node.fWidth = width;
            node.fSpaceWidth = space;
            node.fOffset = offset;
            node.fBreakType = c.breakType;
            node.fBreakQuality = c.quality;
            node.fFlags = c.flags;
            table->AppendNode(node, metrics, 1.0, true);
        }
        composer.EmptyLineCostMemo();
    }
    // Runs the total fit over the table as the driver does.
    void ComposeByTotalFit() {
        ParagraphComposition policy;
        int32_t index = 1;
        policy.Begin(&composer, &index, true);
        for (int32_t i = 1; i < table->NodeCount(); ++i) {
            int32_t at = i;
            if (!policy.AddBreak(&composer, &at)) break;
        }
        policy.Finish(&composer, table->NodeCount() - 1, table->NodeCount());
    }
    // The price of a line alone: its demerits, whatever path led to its start.
    double Demerits(int32_t from, int32_t to, uint32_t* cls = nullptr) {
        composer.EmptyLineCostMemo();
        const double saved = table->Node(from).fCost;
        table->Node(from).fCost = 0.0;
        const double d = composer.LineCost(from, to, cls, nullptr);
        table->Node(from).fCost = saved;
        composer.EmptyLineCostMemo();
        return d;
    }

    TQ_Composer composer;
    TQTable* table = nullptr;
    RunMetrics metrics;
};

}  // namespace tqtest
