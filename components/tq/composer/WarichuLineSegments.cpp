/*
 * Splits the segments of a line into pieces, so that ordinary text and the stacked small lines of
 * warichu notes get their own left, width and character count. RecomposeLineSegments runs
 * ComposeLineSegment over the segments in order, passing on the node where the last one ended.
 * That function cuts the segment where warichu starts or stops, collects counts, widths and gaps,
 * and fits them to the segment's width. A negative count marks a small line that another one of
 * its stack follows: it has a width but does not move the pen.
 */
#include "composer/WarichuLineSegments.h"

#include "composer/BreakNode.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/WarichuBreakCache.h"

#include <cmath>
#include <cstdlib>

namespace {


int32_t Position(const TQTable& table, int32_t node) { return table.fStartIndex + table.Node(node).fOffset; }

bool IsTab(const BreakNode& node) {
    return node.fBreakType == BreakType::kTab || node.fBreakType == BreakType::kRightIndentTab;
}

bool EndsLine(const BreakNode& node) {
    return (node.fBreakType & (BreakType::kLineEnd | BreakType::kParagraphEndBit)) != 0;
}

}  // namespace

// Divides a stretch that stops inside a note. If notes are registered at both ends, a small line
// gets the difference of their second counts: 8 and 7 at b against 5 and 4 at a give -3 and 3. If
// one end alone has a note, both keys agree on it and its first counts are used. The small lines
// share one place on the line, so each gets the full width.
void MapSegmentOffsets(double width, TQ_Composer* composer, int32_t a, int32_t b, LinePieces* pieces) {
    const TQTable& table = *composer->CurrentTable();
    const WarichuBreakCache* cache = table.fWarichuCache.get();
    if (!cache) {
        pieces->Add(0, width);
        return;
    }
    const int32_t pa = Position(table, a);
    const int32_t pb = Position(table, b);
    const int32_t kA = cache->ResolveKey(pa, pb, false);
    const int32_t kB = cache->ResolveKey(pa, pb, true);
    const int32_t n = cache->LookupCount(kA) - 1;
    if (n < 0) {
        pieces->Add(0, width);
        return;
    }
    const uint32_t last = static_cast<uint32_t>(n);
    if (kA != kB) {
        for (uint32_t i = 0; i < last; ++i) {
            pieces->Add(-std::abs(cache->LookupEntry(kA, i, true) - cache->LookupEntry(kB, i, true)), width);
        }
        pieces->Add(std::abs(cache->LookupEntry(kA, last, true) - cache->LookupEntry(kB, last, true)), width);
        return;
    }
    for (uint32_t i = 0; i < last; ++i) pieces->Add(-cache->LookupEntry(kA, i, false), width);
    pieces->Add(cache->LookupEntry(kA, last, false), width);
}

void MapSegmentOffsetsReverse(double width, TQ_Composer* composer, int32_t a, int32_t b, LinePieces* pieces) {
    const TQTable& table = *composer->CurrentTable();
    const WarichuBreakCache* cache = table.fWarichuCache.get();
    // A line that starts inside a note (at one of its splits) continues it: its small lines are
    // the second part registered at that split. Otherwise the note ends on this line, at its end
    // or at a split, and its small lines are the first part registered there.
    const bool second = (table.Node(a).fFlags & BreakFlag::kWarichu) != 0;
    // The flag also decides which end is tried first: the line's start for a note being continued,
    // its end otherwise.
    const int32_t k = cache ? cache->ResolveKey(Position(table, a), Position(table, b), second) : 0;
    const int32_t n = cache ? cache->LookupCount(k) - 1 : -1;
    if (n < 0) {
        pieces->Add(0, width);
        return;
    }
    const uint32_t last = static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < last; ++i) pieces->Add(-cache->LookupEntry(k, i, second), width);
    pieces->Add(cache->LookupEntry(k, last, second), width);
}

