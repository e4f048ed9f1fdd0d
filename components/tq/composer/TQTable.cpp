/*
 * Keeps the candidate breaks of a paragraph in text order, with running totals of characters,
 * width and space from the compose start, beside metrics rows and break counters for the same
 * indexes. Init puts the starting node in place; ComputeNode then brings one index at a time up to
 * date, in rising order, because the context root moves forward through the text with it. Nodes
 * that a partial Reset kept are replayed rather than measured again. A node owns its line record,
 * so code that drops or overwrites a node releases the record first.
 */
#include "composer/TQTable.h"

#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTableEdit.h"

#include "VXAssert.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// --- Break nodes -------------------------------------------------------------------------------

void BreakNode::SetLineRecord(BreakNode* node, LineRecord* record) {
    LineRecord::Release(std::exchange(node->fLineRecord, record));
}

void BreakNode::CopyWithoutLineRecord(const BreakNode& source, BreakNode* destination) {
    *destination = source;
    // A plain copy shares the pointer, and both nodes would then release the same record.
    destination->fLineRecord = nullptr;
}

void BreakNode::SetHyphenHistory(BreakNode* node, bool hyphenated, const BreakNode* previous) {
    const unsigned before = previous ? previous->fHyphenHistory : 0u;
    // One bit per break, newest in bit 0, eight breaks deep. After a history of 5 (binary 101) a
    // hyphenated break gives 11 and an unhyphenated one 10; the cast drops the oldest bit.
    node->fHyphenHistory = static_cast<uint8_t>((before << 1) | (hyphenated ? 1u : 0u));
}

void BreakNode::FlagsToLineRecord(const BreakNode* node, LineRecord* record) {
    if (!record) return;
    // At most one mark is set here: any of these three flags takes precedence over
    // kAcrossParcelSeen, and with none of the four the record is left as it was.
    if (node->fFlags & (BreakFlag::kLineChanged | BreakFlag::kHyphenMark | BreakFlag::kHyphenAcrossParcel)) {
        record->fSegmentMark = 1;
    } else if (node->fFlags & BreakFlag::kAcrossParcelSeen) {
        record->fEndMark = 1;
    }
}

void BreakNode::InitFirstLineRecord(BreakNode* node, TQ_Composer* composer, uint32_t parcelKey, double startOffset,
                                    uint32_t composeStart, bool atParagraphStart) {
    SetLineRecord(node, LineRecord::Create(composer, parcelKey, startOffset, composeStart, atParagraphStart ? 1 : 10));
}

// --- Table -------------------------------------------------------------------------------------

TQTable::TQTable(TQ_Composer* composer, bool reserve) : fRoot(composer), fComposer(composer) {
    if (reserve) fNodes.reserve(kNodeReserve);
}

TQTable::~TQTable() { Reset(true); }

void TQTable::ClearNodes() { TruncateNodes(0); }

void TQTable::TruncateNodes(int32_t index) {
    // A negative index empties the list, and one at or past the end changes nothing. Only nodes
    // go: their metrics rows stay until AppendNode writes the same index again.
    index = std::max(index, 0);
    for (std::size_t i = static_cast<std::size_t>(index); i < fNodes.size(); ++i) {
        BreakNode::SetLineRecord(&fNodes[i], nullptr);
    }
    if (static_cast<std::size_t>(index) < fNodes.size()) fNodes.resize(static_cast<std::size_t>(index));
}

