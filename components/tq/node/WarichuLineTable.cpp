/*
 * Collects the breaks of a warichu note as running totals, divides them into small lines of nearly
 * equal width and reports the result as break candidates. Add fills the table first; SplitEvenly
 * or LayoutWithForcedBreaks then sets fLineEnds and fSummary. FindSplitCandidates starts from that
 * summary and moves records from the end into a second table, dividing both anew at each step.
 * Line ends are record indices, and the cached maxima in fFirstLineMax must be cut back or cleared
 * whenever the records they cover change.
 */
#include "node/WarichuLineTable.h"

#include "TEJapaneseFacets.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "node/BreakCandidateList.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t LineCountOf(TE::IWarichuStyle* style) {
    const int32_t count = style ? style->GetLineCount() : 1;
    // Fewer than one small line would leave the note nowhere to go.
    return count < 1 ? 1 : count;
}

void AddRunning(BreakNode* to, const BreakNode& from) {
    to->fOffset = static_cast<int16_t>(to->fOffset + from.fOffset);
    to->fWidth += from.fWidth;
    to->fSpaceWidth += from.fSpaceWidth;
}

}  // namespace

// The empty record 0 lets the first small line be measured as a difference like the others, and
// keeps fRecords.back() valid before anything is added.
WarichuLineTable::WarichuLineTable(BreakCandidateList* output, TE::IWarichuStyle* style, uint32_t start)
    : fRecords(1), fOutput(output), fStyle(style), fStart(start), fLineCount(LineCountOf(style)) {
    fLineEnds.assign(static_cast<std::size_t>(fLineCount), 0);
}

void WarichuLineTable::Add(const BreakNode& candidate) {
    BreakNode b = candidate;
    // Changed before the forced breaks are counted, so the count goes by the type the record is
    // stored with.
    if (b.fBreakType == BreakType::kIndentToHere) b.fBreakType = BreakType::kOrdinary;
    if (IsForced(b)) ++fForcedCount;
    BreakNode& last = fRecords.back();
    // Merging needs both sides to forbid the break. Record 0 is never merged into, as it has to
    // stay empty.
    const bool merge = fRecords.size() > 1 && (b.fFlags & BreakFlag::kNoBreakBefore) &&
                       (last.fFlags & BreakFlag::kNoBreakHere);
    if (merge) {
        // The last record's width is about to change, so its cached maximum is dropped: with 5
        // records, entries 0 to 3 stay and entry 4 goes.
        if (fFirstLineMax.size() >= fRecords.size()) fFirstLineMax.resize(fRecords.size() - 1);
        AddRunning(&last, b);
        last.fBreakType = b.fBreakType;
        last.fBreakQuality = b.fBreakQuality;
        last.fHyphenHistory = b.fHyphenHistory;
        // Keeps the low 16 bits and fills the upper half with copies of bit 15: 0x00018001 becomes
        // 0xFFFF8001.
        last.fFlags = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(b.fFlags & 0xFFFF)));
        return;
    }
    BreakNode record = b;
    record.fLink = 0;
    record.fLineRecord = nullptr;
    // Starts from the previous totals and then adds the candidate's own values: widths of 10, 12
    // and 8 are stored as 10, 22 and 30.
    record.fOffset = last.fOffset;
    record.fWidth = last.fWidth;
    record.fSpaceWidth = last.fSpaceWidth;
    AddRunning(&record, b);
    record.fStartAdjust = 0.0;
    record.fEndAdjust = 0.0;
    fRecords.push_back(record);
}

double WarichuLineTable::Width(int32_t a, int32_t b, int32_t e) const {
    return TQ_Composer::EndOfLineAdjustment(fRecords, a, b, e, false);
}

