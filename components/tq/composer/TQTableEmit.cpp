// The final path of a paragraph becomes its lines.
//
// While composing, each node links to its best predecessor; once the policy has finished, the
// links of the path that ends at the last node are reversed into a forward chain of line ends,
// each line is settled (alignment by page side, segment distribution) and one host wax line per
// line is made, filled and handed to the request.

#include "composer/TQTable.h"

#include "TEInterfaces.h"
#include "VXAssert.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/WarichuLineSegments.h"

#include <algorithm>
#include <cmath>

namespace {

bool EndsParagraph(const BreakNode& node) { return (node.fBreakType & BreakType::kParagraphEndBit) != 0; }

// Alignments 7 and 8 follow the spine: towards it (7) or away from it (8).
uint32_t ResolveBySide(uint32_t alignment, uint32_t side) {
    if (side != 0) return alignment == 7 ? 0 : 2;
    return alignment == 7 ? 2 : 0;
}

}  // namespace

void TQTable::FinalizeBreaks(uint32_t, int32_t last) {
    if (last < 0 || last >= NodeCount()) return;
    TruncateNodes(last + 1);
    int32_t p = Node(last).fLink;
    Node(last).fLink = 0;
    int32_t c = last;
    // Links always point backwards, so the walk ends; the count bounds it all the same.
    for (int32_t steps = 0; p > 0 && p < c && steps <= last; ++steps) {
        const int32_t n = Node(p).fLink;
        Node(p).fLink = static_cast<int16_t>(c);
        c = p;
        p = n;
    }
    fFirstLineEnd = c;

    TQ_Composer* composer = fComposer;
    if (!composer) return;
    uint32_t previousParcel = 0xFFFFFFFFu;
    uint32_t previousResult = 0;
    int32_t s = 0;
    int32_t e = fFirstLineEnd;
    for (int32_t steps = 0; s < last && e > s && e < NodeCount() && steps <= last; ++steps) {
        BreakNode& end = Node(e);
        LineRecord* record = end.fLineRecord;
        if (!record) break;
        uint32_t a = EndsParagraph(end) ? composer->fLastLineAlignment : composer->fAlignment;
        if (a == 7 || a == 8) {
            if (composer->fVertical) {
                a = 0;
            } else {
                const uint32_t u = record->fParcelId;
                if (u != previousParcel) {
                    uint32_t result;
                    if (u == 0) {
                        result = ResolveBySide(a, 0);
                    } else {
                        TE::IComposeHelperBase* helper = composer->ActiveHelper();
                        result = ResolveBySide(a, helper ? helper->GetPageSide(u) : 0);
                    }
                    previousParcel = u;
                    previousResult = result;
                }
                a = previousResult;
            }
        }
        if (record->fSegmentCount > 1) composer->ComputeSegmentedLineCost(record, s, e, a, nullptr);
        if ((s < e && (Node(s + 1).fFlags & BreakFlag::kWarichu)) ||
            fBreakIndex.CountBetween(s, e, nullptr, 4) > 0) {
            RecomposeLineSegments(record, composer, s, e, a);
        }
        s = e;
        e = Node(e).fLink;
        if (e == 0) break;
    }
}