void TQTable::Init(TE::IComposeScanner* scanner, uint32_t composeStart, uint32_t textRangeStart, uint32_t textLength,
                   bool atParagraphStart, uint32_t parcelKey, double startOffset, bool extentFlag) {
    fInitialised = 1;
    TQTableEdit::BindStory(fKey, this, scanner, composeStart);
    // When nodes are kept from an earlier compose, their metrics rows must stay too, since a
    // replayed node is not measured again.
    if (fNodes.size() < 2) RunMetricsTable::Clear();

    BreakNode first;
    BreakNode::InitFirstLineRecord(&first, fComposer, parcelKey, startOffset, composeStart, atParagraphStart);
    if (fNodes.empty()) {
        fNodes.push_back(first);
    } else {
        // Only the starting node is renewed; the nodes after it wait for ComputeNode to replay
        // them. The new record passes to the stored copy, so the local one must not release it.
        BreakNode::SetLineRecord(&fNodes[0], nullptr);
        fNodes[0] = first;
    }
    fRoot.BeginParagraph(composeStart, textRangeStart, textLength, atParagraphStart, fNodes[0].fLineRecord,
                         extentFlag);
    fHighestProcessed = 0;
    fComplexScript = fComposer && fComposer->fComposerKind == TE::kComplexScriptComposer ? 1 : 0;
}

void TQTable::Reset(bool full) {
    for (BreakNode& node : fNodes) BreakNode::SetLineRecord(&node, nullptr);
    // Otherwise the nodes survive without their line records, together with their metrics rows,
    // and the next Init can build on them.
    if (full || fComplexScript || fRoot.ChildCount() >= 2) {
        fNodes.clear();
        RunMetricsTable::Clear();
    }
    fRoot.Reset();
    fBreakIndex.Clear();
    fWarichuCache.reset();
}

void TQTable::RegisterNode(int32_t index, const BreakNode& node) {
    const uint8_t type = node.fBreakType;
    const uint32_t flags = node.fFlags;
    // The order of the entries is the order of the counters in TQBreakIndex. Each adds 0 or 1, and
    // the fifth needs both of its flags at once.
    const uint16_t increments[TQBreakIndex::kCounters] = {
        static_cast<uint16_t>((flags & BreakFlag::kFlushSpace) != 0),
        static_cast<uint16_t>(type == BreakType::kTab || type == BreakType::kRightIndentTab),
        static_cast<uint16_t>(type == BreakType::kIndentToHere),
        static_cast<uint16_t>((flags & BreakFlag::kBreakMark) != 0),
        static_cast<uint16_t>((flags & (BreakFlag::kWarichu | BreakFlag::kHanging)) ==
                              (BreakFlag::kWarichu | BreakFlag::kHanging)),
        static_cast<uint16_t>((flags & BreakFlag::kExpansions) != 0),
    };
    fBreakIndex.AppendCounts(static_cast<uint32_t>(index), increments);
    if (flags & BreakFlag::kZeroInlineValue) fBreakIndex.SetValue(index, {0, 0.0});
}

void TQTable::MakeCumulative(BreakNode& node, int32_t previous) const {
    const BreakNode& before = Node(previous);
    // The node arrives measured from the previous break and leaves measured from the compose
    // start: 6 characters of width 28 after a node at offset 30, width 150 become offset 36, width
    // 178. An offset sum of 32780 is held at 32767.
    node.fWidth += before.fWidth;
    node.fSpaceWidth += before.fSpaceWidth;
    // Offsets are 16-bit: a paragraph composed as a whole is far shorter, and the greedy policy
    // stops before the limit. Anything beyond it stays at the limit rather than wrapping round.
    const int32_t offset = static_cast<int32_t>(node.fOffset) + before.fOffset;
    if (!VX_ASSERT(offset <= INT16_MAX, "Break offset beyond the range of a break table")) {
        node.fOffset = INT16_MAX;
    } else {
        node.fOffset = static_cast<int16_t>(offset);
    }
}

void TQTable::TakeMetrics(int32_t index, const RunMetrics& metrics, double runMaximum) {
    Set(index, metrics, runMaximum);
    if (fComposer && fComposer->fComposerKind == TE::kJapaneseComposer) {
        fComposer->fRunMetricsMaximum = std::max(fComposer->fRunMetricsMaximum, metrics.Field(4));
    }
}

