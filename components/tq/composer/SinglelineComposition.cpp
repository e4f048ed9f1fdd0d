/*
 * Sets lines greedily: nodes are added until the text no longer fits, then Close compares the
 * current node with earlier ones and picks the cheapest end. After Init and Begin, AddBreak takes
 * one node per call; true asks for further nodes and false stops. The index passed in can come
 * back smaller, because the chosen end may lie before the node just added. While hyphens across
 * parcels are to be avoided, a line ending in a hyphen is provisional until the next line shows
 * its parcel. Finish then walks the links back and marks the affected lines.
 */
#include "composer/SinglelineComposition.h"

#include "TEInterfaces.h"
#include "composer/LinePrice.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"

#include <cmath>

namespace {

using LinePrice::kWidthTolerance;

bool HasHyphen(const BreakNode& node) { return (node.fBreakType & BreakType::kHyphenBit) != 0; }
bool EndsParagraph(const BreakNode& node) {
    return (node.fBreakType & (BreakType::kLineEnd | BreakType::kParagraphEndBit)) != 0;
}
// A node without a line record counts as parcel 0.
uint32_t ParcelOf(const BreakNode& node) { return node.fLineRecord ? node.fLineRecord->fParcelKey : 0; }

// A node that may not end a line: a break inside no-break text (the Japanese composer: only when
// the text after it refuses a break before it).
bool MayNotEnd(const TQTable& table, int32_t k, uint32_t kind) {
    if (!(table.Node(k).fFlags & BreakFlag::kNoBreakHere)) return false;
    if (kind != 1) return true;
    // With no node after it, the Japanese composer lets the node end the line.
    return k + 1 < table.NodeCount() && (table.Node(k + 1).fFlags & BreakFlag::kNoBreakBefore);
}

}  // namespace

void SinglelineComposition::Init(TE::IRecomposeHelper* helper) {
    InitFromHelper(helper);
    fParagraphStart = static_cast<uint32_t>(helper->GetParagraphStart());
    fComposeStart = static_cast<uint32_t>(helper->GetComposeStart());
    // The helper is kept, not just read: Close asks it about single-line mode, so it has to
    // outlive the composition.
    fHelper = helper;
    fFirstHyphenCandidate = -1;
    fParcelRetryPending = 0;
    fIndentWidths.clear();
    fIndentNodes.clear();
}

void SinglelineComposition::Begin(TQ_Composer* composer, int32_t*, bool) {
    fLineStart = fPending = fIndentNode = 0;
    fRetries = 0;
    ApplyToFirstLine(composer);
    TQTable* table = composer->CurrentTable();
    if (table->NodeCount() > 0 && table->Node(0).fLineRecord) table->Node(0).fLineRecord->fStartLineState = fForcedSingleLine;
    TE::IHyphenationStyle* hyphenation =
        composer->fParagraphStyle ? composer->fParagraphStyle->GetHyphenationStyle() : nullptr;
    // The facet's second penalty switch: avoid a hyphen across parcels.
    fAvoidHyphenAcrossParcels = hyphenation && hyphenation->IsSecondPenaltySwitchOn() ? 1 : 0;
    // -1 matches no node, so the first parcel retry and the first hyphen repair are not mistaken
    // for repeats.
    fLastParcelRetry = fLastHyphenFix = -1;
}

// While hyphens across parcels are avoided, no pending line is reported, since its end may still
// be moved.
bool SinglelineComposition::HasPendingLine() { return !fAvoidHyphenAcrossParcels && fPending >= 1; }

double SinglelineComposition::GetRemainingWidth(TQ_Composer* composer) {
    TQTable& table = *composer->CurrentTable();
    // -1 means that there is no answer: nothing is pending, or the line does not have exactly one
    // segment.
    if (fPending < 1 || static_cast<int32_t>(fPending) >= table.NodeCount()) return -1.0;
    const BreakNode& pending = table.Node(static_cast<int32_t>(fPending));
    const LineRecord* record = pending.fLineRecord;
    if (!record || record->fSegmentCount >= 2 || record->fSegmentCount < 1) return -1.0;
    // The end adjustment does not count as used width: a segment of 200, a line of 180 and an
    // adjustment of 5 leave 25.
    return record->Segments()[0].width -
           (composer->LineWidth(static_cast<int32_t>(fLineStart), static_cast<int32_t>(fPending)) - pending.fEndAdjust);
}