// Writes the pieces of segment k to out, which the caller then owns, and returns their number. On
// return first is the node where the segment ends, ready for the next call. A segment of no
// characters returns 0 and leaves both as they were.
int32_t ComposeLineSegment(LineRecord* record, TQ_Composer* composer, int32_t* first, int32_t last, int32_t k,
                           std::unique_ptr<LineSegment[]>* out, uint32_t alignment) {
    TQTable& table = *composer->CurrentTable();
    auto node = [&](int32_t i) -> BreakNode& { return table.Node(i); };
    LineSegment& segment = record->Segments()[k];
    composer->LineWidth(*first, last, k, nullptr, false, true);
    if (segment.characterCount == 0) return 0;
    const int32_t end = node(*first).fOffset + static_cast<int32_t>(segment.characterCount);

    // The boundaries: every change between ordinary text and warichu runs.
    std::vector<int32_t> bounds{*first};
    std::vector<uint8_t> tabs{IsTab(node(*first)) ? uint8_t{1} : uint8_t{0}};
    auto push = [&](int32_t i) {
        bounds.push_back(i);
        tabs.push_back(IsTab(node(i)) ? 1 : 0);
    };
    // A node's warichu flag speaks for the stretch that ends at it. With nodes 0 to 6 and the flag
    // on 3 and 4, the boundaries are 0, 2, 4 and 6, and the stretch from 2 to 4 is the warichu
    // one.
    int32_t i = *first;
    while (node(i).fOffset <= end) {
        while (i < last && !(node(i).fFlags & BreakFlag::kWarichu)) ++i;
        if (i == last && !(node(last).fFlags & BreakFlag::kWarichu)) {
            push(last);
            break;
        }
        if (bounds.back() < i - 1) push(i - 1);
        while (i < last && (node(i).fFlags & BreakFlag::kWarichu)) ++i;
        if (i == last && (node(last).fFlags & BreakFlag::kWarichu)) {
            push(last);
            break;
        }
        if (bounds.back() < i - 1) push(i - 1);
    }
    // The segment ends where its characters do. The lowered boundary's tab mark is that of the
    // node it now stands on: the segment ends at a tab only when that node is one.
    while (bounds.size() > 1 && node(bounds.back()).fOffset > end) {
        --bounds.back();
        tabs.back() = IsTab(node(bounds.back())) ? 1 : 0;
    }
    *first = bounds.back();
    // Lowering the end can bring it to or below earlier boundaries: 0, 4, 9 lowered to 3 leaves 0,
    // 4, 3, and the 4 must go so that no stretch is empty or runs backwards.
    while (bounds.size() > 2 && !(bounds[bounds.size() - 2] < bounds.back())) {
        bounds.erase(bounds.end() - 2);
        tabs.erase(tabs.end() - 2);
    }

    LinePieces pieces;
    // The sum total covers the contributions of all stretches, while acc covers ordinary text
    // since the last tab, the part that can be stretched.
    double total = 0.0;
    double acc = 0.0;
    int32_t lastTab = -1;
    double removable = 0.0;
    std::vector<size_t> joins;
    double hang = 0.0;
    auto recordJoin = [&](size_t join) {
        if (joins.empty() || joins.back() != join) joins.push_back(join);
    };
    if (bounds.size() == 2 && (node(bounds[1]).fFlags & BreakFlag::kWarichu)) {
        const int32_t b0 = bounds[0];
        const int32_t b1 = bounds[1];
        double taken = node(b0 + 1).fStartAdjust;
        if (b0 + 1 == b1) taken += node(b1).fSoloAdjust;
        const double w = composer->LineWidth(b0, b1, k, nullptr, false, false) - taken;
        const bool nextIsWarichu = b1 + 1 >= table.NodeCount() || (node(b1 + 1).fFlags & BreakFlag::kWarichu);
        if (!EndsLine(node(b1)) && nextIsWarichu) MapSegmentOffsets(w, composer, b0, b1, &pieces);
        else MapSegmentOffsetsReverse(w, composer, b0, b1, &pieces);
        total = w + taken;
    } else {
        const size_t pairs = bounds.size() - 1;
        for (size_t m = 1; m <= pairs; ++m) {
            const int32_t p = bounds[m - 1];
            const int32_t q = bounds[m];
            const BreakNode& Q = node(q);
            const double nat = Q.fWidth - node(p).fWidth;
            const double ss = node(p + 1).fStartAdjust;
            const double ee = Q.fEndAdjust;
            const double adj = ss + ee + (p + 1 == q ? Q.fSoloAdjust : 0.0);
            const double lead = node(p + 1).fLeadingSpace;
            const double trail = Q.fTrailingSpace;
            double contribution = 0.0;
            if (!(Q.fFlags & BreakFlag::kWarichu)) {
                double r = 0.0;
                if (m == 1) {
                    if (ee != 0.0) {
                        removable -= ee;
                        recordJoin(0);
                    }
                    r = ee;
                } else {
                    // The start adjustment comes off the gap of the piece before, so this must
                    // happen before pieces.Add makes a new last piece.
                    pieces.gaps.back() -= ss;
                    if (ss != 0.0) {
                        removable -= ss;
                        recordJoin(pieces.Size() - 1);
                    }
                    if (m < pairs) {
                        r = adj;
                    } else {
                        if (Q.fFlags & BreakFlag::kSecondaryAki) hang = Q.fSpaceWidth - node(p).fSpaceWidth;
                        r = ss;
                    }
                }
                // The width includes the adjustments, and the gap takes the end adjustment back. A
                // first stretch with natural width 100, start -2 and end -3 gets width 95, gap 3
                // and contribution 98.
                pieces.Add(Q.fOffset - node(p).fOffset, nat + adj);
                pieces.gaps.back() = m < pairs || m == 1 ? -ee : 0.0;
                contribution = nat + adj - r;
                acc += contribution;
            } else {
                double v = 0.0;
                if (m == 1) {
                    v = nat + trail;
                } else if (m < pairs) {
                    v = nat + trail + lead;
                    pieces.gaps.back() -= lead;
                    if (lead != 0.0) {
                        removable -= lead;
                        recordJoin(pieces.Size() - 1);
                    }
                } else {
                    v = nat + (ee - trail) + lead;
                }
                // This can add several pieces, so gaps.back() is afterwards the gap of the note's
                // last small line, the one that moves the pen. In a middle stretch 40 wide with
                // trail 3 and lead 2 the small lines are 45 wide, and the gaps take off 2 before
                // and 3 after.
                MapSegmentOffsetsReverse(v, composer, p, q, &pieces);
                if (m == 1) {
                    const double c = ee - lead;
                    v -= c;
                    pieces.gaps.back() -= c;
                } else if (m < pairs) {
                    v -= trail + lead;
                    pieces.gaps.back() -= trail;
                } else {
                    v -= lead;
                }
                contribution = v;
            }
            if (tabs[m] != 0) {
                acc = 0.0;
                lastTab = static_cast<int32_t>(pieces.Size());
            }
            total += contribution;
        }
    }

    // Fitting the pieces to the segment.
    double width = segment.width;
    double shift = 0.0;
    if (alignment == 3 || total > width) {
        if (acc > 0.0) {
            if (total > width && hang > 0.0) {
                if (alignment != 3) hang = std::min(hang, total - width);
                total -= hang;
            }
            double share = 0.0;
            // The joins give way before the text does. With width 200, total 210, acc 100,
            // removable 4 and two joins, each join gives 2, width becomes 204 and f is 0.94, so
            // the ordinary text shrinks by the remaining 6.
            if (total != width && removable > 0.0 && !joins.empty()) {
                if (removable > std::abs(total - width)) removable = total - width;
                width += removable;
                share = removable / static_cast<double>(joins.size());
            }
            const double f = (width - total) / acc + 1.0;
            bool stacked = false;
            size_t nextJoin = 0;
            for (size_t j = 0; j < pieces.Size(); ++j) {
                const bool isJoin = nextJoin < joins.size() && joins[nextJoin] == j;
                // Stacked small lines are not scaled, since acc holds ordinary text only; the last
                // of a stack can still give up a share of its gap.
                if (pieces.counts[j] < 0) {
                    stacked = true;
                } else if (stacked) {
                    stacked = false;
                    if (isJoin) {
                        pieces.gaps[j] -= share;
                        ++nextJoin;
                    }
                } else if (static_cast<int32_t>(j) > lastTab) {
                    if (isJoin) {
                        pieces.gaps[j] -= share;
                        ++nextJoin;
                    }
                    pieces.widths[j] *= f;
                }
            }
        } else if (total != 0.0) {
            // Nothing to stretch but the pieces themselves; a total of 0 keeps their widths.
            for (double& w : pieces.widths) w *= width / total;
        }
    } else {
        // With 40 to spare, d is 20 for alignment 1 and 40 for alignment 2. A segment that opens
        // with a stack moves its start by d; otherwise the first piece with characters is widened,
        // which moves those after it.
        const double d = alignment == 1 ? (width - total) * 0.5 : alignment == 2 ? width - total : 0.0;
        if (d != 0.0) {
            if (!pieces.counts.empty() && pieces.counts[0] < 0) {
                shift = d;
            } else {
                for (size_t j = 0; j < pieces.Size(); ++j) {
                    pieces.widths[j] += d;
                    if (pieces.counts[j] > 0) break;
                }
            }
        }
    }

    const size_t n = pieces.Size();
    auto result = std::make_unique<LineSegment[]>(n);
    // Lefts in segment 0 count from its own start, and those of later segments from segment 0, so
    // x starts differently. A stack of -5 and 4, both 30 wide with no gap, at x 10 puts both small
    // lines at 10 and the next piece at 40.
    double x = k != 0 ? segment.left : 0.0;
    for (size_t j = 0; j < n; ++j) {
        result[j].left = x;
        result[j].width = pieces.widths[j];
        result[j].characterCount = static_cast<uint32_t>(std::abs(pieces.counts[j]));
        if (pieces.counts[j] >= 0) x += pieces.widths[j] + pieces.gaps[j];
    }
    if (n > 0) result[0].left = segment.left + shift;
    record->fSegmentMark = 1;
    *out = std::move(result);
    return static_cast<int32_t>(n);
}