void TQTable::AppendNode(const BreakNode& source, const RunMetrics& metrics, double runMaximum, bool cumulative) {
    const int32_t n = NodeCount();
    // Metrics and counters are written for n before the push, while n is still the index the node
    // is about to get.
    TakeMetrics(n, metrics, runMaximum);
    RegisterNode(n, source);
    BreakNode node = source;
    if (!cumulative && n > 0) MakeCumulative(node, n - 1);
    fNodes.push_back(node);
}

void TQTable::NextCandidate(CompositionPolicy* policy, BreakNode* node, RunMetrics* metrics, double* runMaximum) {
    *runMaximum = 1.0;
    if (!fRoot.NextBreak(node, metrics, runMaximum, kNoCharacterLimit, policy)) {
        // A root that finds nothing more ends the paragraph here, so that the node loop ends.
        node->fBreakType = BreakType::kParagraphEnd;
    }
}

void TQTable::AppendComputed(CompositionPolicy* policy) {
    BreakNode node;
    RunMetrics metrics;
    double runMaximum;
    NextCandidate(policy, &node, &metrics, &runMaximum);
    AppendNode(node, metrics, runMaximum, false);
}

// Four cases: past the end, one new node is appended, whatever i is; a placeholder is measured and
// replaced; a kept node above fHighestProcessed is replayed; anything else is up to date already.
void TQTable::ComputeNode(int32_t i, CompositionPolicy* policy) {
    if (i < 0) return;
    if (i >= NodeCount()) {
        AppendComputed(policy);
    } else if (Node(i).IsPlaceholder()) {
        BreakNode node;
        RunMetrics metrics;
        double runMaximum;
        NextCandidate(policy, &node, &metrics, &runMaximum);
        ReplaceNode(i, node, metrics, runMaximum);
    } else if (i > fHighestProcessed) {
        BreakNode& node = Node(i);
        node.fFlags &= ~BreakFlag::kChangeMask;
        // Replaying moves the root over the node's own characters, so that the next candidate is
        // sought from the right place: with breaks at 30 and 36 it advances by 6. If the root
        // can't follow, this node and those after it are dropped and measured afresh.
        const int32_t count = i > 0 ? node.fOffset - Node(i - 1).fOffset : node.fOffset;
        if (fRoot.Advance(count)) {
            RegisterNode(i, node);
        } else {
            TruncateNodes(i);
            AppendComputed(policy);
        }
    }
    // The index is checked again because an append lands at the end of the list, which need not be
    // i.
    if (fComposer && fComposer->fComposerKind == TE::kJapaneseComposer && i > 1 && i < NodeCount() &&
        Node(i).fBreakType == BreakType::kIndentToHere) {
        Node(i).fEndAdjust = Node(i - 1).fEndAdjust;
        Node(i).fTrailingSpace = Node(i - 1).fTrailingSpace;
    }
}