void SinglelineComposition::AdvanceStyles(TQ_Composer* composer, int32_t index) {
    if (composer->fNestedStyleIndex < 0) return;
    TQTable& table = *composer->CurrentTable();
    if (index < 1 || index >= table.NodeCount()) return;
    // Looks through the nodes of this line alone, from its end back to the node after its start,
    // and advances the runs once however many nodes carry the flag. The link of `index` must
    // already be set.
    for (int32_t k = index; k > table.Node(index).fLink; --k) {
        if (table.Node(k).fFlags & BreakFlag::kNestedStyleLine) {
            composer->AdvanceLineStyleRuns(index);
            return;
        }
    }
}

bool SinglelineComposition::AddBreak(TQ_Composer* composer, int32_t* index) {
    TQTable& table = *composer->CurrentTable();
    const int32_t i = *index;
    if (i < 1 || i >= table.NodeCount()) return false;
    // Both values are taken before this call changes any state. Close needs them to tell whether
    // the line before this one was left provisional.
    const bool retryPendingBefore = fParcelRetryPending != 0;
    const uint32_t previousEnd = fLineStart;
    const int32_t start = static_cast<int32_t>(fLineStart);

    fPending = static_cast<uint32_t>(i);
    BreakNode& node = table.Node(i);
    node.fLink = static_cast<int16_t>(start);
    if (fAvoidHyphenAcrossParcels && HasHyphen(node) && !(node.fBreakType & BreakType::kLineEnd)) {
        node.fFlags |= BreakFlag::kAcrossParcelSeen;
    }
    const double A = composer->AvailableWidth(start, i);
    const double W = composer->LineWidth(start, i);
    // Read after AvailableWidth, because fitting the line can give the node another record.
    const LineRecord* record = node.fLineRecord;
    const bool oneSegment = !record || record->fSegmentCount <= 1;
    // The line stays open in three cases: its single node has the zero-inline flag, the text fits
    // within the tolerance, or no break is allowed here. A line of several segments that reaches
    // the paragraph's end goes to Close even when it fits, and a forbidden break cannot hold back
    // a paragraph's end.
    const bool keepsOpen = (i == start + 1 && (node.fFlags & BreakFlag::kZeroInlineValue)) ||
                           (W - A <= kWidthTolerance && (oneSegment || !EndsParagraph(node))) ||
                           ((node.fFlags & BreakFlag::kNoBreakHere) && !EndsParagraph(node));

    bool result;
    bool open;
    if (HasHyphen(node) && composer->fHyphenOption10Penalty > 0.0) {
        // Of several hyphen nodes in a row the first is remembered, and the line stays open
        // whatever its width.
        if (fFirstHyphenCandidate < 0) fFirstHyphenCandidate = i;
        open = true;
    } else {
        // The candidate survives a paragraph end without the width-search flag, where Close can
        // cut the line just before it. At other nodes that are no hyphen it is dropped.
        if (fFirstHyphenCandidate >= 0 &&
            ((node.fFlags & BreakFlag::kWidthSearch) || !(node.fBreakType & BreakType::kParagraphEndBit))) {
            fFirstHyphenCandidate = -1;
        }
        open = keepsOpen;
    }

    if (open) {
        if (node.fBreakType == BreakType::kIndentToHere) {
            // The node is remembered just when the text up to it fills the line to within the
            // tolerance; CloseAt then corrects its position.
            fIndentNode = std::fabs(A - W) < kWidthTolerance ? static_cast<uint32_t>(i) : 0;
            double offset = W;
            if (record && record->fIndentToHere > 0.0) {
                offset += record->fIndentToHere;
            } else if (record && !record->fSegmentMark) {
                offset += composer->fRightToLeft ? composer->fRightIndent : composer->fLeftIndent;
                if (record->fLineNumber == 1) offset += composer->fFirstLineIndent;
            }
            if (composer->fComposerKind == 1) {
                offset -= node.fEndAdjust;
                if (composer->fTextOption3) offset += composer->fJapaneseOption9 / 2.0;
            }
            if (node.fLineRecord) LineRecord::SetNextIndentToHere(node.fLineRecord, offset);
            // The two vectors form one stack and must grow and shrink together. CloseAt pops the
            // entries that fall behind the chosen end.
            fIndentNodes.push_back(static_cast<uint32_t>(i));
            fIndentWidths.push_back(offset);
        }
        if (!EndsParagraph(node)) {
            result = true;
        } else {
            uint32_t cls = 3;
            uint8_t mark = 0;
            // The paragraph ends in a line that fits, so there is no other end to compare and the
            // line is priced as it stands.
            node.fCost = composer->LineCost(start, i, &cls, &mark);
            node.fFitnessClass = static_cast<uint8_t>(cls);
            if (start == 0) {
                if (composer->fHyphenOption10Penalty > 0.0 && (table.Node(0).fHyphenHistory & 1)) {
                    node.fFlags |= BreakFlag::kHyphenMark;
                }
            } else if (mark) {
                // The mark goes to the node where this line starts, which is the end of the line
                // before. A first line has no such node and takes its mark from the history of
                // node 0.
                table.Node(start).fFlags |= BreakFlag::kHyphenMark;
            }
            AdvanceStyles(composer, i);
            result = false;
        }
    } else {
        result = Close(composer, index, retryPendingBefore, previousEnd);
        // Close may have moved the index back, so the styles advance to the chosen end and not to
        // node i.
        if (!result) AdvanceStyles(composer, *index);
    }

    const int32_t inHand = fFirstHyphenCandidate >= 0 ? fFirstHyphenCandidate : i;
    // A node at the offset limit stops the composition even if the line could go on.
    if (inHand < table.NodeCount() && table.Node(inHand).fOffset >= kMaxOffset) result = false;
    return result;
}

