#include "plugin/TQTableNotify.h"

#include "InterfacePtr.h"
#include "ZNThreading.h"
#include "composer/BreakNode.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableEdit.h"
#include "composer/TQTableMasterCache.h"

#include <algorithm>
#include <limits>

namespace {

// The nodes of a table as the edit rules see them.
class Nodes {
public:
    explicit Nodes(TQTable& table) : fTable(table) {}

    int32_t Count() const { return fTable.NodeCount(); }
    int32_t Offset(int32_t i) const { return fTable.Node(i).fOffset; }
    int32_t LastOffset() const { return Offset(Count() - 1); }
    bool Marked(int32_t i) const { return fTable.Node(i).IsPlaceholder(); }
    void Mark(int32_t i) { fTable.Node(i).fBreakType = BreakType::kPlaceholder; }
    // A node measured on its own: its candidate does not carry on from the one before (the
    // continuation count, BreakNode::fBreakQuality, is 0) and it is no warichu break.
    bool Standalone(int32_t i) const {
        const BreakNode& node = fTable.Node(i);
        return node.fBreakQuality == 0 && !(node.fFlags & BreakFlag::kWarichu);
    }

    // The first node after node 0 whose offset exceeds t (the node count when none does).
    int32_t Find(int32_t t) const {
        if (t < 1) return 1;
        const int32_t n = Count();
        int32_t hi = n - 1;
        int32_t lo = 1;
        if (hi > 10 && Offset(n - 9) > t) {
            while (lo + 5 < hi) {
                const int32_t mid = (lo + hi + 1) / 2;
                if (Offset(mid) <= t) {
                    if (Offset(mid) == t) {
                        lo = mid;
                        hi = mid;
                    } else {
                        lo = mid + 1;
                    }
                } else {
                    hi = mid - 1;
                }
            }
        }
        int32_t i = hi + 1;
        while (i > 1 && Offset(i - 1) > t) --i;
        return i;
    }

    // Marks node k and the nodes before it whose candidates carry on into it.
    void MarkBackward(int32_t k) {
        const int32_t n = Count();
        if (k <= 0 || k >= n) return;
        Mark(k);
        for (int32_t j = k - 1; j >= 1; --j) {
            if (Marked(j) || Standalone(j)) break;
            Mark(j);
        }
    }

    // Marks node k and the nodes after it that carry on from a marked one.
    void MarkForward(int32_t k) {
        const int32_t n = Count();
        if (k <= 0 || k >= n) return;
        Mark(k);
        for (int32_t j = k + 1; j < n; ++j) {
            if (Marked(j) || Standalone(j - 1)) break;
            Mark(j);
        }
    }

    // Drops marked nodes from the end.
    void Trim() {
        int32_t n = Count();
        while (n > 0 && Marked(n - 1)) --n;
        Truncate(n);
    }

    void Truncate(int32_t n) {
        if (n >= Count()) return;
        fTable.TruncateNodes(n);
        fTable.Truncate(n);
    }

    void Remove(int32_t i) {
        BreakNode::SetLineRecord(&fTable.Node(i), nullptr);
        fTable.fNodes.erase(fTable.fNodes.begin() + i);
        fTable.ShiftForRemove(i);
    }

