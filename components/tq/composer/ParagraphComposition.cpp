#include "composer/ParagraphComposition.h"

#include "TEInterfaces.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"

#include <vector>

namespace {

bool EndsParagraph(const BreakNode& node) { return (node.fBreakType & BreakType::kParagraphEndBit) != 0; }
bool HasHyphen(const BreakNode& node) { return (node.fBreakType & BreakType::kHyphenBit) != 0; }
uint32_t ParcelOf(const BreakNode& node) { return node.fLineRecord ? node.fLineRecord->fParcelKey : 0; }

// The line ends of the path that ends at node `last`, from the end back to (not including) 0.
std::vector<int32_t> PathTo(const TQTable& table, int32_t last) {
    std::vector<int32_t> path;
    for (int32_t at = last; at > 0 && at < table.NodeCount() && static_cast<int32_t>(path.size()) <= table.NodeCount();
         at = table.Node(at).fLink) {
        path.push_back(at);
    }
    return path;
}

}  // namespace

void ParagraphComposition::Init(TE::IRecomposeHelper* helper) { InitFromHelper(helper); }

void ParagraphComposition::Begin(TQ_Composer* composer, int32_t*, bool atParagraphStart) {
    fWindowStart = 0;
    fChangedLine = -1;
    ApplyToFirstLine(composer);
    if (atParagraphStart) fStartIndentToHere = 0.0;
    fRestartIndex = 0;
    TQTable* table = composer->CurrentTable();
    if (table->NodeCount() > 0 && table->Node(0).fLineRecord) {
        LineRecord::SetIndentToHere(table->Node(0).fLineRecord, fStartIndentToHere);
    }
}

int32_t ParagraphComposition::FindBestPrevious(int32_t i, TQ_Composer* composer, int32_t* windowStart) {
    TQTable& table = *composer->CurrentTable();
    int32_t best = std::min(fWindowStart, i - 1);
    uint32_t cls = 3;
    double cost = composer->LineCost(best, i, &cls, nullptr);

    // The paragraph's last line may be short: look back over predecessors whose lines to it are
    // not too long.
    if (windowStart && best > 0) {
        while (best > 0 && cls < 4) {
            --best;
            cost = composer->LineCost(best, i, &cls, nullptr);
        }
        if (best > 0 && composer->fFirstLineIndent < 0.0 && table.Node(best).fLink == 0) {
            cost = composer->LineCost(0, i, &cls, nullptr);
            best = 0;
        }
        fWindowStart = best;
        *windowStart = best;
    }

    // Forward scan: a dearer loose line ends it (later predecessors only make the line looser),
    // a tight line at the window start moves the window on; ties go to the later node.
    for (int32_t j = best + 1; j < i; ++j) {
        uint32_t c = 3;
        const double price = composer->LineCost(j, i, &c, nullptr);
        if (price > cost) {
            if (c < 3) break;
            continue;
        }
        if (best == fWindowStart && cls >= 4) ++fWindowStart;
        best = j;
        cost = price;
        cls = c;
    }
    composer->EmptyLineCostMemo();

    // Priced again, so that node i keeps the record and the hyphenation mark of its chosen line.
    const int32_t p = best < i ? best : i - 1;
    BreakNode& node = table.Node(i);
    node.fLink = static_cast<int16_t>(p);
    uint8_t mark = 0;
    uint32_t finalClass = 3;
    node.fCost = composer->LineCost(p, i, &finalClass, &mark);
    node.fFitnessClass = static_cast<uint8_t>(finalClass);
    // The mark is the chosen line's: a node priced again (a table reused from the master cache,
    // or a paragraph set again with other limits) drops the mark of a line it no longer ends.
    node.fFlags &= ~BreakFlag::kHyphenMark;
    if (mark) {
        node.fFlags |= BreakFlag::kHyphenMark;
        if (EndsParagraph(node) && p >= 1) table.Node(p).fFlags |= BreakFlag::kHyphenMark;
    }
    return p;
}