int32_t WarichuLineTable::FirstLineEnd(double target) {
    const int32_t c = RecordCount();
    if (fFirstLineMax.empty()) fFirstLineMax.push_back(-INFINITY);  // no line ends at record 0
    const auto first = fFirstLineMax.begin() + 1;
    // The maxima never fall, so bisection works even where the widths do: widths of 10, 9 and 14
    // give maxima of 10, 10 and 14, and a target of 12 finds record 3.
    if (fFirstLineMax.back() >= target) {
        return static_cast<int32_t>(
            std::partition_point(first, fFirstLineMax.end(), [target](double m) { return !(m >= target); }) -
            fFirstLineMax.begin());
    }
    // Measured on only as far as the target is reached, as a scan would.
    for (int32_t i = static_cast<int32_t>(fFirstLineMax.size()); i < c; ++i) {
        const double w = Width(0, 1, i);
        // A NaN width reaches no target, so it leaves the maximum as it was.
        fFirstLineMax.push_back(w > fFirstLineMax.back() ? w : fFirstLineMax.back());
        if (w >= target) return i;
    }
    return c;
}

// Fills a line until it reaches its share, then shares what is left among the remaining lines: of
// 100 on three lines the first aims at 33.3, and if it comes to 40 the second aims at 30.
// BalanceLines then evens out the overshoot.
void WarichuLineTable::SplitEvenly() {
    const int32_t c = RecordCount();
    const int32_t lines = fLineCount;
    double total = Width(0, 0, c - 1);
    double target = total / lines;
    int32_t end = 0;
    for (int32_t k = 0; k + 1 < lines; ++k) {
        int32_t i = end + 1;
        double width = 0.0;
        if (k == 0) {
            i = FirstLineEnd(target);
            if (i < c) width = Width(0, 1, i);
        } else {
            for (; i < c; ++i) {
                width = Width(end, end + 1, i);
                if (width >= target) break;
            }
        }
        if (i >= c) {
            // The records ran out: this line and every later one end with the note.
            for (int32_t j = k; j < lines; ++j) fLineEnds[static_cast<std::size_t>(j)] = c - 1;
            break;
        }
        fLineEnds[static_cast<std::size_t>(k)] = i;
        end = i;
        total -= width;
        target = total / (lines - k - 1);
    }
    fLineEnds.back() = c - 1;
    BalanceLines();
}

// Also changes lineEnds: an end below its predecessor is raised to it, which leaves an empty line
// of width 0. Only a greater width replaces the best, so a tie goes to the earlier line.
int32_t WarichuLineTable::GetWidestLine(std::vector<int32_t>& lineEnds, double* width) const {
    const int32_t c = RecordCount();
    int32_t widest = 0;
    double best = -INFINITY;
    for (std::size_t k = 0; k < lineEnds.size(); ++k) {
        double w = 0.0;
        if (k == 0) {
            w = Width(0, 1, lineEnds[0]);
        } else {
            lineEnds[k] = std::max(lineEnds[k], lineEnds[k - 1]);
            const int32_t from = lineEnds[k - 1];
            if (lineEnds[k] < c && lineEnds[k] > from) w = Width(from, from + 1, lineEnds[k]);
        }
        if (w > best) {
            best = w;
            widest = static_cast<int32_t>(k);
        }
    }
    if (width) *width = lineEnds.empty() ? 0.0 : best;
    return widest;
}