    void Shift(int32_t from, int32_t by) {
        for (int32_t j = std::max(from, 0); j < Count(); ++j) {
            BreakNode& node = fTable.Node(j);
            node.fOffset = static_cast<int16_t>(node.fOffset + by);
        }
    }

private:
    TQTable& fTable;
};

bool Bound(const TQTable& table) { return !table.fKey.fStory.IsNull(); }

// Whether the table belongs to the story of the notifying strand.
bool MatchesStrand(const TQTable& table, const UIDRef& reference) {
    return Bound(table) && table.fKey.fStrandUID == reference.GetUID() &&
           table.fKey.fStory.GetDataBase() == reference.GetDataBase();
}

void AttributeChange(TQTable& table, const UIDRef& reference, int32_t position, int32_t length) {
    Nodes nodes(table);
    if (nodes.Count() <= 1 || !MatchesStrand(table, reference)) return;
    const int64_t start = table.fStartIndex;
    if (int64_t{position} + length >= start && position <= start + nodes.LastOffset()) {
        int64_t relative = int64_t{position} - start;
        int64_t count = length;
        if (relative < 0) {
            count += relative;
            relative = 0;
        }
        const int32_t i = nodes.Find(static_cast<int32_t>(relative));
        nodes.MarkBackward(i - 1);
        for (int32_t j = i; j < nodes.Count(); ++j) {
            nodes.Mark(j);
            if (nodes.Offset(j) > relative + count) break;
        }
    }
    nodes.Trim();
}

void Deletion(TQTable& table, const UIDRef& reference, int32_t position, int32_t length) {
    Nodes nodes(table);
    if (nodes.Count() < 2 || !MatchesStrand(table, reference)) return;
    const int64_t r = int64_t{position} - table.fStartIndex;
    if (r < 0) {
        table.ClearNodes();
        table.Clear();
        return;
    }
    if (r > nodes.LastOffset()) return;
    const int32_t i = nodes.Find(static_cast<int32_t>(r));
    nodes.MarkBackward(i - 1);
    if (i > 0 && i < nodes.Count()) {
        nodes.Mark(i);
        nodes.MarkForward(i + 1);
    }
    if (i + 1 < nodes.Count()) {
        const int32_t d = nodes.Offset(i + 1) - nodes.Offset(i);
        if (length > d) {
            nodes.Truncate(i);
        } else if (length == d) {
            nodes.Remove(i);
            nodes.MarkForward(i);
        }
    }
    nodes.Trim();
    nodes.Shift(i, -length);
}

void Insertion(TQTable& table, const UIDRef& reference, int32_t position, int32_t length) {
    Nodes nodes(table);
    if (nodes.Count() < 2 || !MatchesStrand(table, reference)) return;
    const int64_t r = int64_t{position} - table.fStartIndex;
    if (r < 0) {
        table.fStartIndex += length;
        return;
    }
    const int32_t last = nodes.LastOffset();
    if (r <= last) {
        // Offsets are 16-bit: text that would push the last node past them starts the table anew.
        if (int64_t{last} + length > std::numeric_limits<int16_t>::max()) {
            TQTableEdit::ResetTable(table);
            return;
        }
        const int32_t i = nodes.Find(static_cast<int32_t>(r));
        nodes.MarkForward(i);
        nodes.MarkBackward(i - 1);
        nodes.Trim();
        nodes.Shift(i, length);
    } else if (r < int64_t{last} + 3) {
        nodes.MarkBackward(nodes.Count() - 1);
    }
}

}  // namespace

void TQTableEdit::ApplyToTable(TQTable& table, const UIDRef& reference, uint32_t operation, int32_t position,
                               int32_t length) {
    if (length < 0) return;
    switch (operation) {
        case kAttributeChange:
            AttributeChange(table, reference, position, length);
            break;
        case kDeletion:
            Deletion(table, reference, position, length);
            break;
        case kInsertion:
            Insertion(table, reference, position, length);
            break;
        case kStoryReset:
            if (MatchesStrand(table, reference)) ResetTable(table);
            break;
        case kDocumentClosed:
            if (Bound(table) && table.fKey.fStory.GetDataBase() == reference.GetDataBase()) ResetTable(table);
            break;
        default:
            break;
    }
}

void TQTableEdit::Notify(const UIDRef& reference, uint32_t operation, int32_t position, int32_t length) {
    NoteTextEdit();
    InterfacePtr<ITQTableMasterCache> cache(QueryMasterCache());
    const bool mainThread = ZNThreading::IsMainThreadDomain();
    switch (operation) {
        case kAttributeChange:
        case kDeletion:
        case kInsertion:
            // The stored tables move with the text on every thread: one left at its old range
            // would match another paragraph of that length, one the edit touched would hand out
            // nodes measured in the old text.
            if (cache) cache->EditText(reference, operation, position, length);
            break;
        case kStoryReset:
        case kDocumentClosed:
            if (cache) cache->RemoveDatabase(reference.GetDataBase());
            if (operation == kDocumentClosed && !mainThread) NoteClosedDocument(reference);
            break;
        default:
            return;
    }
    if (!mainThread) return;
    // Only a composer that exists has a table to keep in step; none is made for an edit.
    TQ_Composer* composer = TQ_Composer::ExistingCachedComposer();
    if (!composer || !composer->CurrentTable()) return;
    TQTable& table = *composer->CurrentTable();
    ForgetClosedDocuments(table);
    ApplyToTable(table, reference, operation, position, length);
}