// Puts a newly measured break at i, given relative to the node before it, and repairs what
// follows: later nodes hold totals, so a changed width here has to be carried through all of them.
void TQTable::ReplaceNode(int32_t i, const BreakNode& source, const RunMetrics& metrics, double runMaximum) {
    if (i < 0 || i >= NodeCount()) return;
    if (i == 1) Set(0, metrics, runMaximum);
    TakeMetrics(i, metrics, runMaximum);
    RegisterNode(i, source);

    BreakNode node = source;
    if (i > 0) MakeCumulative(node, i - 1);
    BreakNode& old = Node(i);
    int16_t d = static_cast<int16_t>(node.fOffset - old.fOffset);
    double dW = node.fWidth - old.fWidth;
    double dS = node.fSpaceWidth - old.fSpaceWidth;
    const int16_t oldOffset = old.fOffset;
    BreakNode::SetLineRecord(&old, nullptr);
    old = node;

    int32_t shiftFrom = i + 1;
    if (d < 0 && i + 1 < NodeCount()) {
        // The new break is earlier: the old break stays as a placeholder after it.
        BreakNode placeholder;
        // Say a break at offset 40, width 200 gives way to one at 34, width 170. The placeholder
        // sits at 40 with width 170, and the nodes after it lose 30. When the placeholder is
        // measured later, its own difference is carried on in the same way, so the totals come
        // right again.
        BreakNode::CopyWithoutLineRecord(node, &placeholder);
        placeholder.fOffset = oldOffset;
        placeholder.fBreakType = BreakType::kPlaceholder;
        fNodes.insert(fNodes.begin() + i + 1, placeholder);
        ShiftForInsert(i + 1);
        shiftFrom = i + 2;
    } else if (d > 0) {
        // The new break is later: swallow the nodes it passes.
        while (d >= 1 && i + 1 < NodeCount()) {
            const BreakNode& self = Node(i);
            BreakNode& next = Node(i + 1);
            // Say the break moves from 30 to 40 with nodes at 36 and 44. The node at 36 gives g =
            // -4: it is erased and d becomes 4. The node at 44 then gives g = 4, which is within
            // d, so it stays as a placeholder.
            const int16_t g = static_cast<int16_t>(next.fOffset - self.fOffset);
            if (g < 1) {
                d = static_cast<int16_t>(-g);
                dW -= next.fWidth - self.fWidth;
                const double spaces = (next.fFlags & BreakFlag::kWarichu) ? 0.0 : next.fLeadingSpace + next.fTrailingSpace;
                const double increment =
                    (next.fFlags & BreakFlag::kHangingEnd) ? 0.0 : next.fSpaceWidth - self.fSpaceWidth;
                dS -= spaces + increment;
                BreakNode::SetLineRecord(&next, nullptr);
                fNodes.erase(fNodes.begin() + i + 1);
                ShiftForRemove(i + 1);
                // The node that now follows the new break always becomes a placeholder. Marking
                // goes on while the node before has a positive break quality or is warichu, and
                // stops at an existing placeholder.
                for (int32_t j = i + 1; j < NodeCount(); ++j) {
                    BreakNode& n = Node(j);
                    if (j > i + 1) {
                        const BreakNode& before = Node(j - 1);
                        if (n.IsPlaceholder() || !(before.fBreakQuality > 0 || (before.fFlags & BreakFlag::kWarichu))) {
                            break;
                        }
                    }
                    n.fBreakType = BreakType::kPlaceholder;
                }
            } else {
                // A node no further beyond the new break than the break itself moved is measured
                // again; one further away is kept.
                if (g <= d) next.fBreakType = BreakType::kPlaceholder;
                break;
            }
        }
    }
    if (dW != 0.0 || dS != 0.0) {
        // Offsets are positions in the text and stay; only the summed widths move.
        for (int32_t j = shiftFrom; j < NodeCount(); ++j) {
            Node(j).fWidth += dW;
            Node(j).fSpaceWidth += dS;
        }
    }
}

namespace {
int LineNumberOf(const BreakNode& node) { return node.fLineRecord ? node.fLineRecord->fLineNumber : 0; }
}  // namespace

int32_t TQTable::FindRestartNode(int32_t i) const {
    if (i < 2 || i >= NodeCount()) return 0;
    const double c = Node(i).fCost;
    int32_t k = i - 1;
    while (k > 0 && Node(k).fCost == c) --k;
    int L = LineNumberOf(Node(i));
    if (!(c > Node(k).fCost)) L = std::max(L - 1, 0);
    if (L == 0) return 0;
    int32_t m = k;
    while (m > 0 && LineNumberOf(Node(m)) > L) --m;
    int32_t best = m;
    for (int32_t j = m - 1; j >= 1 && LineNumberOf(Node(j)) == L; --j) {
        // With an equal cost the earlier node is taken.
        if (Node(j).fCost <= Node(best).fCost) best = j;
    }
    return best < 2 ? 0 : best;
}