bool SinglelineComposition::Close(TQ_Composer* composer, int32_t* index, bool retryPendingBefore,
                                  uint32_t previousEnd) {
    TQTable& table = *composer->CurrentTable();
    const int32_t i = *index;
    const int32_t start = static_cast<int32_t>(fLineStart);
    const bool candidate = fFirstHyphenCandidate >= 0 && fFirstHyphenCandidate - 1 > start;
    // The cut goes one node before the first hyphen: with the line starting at 10 and the hyphen
    // at 14, c is 13. A hyphen right after the start leaves no such node, and i is used.
    const int32_t c = candidate ? fFirstHyphenCandidate - 1 : i;

    uint32_t cCls = 3;
    uint8_t cMark = 0;
    double cost = composer->LineCost(start, c, &cCls, &cMark);
    if ((table.Node(c).fBreakType & BreakType::kParagraphEndBit) && composer->fAlignment == 3 &&
        composer->fLastLineAlignment != 3) {
        const uint32_t last = composer->fLastLineAlignment;
        // A memoized cost depends on the last line's alignment, so the memo is emptied before the
        // alignment changes and again after it is restored. Otherwise a later call could return a
        // price for the wrong alignment.
        composer->EmptyLineCostMemo();
        composer->fLastLineAlignment = 3;
        uint32_t jCls = 3;
        uint8_t jMark = 0;
        const double justified = composer->LineCost(start, c, &jCls, &jMark);
        composer->fLastLineAlignment = last;
        composer->EmptyLineCostMemo();
        if (justified < cost) {
            cost = justified;
            cCls = jCls;
            cMark = jMark;
        }
    }

    // The nearest earlier node that may end the line, and the cheapest of the nodes before it
    // while the lines priced are too long or rejected.
    int32_t b = candidate ? c : i - 1;
    while (b > start && MayNotEnd(table, b, composer->fComposerKind)) --b;
    double bPrice = LinePrice::kImpossible;
    uint32_t bCls = 5;
    uint8_t bMark = 0;
    auto price = [&](int32_t k, uint32_t* cls, uint8_t* mark) {
        const double p = composer->LineCost(start, k, cls, mark);
        // A line wider than its space gets class 4, which makes the search below go further back.
        if (composer->AvailableWidth(start, k) < composer->LineWidth(start, k)) *cls = 4;
        return p;
    };
    if (b > start) {
        bPrice = price(b, &bCls, &bMark);
        uint32_t lastCls = bCls;
        // Stops at the first node whose line fits, provided the best price so far is acceptable. A
        // tie keeps the later node, because a new one must be strictly cheaper.
        for (int32_t k = b - 1; k > start && (lastCls >= 4 || bPrice >= LinePrice::kRejected); --k) {
            if (MayNotEnd(table, k, composer->fComposerKind)) continue;
            uint32_t kCls = 3;
            uint8_t kMark = 0;
            const double p = price(k, &kCls, &kMark);
            lastCls = kCls;
            if (p < bPrice) {
                b = k;
                bPrice = p;
                bCls = kCls;
                bMark = kMark;
            }
        }
    }

    int32_t e;
    double ePrice;
    uint32_t eCls;
    uint8_t eMark;
    // On equal prices c wins, so an earlier end is taken only when it is really cheaper. If no
    // earlier node may end the line, b's price is still the impossible one.
    if (!(cost > bPrice)) {
        e = c;
        ePrice = cost;
        eCls = cCls;
        eMark = cMark;
    } else {
        e = b;
        ePrice = bPrice;
        eCls = bCls;
        eMark = bMark;
        if (composer->fAlignment != 3) {
            // A ragged line does not end with a hyphen it could avoid within the zone.
            for (int32_t k = e; k - 1 > start;) {
                // A hyphen counts as avoidable when ending one node earlier leaves a gap below the
                // zone: 200 available, 180 used and a zone of 36 give 20, so the search goes on. A
                // rejected price also continues it. The end itself moves only to a cheaper line.
                const bool closeHyphen =
                    HasHyphen(table.Node(k)) &&
                    composer->AvailableWidth(start, k) - composer->LineWidth(start, k - 1) < composer->fHyphenationZone;
                if (!closeHyphen && ePrice < LinePrice::kRejected) break;
                --k;
                ++fRetries;
                uint32_t kCls = 3;
                uint8_t kMark = 0;
                const double p = composer->LineCost(start, k, &kCls, &kMark);
                if (p < ePrice) {
                    e = k;
                    ePrice = p;
                    eCls = kCls;
                    eMark = kMark;
                }
                // Bounds the search. Exceeding the limit also makes the test further down accept
                // the line, whatever its price.
                if (fRetries > kMaxRetries) break;
            }
        }
    }
    // Re-fit the chosen line, so that node e keeps its record.
    composer->EmptyLineCostMemo();
    // The trials above fitted other lines, and a memoized cost might skip the fit, hence the empty
    // memo. The price found earlier is the one stored in the node.
    composer->LineCost(start, e, &eCls, &eMark);

    BreakNode& end = table.Node(e);
    end.fLink = static_cast<int16_t>(start);
    end.fCost = ePrice;
    end.fFitnessClass = static_cast<uint8_t>(eCls);

    // A hyphen that would end a line in one parcel and go on in the next: the next line is set
    // too, and repaired when it does lie in another parcel.
    if (fAvoidHyphenAcrossParcels && HasHyphen(end) && fHelper &&
        !fHelper->RequiresSingleLineMode(static_cast<int32_t>(table.Node(start).fOffset + fComposeStart),
                                         static_cast<int32_t>(end.fOffset + fComposeStart))) {
        // Coming back to the same end means that the retry did not help. Avoidance is then
        // switched off, which also ends the retries.
        if (e == fLastParcelRetry) {
            fAvoidHyphenAcrossParcels = 0;
        } else {
            fLastParcelRetry = e;
        }
        BreakNode::SetHyphenHistory(&end, true, &table.Node(end.fLink));
        fParcelRetryPending = 1;
        // CloseAt takes the line's start from fLineStart, so the start may move to e only
        // afterwards.
        CloseAt(composer, e, i, eMark != 0);
        fLineStart = static_cast<uint32_t>(e);
        fRetries = 0;
        *index = e;
        return true;
    }

    // Accepts the line if its price is tolerable or the retries are used up; without the second
    // condition a line with no good break would stay open until the paragraph ends.
    if (ePrice < LinePrice::kRejected || fRetries > kMaxRetries) {
        CloseAt(composer, e, i, eMark != 0);
        *index = e;
        fRetries = 0;
        // The repair of a hyphen across parcels: the line before ends earlier, at a break that
        // is no hyphen, and the line after it is set again.
        if (retryPendingBefore && previousEnd > 0 && ParcelOf(end) != ParcelOf(table.Node(static_cast<int32_t>(previousEnd)))) {
            int32_t u = static_cast<int32_t>(previousEnd) - 1;
            while (u > 1 && HasHyphen(table.Node(u))) --u;
            // A break already used for the last repair is not tried again, so the two lines cannot
            // be reset without end.
            if (u >= 2 && u != fLastHyphenFix) {
                // Finish looks for these two flags together and passes the change on to the
                // following line.
                table.Node(u).fFlags |= BreakFlag::kLineChanged | BreakFlag::kAcrossParcelSeen;
                *index = u;
                fLineStart = static_cast<uint32_t>(u);
                fParcelRetryPending = 0;
                fLastHyphenFix = u;
                return true;
            }
        }
        return false;
    }
    ++fRetries;
    // No acceptable end yet: further nodes may give a better line, unless the paragraph ends here
    // and there are none to add.
    return !EndsParagraph(table.Node(i));
}