// Narrows the widest small line by shifting records to the lines around it, then writes the
// summary. With nothing but record 0 it returns at once and fSummary stays as it was.
void WarichuLineTable::BalanceLines() {
    const int32_t c = RecordCount();
    if (c < 2) return;
    double best = 0.0;
    int32_t widest = GetWidestLine(fLineEnds, &best);
    const int32_t lines = fLineCount;
    // Every round takes a strictly narrower arrangement, of which there are finitely many.
    std::vector<int32_t> ends;
    for (;;) {
        const double before = best;
        fBestEnds = fLineEnds;
        int32_t bestWidest = widest;
        // Measuring raises line ends below their predecessors: it does so on a copy, as the
        // next step goes on from the arrangement as it was moved.
        auto consider = [&] {
            fTrialEnds = ends;
            double w = 0.0;
            const int32_t index = GetWidestLine(fTrialEnds, &w);
            if (w < best) {
                best = w;
                fBestEnds.swap(fTrialEnds);
                bestWidest = index;
            }
        };
        if (widest > 0) {
            ends = fLineEnds;
            // Raising the end before the widest line hands that line's first record to its
            // predecessor; going on to earlier ends passes a record further up. Each step builds
            // on the one before, and an end already at the last record stops the walk.
            for (int32_t j = widest - 1; j >= 0; --j) {
                if (ends[static_cast<std::size_t>(j)] >= c - 1) break;
                ++ends[static_cast<std::size_t>(j)];
                consider();
            }
        }
        if (widest < lines - 1) {
            ends = fLineEnds;
            // The opposite direction pushes the last record of the widest line onwards. Leaving
            // adjustments aside, record widths of 30, 10 and 10 with ends 2 and 3 go from lines of
            // 40 and 10 to 30 and 20. An end at record 1 stays, or the first line would be
            // emptied.
            for (int32_t j = widest; j <= lines - 2; ++j) {
                if (ends[static_cast<std::size_t>(j)] <= 1) break;
                --ends[static_cast<std::size_t>(j)];
                consider();
            }
        }
        // The width changes only when a narrower arrangement is taken, so an exact comparison
        // tells whether the round achieved anything.
        if (best == before) break;
        fLineEnds.swap(fBestEnds);
        widest = bestWidest;
    }

    const BreakNode& end = fRecords[static_cast<std::size_t>(fLineEnds[static_cast<std::size_t>(widest)])];
    const int32_t before = widest > 0 ? fLineEnds[static_cast<std::size_t>(widest - 1)] : 0;
    const BreakNode& first = fRecords[static_cast<std::size_t>(std::min(before + 1, c - 1))];
    // A hanging end takes its running space width from the record before it; record 0 has no
    // predecessor, hence the address test.
    const BreakNode& endSpace =
        (end.fFlags & BreakFlag::kHangingEnd) && &end != &fRecords[0] ? *(&end - 1) : end;
    // The offset covers the whole note, while width and spacing come from the widest small line
    // alone.
    fSummary = BreakNode{};
    fSummary.fOffset = fRecords.back().fOffset;
    fSummary.fWidth = best;
    fSummary.fSpaceWidth = ((first.fFlags & BreakFlag::kWarichu) ? 0.0 : first.fLeadingSpace) +
                           ((end.fFlags & BreakFlag::kWarichu) ? 0.0 : end.fTrailingSpace) + endSpace.fSpaceWidth -
                           fRecords[static_cast<std::size_t>(before)].fSpaceWidth;
}

// Reverses the summing done by Add: a total of 30 after one of 22 leaves as 8, ready for
// PushFront. A record besides record 0 must exist, because its predecessor is read after the pop.
BreakNode WarichuLineTable::PopBack() {
    BreakNode record = fRecords.back();
    fRecords.pop_back();
    if (fFirstLineMax.size() > fRecords.size()) fFirstLineMax.resize(fRecords.size());
    const BreakNode& previous = fRecords.back();
    record.fOffset = static_cast<int16_t>(record.fOffset - previous.fOffset);
    record.fWidth -= previous.fWidth;
    record.fSpaceWidth -= previous.fSpaceWidth;
    if (IsForced(record)) --fForcedCount;
    const int32_t last = RecordCount() - 1;
    for (int32_t& end : fLineEnds) end = std::min(end, last);
    return record;
}

// Expects a record with its own values, as PopBack returns it. Behind the empty record 0 these
// already are its totals, and every later record grows by them.
void WarichuLineTable::PushFront(const BreakNode& record) {
    // Every first line now begins with a different record, so none of the cached maxima holds.
    fFirstLineMax.clear();
    fRecords.insert(fRecords.begin() + 1, record);
    for (std::size_t i = 2; i < fRecords.size(); ++i) AddRunning(&fRecords[i], record);
    if (IsForced(record)) ++fForcedCount;
    // Only the last end follows the note's new length; the others are out of date until the table
    // is divided again.
    ++fLineEnds.back();
}