void TQTable::EmitLines(TE::IRecomposeHelper* helper) {
    TQ_Composer* c = fComposer;
    if (!helper || !c || fFirstLineEnd <= 0) return;
    const bool grid = c->fGridOn && c->fGridValue >= 1;
    double ratioSum = 0.0;
    uint64_t ratioCount = 0;
    int32_t s = 0;
    int32_t e = fFirstLineEnd;
    for (int32_t steps = 0; e > s && e < NodeCount() && steps < NodeCount(); ++steps) {
        BreakNode& end = Node(e);
        LineRecord* record = end.fLineRecord;
        const int32_t chars = end.fOffset - Node(s).fOffset;
        // A first line of no character: the contexts found no break in the paragraph's text.
        VX_ASSERT(s > 0 || chars >= 1, "TQTable::EmitLines: the paragraph's first line holds no character");
        if (!record || chars < 1) break;
        TE::IWaxLine* wax = helper->NewWaxLine();
        if (!VX_ASSERT(wax != nullptr, "TQTable::EmitLines: the host gives no wax line")) break;
        const bool hasValues = fBreakIndex.HasValueInRange(static_cast<uint32_t>(s), e);
        if (record->fSegmentCount == 1) record->Segments()[0].characterCount = static_cast<uint32_t>(chars);
        BreakNode::FlagsToLineRecord(&end, record);
        LineRecord::ExportToHostLine(record, wax, static_cast<uint32_t>(chars), hasValues);

        wax->SetBreakFlagC((end.fBreakType & BreakType::kHyphenBit) != 0);  // hyphenated
        if (end.fFlags & (BreakFlag::kHyphenMark | BreakFlag::kHyphenAcrossParcel)) wax->SetBreakFlagA(true);  // warning
        wax->SetFitnessClass(end.fFitnessClass);
        wax->SetBreakFlagB(fBreakIndex.CountBetween(s, e, nullptr, 2) > 0);  // break mark
        if (fBreakIndex.CountBetween(s, e, nullptr, 5) == 0 && c->fAlignment != 7 && c->fAlignment != 8) {
            if (hasValues) {
                const int32_t lineStart = helper->GetLineStart();
                TE::IInlineGraphicHandler* graphics = helper->GetInlineGraphicHandler();
                for (const OwnedItemRecord* item = helper->GetOwnedItemsBegin(); item && item != helper->GetOwnedItemsEnd();
                     ++item) {
                    if (item->kind != OwnedItemRecord::kInlineGraphic || item->position < lineStart ||
                        item->position >= lineStart + chars) {
                        continue;
                    }
                    if (graphics && graphics->IsInlineGraphic(item->id)) {
                        wax->SetHasInlineGraphic(true);  // needs rebuild
                        break;
                    }
                }
            }
        } else {
            wax->SetHasInlineGraphic(true);
            wax->SetLineFlagG(true);  // page-side dependent
            if (c->GetCachedParagraphFlag()) wax->SetLineFlagD(true);
        }
        wax->SetLastLine(grid);  // grid aligned
        FillWaxLine(wax, s, e, &ratioSum, &ratioCount);

        const bool lastOfPath = end.fLink == 0;
        const bool gridFlag = lastOfPath && grid && !EndsParagraph(end);
        if (lastOfPath && grid && EndsParagraph(end)) {
            const double d = helper->GetLineStart() == helper->GetParagraphStart()
                                 ? wax->GetLineY() - wax->GetLineHeightA()
                                 : helper->GetStartLineDelta();
            const double n = static_cast<int16_t>(c->fGridValue);
            double g;
            if (!c->fTextOption3) {
                g = n * c->fParcelMeasure;
            } else {
                g = (n - 1.0) * c->fJapaneseOption10 +
                    (c->fVertical ? c->fLineFactorVertical : c->fLineFactorHorizontal) * c->fJapaneseOption8 * n;
            }
            const double delta = g + d - wax->GetLineY();
            wax->SetLineRealC(wax->GetLineRealC() + delta);
            wax->SetLineRealD(wax->GetLineRealD() + delta);
            wax->SetGridAdjusted(true);
        }
        helper->AddWaxLine(wax, static_cast<uint32_t>(chars), gridFlag, false, false, false);
        if (c->fShapingModePending) {
            c->fNoSubstitutionLog = wax->GetCarriedState();
            c->fShapingModePending = 0;
        }
        if (lastOfPath) break;
        s = e;
        e = end.fLink;
    }
}

void TQTable::FillWaxLine(TE::IWaxLine* wax, int32_t s, int32_t e, double* ratioSum, uint64_t* ratioCount) {
    TQ_Composer* c = fComposer;
    if (!wax || !c || e < 0 || e >= NodeCount()) return;
    LineRecord* R = Node(e).fLineRecord;
    if (!R) return;
    int32_t k = s;
    // Where the segment's characters start. A warichu note's small lines are pieces of their own
    // that share the note's break nodes, so a piece starts at the last node not past its first
    // character, not at the node where the piece before it ended.
    int32_t position = Node(s).fOffset;
    const bool lastLine = Node(e).fLink == 0 && EndsParagraph(Node(e));
    for (int16_t i = 0; i < R->fSegmentCount; ++i) {
        int32_t count = static_cast<int32_t>(R->Segments()[i].characterCount);
        if (count == 0) {
            wax->SetSegmentEndWidth(0.0, i);
            continue;
        }
        while (k > s && Node(k).fOffset > position) --k;
        position += count;
        const int32_t f = k + 1;
        VX_ASSERT_AT(f <= e, "leftMostNode <= right", "components/tq/composer/TQTable", 599);
        int32_t j = f;
        for (; j < NodeCount(); ++j) {
            count -= Node(j).fOffset - Node(j - 1).fOffset;
            if (count < 1) break;
        }
        double w = 0.0;
        if (j < NodeCount()) {
            w = c->EndOfLineAdjustment(k, k + 1, j, false);
            wax->SetSegmentEndWidth(w, i);
        }
        const bool lastSegment = i == R->fSegmentCount - 1;
        if (lastLine && lastSegment) {
            TE::IJustificationStyle* justification = c->fJustificationStyle;
            if (*ratioCount > 0 && c->fComposerKind == 3 && c->fAlignment == 3 && c->fLastLineAlignment != 3 &&
                justification && justification->GetKashidaWidth() != 0.0 && justification->GetJustificationMethod() > 2) {
                const int32_t m = wax->GetSegmentCount() - 1;
                const double v = wax->GetSegmentEndWidth(m) * (*ratioSum / static_cast<double>(*ratioCount));
                const double width = wax->GetSegmentWidth(m);
                if (std::isfinite(v) && v != width) wax->SetSegmentEndLimit(std::min(v, width), m);
            }
        } else if (w > LinePrice::kWidthTolerance) {
            // A segment of no natural width has no stretch ratio: it would reach the host as inf.
            *ratioSum += R->Segments()[i].width / w;
            *ratioCount += 1;
        }
        k = j;
        if (k >= NodeCount()) break;
    }
}