void RecomposeLineSegments(LineRecord* record, TQ_Composer* composer, int32_t first, int32_t last, uint32_t alignment) {
    if (!record || !composer || !composer->CurrentTable()) return;
    TQTable& table = *composer->CurrentTable();
    if (first < 0 || last >= table.NodeCount() || first >= last) return;
    // A single segment spans the whole line, so its count follows from the two nodes. It must be
    // set before ComposeLineSegment uses it to find the segment's end.
    if (record->fSegmentCount == 1) {
        record->Segments()[0].characterCount =
            static_cast<uint32_t>(table.Node(last).fOffset - table.Node(first).fOffset);
    }
    // The pieces are gathered apart from the record because the loop still reads its old segments;
    // they replace those once the last one is done.
    std::vector<LineSegment> collected;
    const int32_t segments = record->fSegmentCount;
    for (int32_t k = 0; k < segments; ++k) {
        const uint32_t a = composer->AlignmentForItem(static_cast<uint32_t>(segments), k, alignment);
        std::unique_ptr<LineSegment[]> pieces;
        const int32_t n = ComposeLineSegment(record, composer, &first, last, k, &pieces, a);
        // A segment of no character wrote no piece: nothing to take or free.
        for (int32_t j = 0; j < n && pieces; ++j) collected.push_back(pieces[static_cast<size_t>(j)]);
    }
    // The count is an int16_t, so it is capped at 32767 and pieces past that are dropped.
    record->SetSegmentCount(static_cast<int16_t>(std::min<size_t>(collected.size(), 0x7FFF)));
    for (int16_t j = 0; j < record->fSegmentCount; ++j) record->Segments()[j] = collected[static_cast<size_t>(j)];
}