std::vector<uint32_t> WarichuLineTable::LineCounts() const {
    std::vector<uint32_t> counts;
    counts.reserve(fLineEnds.size());
    int32_t from = 0;
    for (int32_t end : fLineEnds) {
        // An end below the previous one counts as an empty line instead of a negative number.
        // Offsets 0, 2, 3 and 6 with ends 2 and 3 give counts of 3 and 3.
        const int32_t to = std::clamp(end, from, RecordCount() - 1);
        counts.push_back(static_cast<uint32_t>(fRecords[static_cast<std::size_t>(to)].fOffset -
                                               fRecords[static_cast<std::size_t>(from)].fOffset));
        from = to;
    }
    return counts;
}

int32_t WarichuLineTable::FewestCharacters() const {
    int32_t fewest = 0x7FFFFFFF;
    int32_t from = 0;
    for (int32_t end : fLineEnds) {
        const int32_t to = std::clamp(end, from, RecordCount() - 1);
        int32_t n = fRecords[static_cast<std::size_t>(to)].fOffset - fRecords[static_cast<std::size_t>(from)].fOffset;
        const int32_t last = std::clamp(end, 0, RecordCount() - 1);
        // Five characters of which the last ends the line count as four.
        if (last > 0 && EndsLine(fRecords[static_cast<std::size_t>(last)])) --n;
        fewest = std::min(fewest, n);
        from = to;
    }
    return fewest;
}

void WarichuLineTable::Register(TQTable* breakTable) const {
    if (!breakTable) return;
    const std::vector<uint32_t> counts = LineCounts();
    breakTable->AddWarichuBreaks(fStart, fLineCount, counts.data(), nullptr);
}

void WarichuLineTable::LayoutWithForcedBreaks(TQTable* breakTable) {
    const int32_t c = RecordCount();
    int32_t found = 0;
    for (int32_t i = 1; i < c && found < fLineCount; ++i) {
        if (EndsLine(fRecords[static_cast<std::size_t>(i)])) fLineEnds[static_cast<std::size_t>(found++)] = i;
    }
    if (found < fLineCount) {
        const int32_t missing = fLineCount - found;
        int32_t end = found > 0 ? fLineEnds[static_cast<std::size_t>(found - 1)] : 0;
        // The last line needs no search, as it takes the rest: with a width of 90 left for three
        // lines the share is 30 and two ends are looked for.
        if (missing > 1) {
            const double share = Width(end, end + 1, c - 1) / missing;
            int32_t i = end + 1;
            for (int32_t round = 0; round + 1 < missing; ++round) {
                for (; i < c; ++i) {
                    // Without the tolerance, rounding in the summed widths could push a line one
                    // record too far.
                    if (Width(end, end + 1, i) >= share - kShareTolerance) break;
                }
                end = std::min(i, c - 1);
                fLineEnds[static_cast<std::size_t>(found++)] = end;
                ++i;
            }
        }
        for (int32_t k = found; k < fLineCount; ++k) fLineEnds[static_cast<std::size_t>(k)] = c - 1;
    }

    double widest = 0.0;
    // Has to come before Register, since measuring may raise line ends, and the registered counts
    // are taken from them.
    GetWidestLine(fLineEnds, &widest);
    Register(breakTable);

    const BreakNode& last = fRecords.back();
    fSummary = BreakNode{};
    fSummary.fOffset = last.fOffset;
    fSummary.fWidth = widest;
    if (c > 1 && (fRecords[1].fFlags & BreakFlag::kNoBreakBefore)) fSummary.fFlags |= BreakFlag::kNoBreakBefore;
    if (last.fFlags & BreakFlag::kNoBreakHere) fSummary.fFlags |= BreakFlag::kNoBreakHere;
    // A paragraph end is handed on as it is. Otherwise the note ends its main line only when it
    // has as many forced breaks as small lines, such as two breaks on two lines.
    if (last.fBreakType & BreakType::kParagraphEndBit) {
        fSummary.fBreakType = last.fBreakType;
    } else if (fForcedCount == fLineCount) {
        fSummary.fBreakType |= BreakType::kLineEnd;
    }
    if (fOutput) fOutput->Commit(&fSummary, false);
}