void SinglelineComposition::CloseAt(TQ_Composer* composer, int32_t e, int32_t oldIndex, bool markHyphen) {
    TQTable& table = *composer->CurrentTable();
    // The nodes behind the chosen end were fitted as ends of this line. They will belong to a
    // later line, so those records are dropped.
    for (int32_t k = e + 1; k <= oldIndex && k < table.NodeCount(); ++k) BreakNode::SetLineRecord(&table.Node(k), nullptr);
    BreakNode& end = table.Node(e);
    if (markHyphen) end.fFlags |= BreakFlag::kHyphenMark;
    bool popped = false;
    // Indent characters behind the end now belong to a later line. What remains on top of the
    // stack is the position this line hands on, or the starting one if the stack is empty.
    while (!fIndentNodes.empty() && static_cast<int32_t>(fIndentNodes.back()) > e) {
        fIndentNodes.pop_back();
        fIndentWidths.pop_back();
        popped = true;
    }
    if (popped && end.fLineRecord) {
        LineRecord::SetNextIndentToHere(end.fLineRecord, fIndentWidths.empty() ? fStartIndentToHere : fIndentWidths.back());
    }
    // The character must lie after the line's start and no later than its end. Node 0, which
    // stands for no such character, fails the first test.
    if (fIndentNode > fLineStart && static_cast<int32_t>(fIndentNode) <= e && !fIndentWidths.empty()) {
        // The line holds an indent-to-here character: fit it again, and hand on the position
        // less the stretch that follows the character.
        composer->AvailableWidth(static_cast<int32_t>(fLineStart), e);
        const int32_t at = static_cast<int32_t>(fIndentNode);
        fIndentWidths.back() -= composer->EndOfLineAdjustment(at - 1, at, e, false);
        if (table.Node(e).fLineRecord) LineRecord::SetNextIndentToHere(table.Node(e).fLineRecord, fIndentWidths.back());
    }
}