bool ParagraphComposition::AddBreak(TQ_Composer* composer, int32_t* index) {
    TQTable& table = *composer->CurrentTable();
    const int32_t i = *index;
    if (i < 1 || i >= table.NodeCount()) return false;
    int32_t p;
    if (EndsParagraph(table.Node(i))) {
        if (composer->fPendingEndIndent < 0.0) {
            int32_t window = 0;
            p = FindBestPrevious(i, composer, &window);
        } else if (composer->fAlignment == 3 && composer->fLastLineAlignment != 3) {
            // A justified paragraph with an unjustified last line: the last line is priced both
            // ways, and the justified pricing's predecessor is kept only when it is cheaper.
            const uint32_t lastAlignment = composer->fLastLineAlignment;
            const int32_t window = fWindowStart;
            composer->fLastLineAlignment = 3;
            const int32_t p1 = FindBestPrevious(i, composer, nullptr);
            const double c1 = table.Node(i).fCost;
            composer->EmptyLineCostMemo();
            fWindowStart = window;
            composer->fLastLineAlignment = lastAlignment;
            const int32_t p2 = FindBestPrevious(i, composer, nullptr);
            if (p2 != p1 && table.Node(i).fCost > c1) {
                composer->EmptyLineCostMemo();
                fWindowStart = window;
                composer->fLastLineAlignment = 3;
                FindBestPrevious(i, composer, nullptr);
                composer->fLastLineAlignment = lastAlignment;
                p = p1;
            } else {
                p = p2;
            }
        } else {
            p = FindBestPrevious(i, composer, nullptr);
        }
    } else {
        p = FindBestPrevious(i, composer, nullptr);
    }
    BreakNode& node = table.Node(i);
    BreakNode& previous = table.Node(p);
    BreakNode::SetHyphenHistory(&node, HasHyphen(node), &previous);

    // A hyphen that ends the last line of a parcel.
    if (HasHyphen(previous) && composer->fAcrossParcelHyphenPenalty > 0.0) {
        if (ParcelOf(node) != ParcelOf(previous)) {
            previous.fFlags |= BreakFlag::kHyphenAcrossParcel;
            if (fChangedLine < 1) fChangedLine = i;
        } else {
            previous.fFlags &= ~BreakFlag::kHyphenAcrossParcel;
        }
        previous.fFlags |= BreakFlag::kAcrossParcelSeen;
    }

    if (previous.fFlags & BreakFlag::kNestedStyleLine) {
        CommitLine(composer, index, false);
        return true;
    }

    if (node.fBreakType == BreakType::kIndentToHere) {
        double width;
        if (i <= fRestartIndex) {
            if (i != fRestartIndex) return node.fBreakType < BreakType::kLineEnd;
            width = composer->LineWidth(p, i);
        } else {
            // On the first line there is nothing to compose again: the position is measured from
            // the paragraph's start node.
            const int32_t r = table.FindRestartNode(i);
            if (r > 0) {
                fWindowStart = r;
                *index = r;
                fRestartIndex = i;
            }
            const LineRecord* restart = table.Node(r).fLineRecord;
            const LineRecord* here = node.fLineRecord;
            if (!restart || !here || restart->fLineNumber >= here->fLineNumber) {
                return node.fBreakType < BreakType::kLineEnd;
            }
            width = composer->LineWidth(r, i);
            if (composer->fComposerKind == 1) {
                width -= node.fEndAdjust;
                if (composer->fTextOption3) width += composer->fJapaneseOption9 / 2.0;
            }
        }
        LineRecord* record = node.fLineRecord;
        if (record) {
            if (record->fIndentToHere > 0.0) {
                width += record->fIndentToHere;
            } else if (!record->fSegmentMark) {
                width += composer->fRightToLeft ? composer->fRightIndent : composer->fLeftIndent;
                if (record->fLineNumber == 1) width += composer->fFirstLineIndent;
            }
            LineRecord::SetNextIndentToHere(record, width);
            ReleaseLineRecord(record);
        }
    }
    return node.fBreakType < BreakType::kLineEnd;
}

void ParagraphComposition::CommitLine(TQ_Composer* composer, int32_t* index, bool atEnd) {
    TQTable& table = *composer->CurrentTable();
    int32_t best = *index;
    if (!atEnd) {
        const int32_t link = table.Node(*index).fLink;
        const LineRecord* endRecord = table.Node(link).fLineRecord;
        const uint16_t line = endRecord ? endRecord->fLineNumber : 0;
        best = link;
        for (int32_t k = *index - 1; k >= 1; --k) {
            BreakNode& node = table.Node(k);
            node.fFlags &= ~BreakFlag::kNestedStyleLine;
            const uint16_t number = node.fLineRecord ? node.fLineRecord->fLineNumber : 0;
            if (number == line && node.fCost < table.Node(best).fCost) best = k;
            if (number != line && k < link) break;
        }
    }
    composer->AdvanceLineStyleRuns(best);
    // The committed line's end starts the next line: the root fills a fresh child there.
    const uint32_t textIndex = static_cast<uint32_t>(table.Node(best).fOffset + table.fStartIndex);
    TE::IRecomposeHelper* helper = composer->fRecomposeHelper;
    if (helper && textIndex < helper->GetLineCount()) table.fRoot.AppendChildAndFill(textIndex);
    *index = best;
    // No later line may start before the committed one.
    for (int32_t k = fWindowStart; k < best; ++k) table.Node(k).fCost += LinePrice::kImpossible;
}

void ParagraphComposition::Finish(TQ_Composer* composer, int32_t last, int32_t) {
    TQTable& table = *composer->CurrentTable();
    if (last < 1 || last >= table.NodeCount()) return;
    for (int32_t k = last; k > table.Node(last).fLink; --k) {
        if (table.Node(k).fFlags & BreakFlag::kNestedStyleLine) {
            int32_t at = last;
            CommitLine(composer, &at, true);
            break;
        }
    }
    if (fChangedLine < 1) return;

    // A hyphen ended the last line of a parcel: the paragraph is broken again from the line
    // before, now with the across-parcel penalty in force.
    const std::vector<int32_t> oldPath = PathTo(table, table.Node(last).fLink);
    composer->fAcrossParcelSuspended = 0;
    const int32_t s = std::max(table.Node(fChangedLine).fLink - 1, 1);
    fWindowStart = table.Node(s).fLink;
    for (int32_t k = s; k <= last; ++k) {
        int32_t at = k;
        AddBreak(composer, &at);
    }
    const std::vector<int32_t> newPath = PathTo(table, table.Node(last).fLink);
    // Walked from the end, as far as the old path reaches: from the first difference on, the
    // lines of the new path changed.
    for (std::size_t k = 0; k < oldPath.size() && k < newPath.size(); ++k) {
        if (oldPath[k] == newPath[k]) continue;
        for (std::size_t m = k; m < newPath.size(); ++m) table.Node(newPath[m]).fFlags |= BreakFlag::kLineChanged;
        break;
    }
}