// Expects fSummary to describe the whole note already. The table is used up on the way: its
// records move to the second part, and its summary is overwritten by those of the first parts.
void WarichuLineTable::FindSplitCandidates(TQTable* breakTable) {
    const BreakNode full = fSummary;
    const double fullWidth = full.fWidth + full.fEndAdjust;
    Register(breakTable);
    const bool firstNoBreakBefore = RecordCount() > 1 && (fRecords[1].fFlags & BreakFlag::kNoBreakBefore);
    const BreakNode lastRecord = fRecords.back();

    WarichuLineTable rest(fOutput, fStyle, fStart);
    rest.fLineCount = fLineCount;
    rest.fLineEnds.assign(fLineEnds.size(), 0);
    // The search starts with the break near the end: ten records on two lines leave eight here and
    // move two. A note with no more records than small lines moves none yet.
    for (int32_t k = 0; k < fLineCount && RecordCount() - 1 > fLineCount; ++k) rest.PushFront(PopBack());
    SplitEvenly();
    rest.SplitEvenly();

    const int32_t minBefore = fStyle ? fStyle->GetMinCharsBeforeBreak() : 1;
    const int32_t minAfter = fStyle ? fStyle->GetMinCharsAfterBreak() : 1;
    struct Held {
        BreakNode first, second;
        std::vector<uint32_t> firstCounts, secondCounts;
    };
    bool holding = false;
    bool appended = false;
    double lastAppendedWidth = 0.0;
    Held held;
    auto append = [&](const Held& pair) {
        if (!fOutput) return;
        fOutput->fFirstParts.push_back(pair.first);
        fOutput->fSecondParts.push_back(pair.second);
        // Found again by the split's position: the first part's lines, then the second part's.
        if (breakTable) {
            breakTable->AddWarichuBreaks(fStart, fLineCount, pair.firstCounts.data(), pair.secondCounts.data());
        }
        appended = true;
        lastAppendedWidth = pair.first.fWidth;
    };
    double best = fullWidth;
    // A minimum of 0 or less would let the loop run the first part empty: one real record stays.
    while (RecordCount() > 2) {
        if (FewestCharacters() < minBefore) break;
        const double w = fSummary.fWidth + fSummary.fEndAdjust;
        // A split is kept only if its first part is narrower than the whole note and than every
        // split kept before: with a whole width of 50 and first parts of 46, 46 and 41, the second
        // 46 is passed over.
        if (rest.FewestCharacters() >= minAfter && w < best) {
            if (holding) append(held);
            held = Held{fSummary, rest.fSummary, LineCounts(), rest.LineCounts()};
            holding = true;
            best = w;
        }
        // Moves the break one record earlier. Both parts must be divided again, because the next
        // test reads their new line ends and summaries.
        rest.PushFront(PopBack());
        SplitEvenly();
        rest.SplitEvenly();
    }
    // The split held last has not been appended yet. It is left out if its width, without the end
    // adjustment, equals that of the one appended before it.
    if (holding && (!appended || held.first.fWidth != lastAppendedWidth)) append(held);

    if (!fOutput) return;
    if (!fOutput->fFirstParts.empty()) fOutput->ReverseCandidates();
    fOutput->Commit(&full, false);
    std::vector<BreakNode>& results = fOutput->fPending;
    if (results.empty()) return;
    // With a single pending result, front and back are the same node, which then takes the flags
    // of both sides.
    if (firstNoBreakBefore) results.back().fFlags |= BreakFlag::kNoBreakBefore;
    if (lastRecord.fFlags & BreakFlag::kNoBreakHere) results.front().fFlags |= BreakFlag::kNoBreakHere;
    if (lastRecord.fBreakType & BreakType::kParagraphEndBit) results.front().fBreakType = lastRecord.fBreakType;
}