void SinglelineComposition::Finish(TQ_Composer* composer, int32_t last, int32_t) {
    if (!fAvoidHyphenAcrossParcels) return;
    TQTable& table = *composer->CurrentTable();
    if (last < 1 || last >= table.NodeCount()) return;
    int32_t q = last;
    int32_t p = table.Node(q).fLink;
    // Follows the links from the last line back to the first. The test p < q and the step limit
    // end the walk even if a link does not lead backwards.
    for (int32_t steps = 0; p > 0 && p < q && steps < table.NodeCount(); ++steps) {
        BreakNode& P = table.Node(p);
        BreakNode& Q = table.Node(q);
        // Two neighbouring lines are compared by parcel alone, and a key of 0 in the earlier line
        // gives no mark.
        if (P.fLineRecord && Q.fLineRecord && P.fLineRecord->fParcelKey != 0 &&
            P.fLineRecord->fParcelKey != Q.fLineRecord->fParcelKey) {
            P.fFlags |= BreakFlag::kHyphenAcrossParcel;
        }
        // The change reaches just the next line: the walk goes backwards, so Q has already had its
        // turn as P.
        if ((P.fFlags & BreakFlag::kAcrossParcelSeen) && (P.fFlags & BreakFlag::kLineChanged)) Q.fFlags |= BreakFlag::kLineChanged;
        q = p;
        p = P.fLink;
    }
}
