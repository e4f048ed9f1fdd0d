#pragma once
// The break-candidate table of one paragraph.
//
// The table holds the break nodes that the root context produces, the run metrics of the text
// between them, the per-node counters that line pricing asks about and the key under which the
// master cache stores a finished table. The policies price lines between its nodes; the final
// path is then turned into lines.

#include "UIDRef.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQBreakIndex.h"
#include "node/ContextRoot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TE {
class IComposeScanner;
class IRecomposeHelper;
class IWaxLine;
}
class CompositionPolicy;
class TQTable;
class WarichuBreakCache;

// The story a table belongs to (the master-cache key), the uid of the story's table strand, and a
// back pointer to the table.
struct TQTableKey {
    UIDRef fStory;
    uint32_t fStrandUID = 0;
    TQTable* fTable = nullptr;
};

class TQTable : public RunMetricsTable {
public:
    static constexpr std::size_t kNodeReserve = 400;
    static constexpr int32_t kNoCharacterLimit = 0x7FFFFFFF;

    TQTable(TQ_Composer* composer, bool reserve);
    TQTable(const TQTable&) = delete;
    TQTable& operator=(const TQTable&) = delete;
    ~TQTable();

    void Init(TE::IComposeScanner* scanner, uint32_t composeStart, uint32_t textRangeStart, uint32_t textLength,
              bool atParagraphStart, uint32_t parcelKey, double startOffset, bool extentFlag);
    // Drops every node's line record; a full reset (or a table whose root has several children,
    // or a complex-script table) also drops the nodes and the run metrics.
    void Reset(bool full);
    void AppendNode(const BreakNode& node, const RunMetrics& metrics, double runMaximum, bool cumulative);
    void RegisterNode(int32_t index, const BreakNode& node);
    // Makes node `index` current for the policy: computes it, recomputes a placeholder, or
    // revalidates a node kept from an earlier compose.
    void ComputeNode(int32_t index, CompositionPolicy* policy);
    // Puts a recomputed placeholder in place and keeps the nodes after it consistent.
    void ReplaceNode(int32_t index, const BreakNode& node, const RunMetrics& metrics, double runMaximum);
    // The node to restart from after an indent-to-here character at node `index` (0: the start).
    int32_t FindRestartNode(int32_t index) const;

    // Turns the best path that ends at node `last` into lines: the nodes after it go, the links
    // run forward from the first line end, and each line's alignment and segment distribution
    // are settled.
    void FinalizeBreaks(uint32_t composeStart, int32_t last);
    // Registers how a warichu note from `start` was divided into its n small lines (the second
    // counts may be null).
    void AddWarichuBreaks(uint32_t start, int32_t n, const uint32_t* counts, const uint32_t* secondCounts);
    // One host wax line per line of the final path, filled and handed to the request.
    void EmitLines(TE::IRecomposeHelper* helper);
    // The natural text width of each segment of the line (s, e); the stretch ratios of the lines
    // so far are summed for the kashida stretch of the paragraph's last line.
    void FillWaxLine(TE::IWaxLine* wax, int32_t s, int32_t e, double* ratioSum, uint64_t* ratioCount);

    int32_t NodeCount() const { return static_cast<int32_t>(fNodes.size()); }
    BreakNode& Node(int32_t index) { return fNodes[static_cast<std::size_t>(index)]; }
    const BreakNode& Node(int32_t index) const { return fNodes[static_cast<std::size_t>(index)]; }
    // Drops node `index` and every later one, releasing their line records.
    void TruncateNodes(int32_t index);
    // Empties the node vector, releasing the line records.
    void ClearNodes();

    TQBreakIndex fBreakIndex;
    Context_Root fRoot;
    std::vector<BreakNode> fNodes;
    TQTableKey fKey;
    TQ_Composer* fComposer;
    // Made by warichu text, dropped by every reset; shared so that its owner decides how it dies.
    std::shared_ptr<WarichuBreakCache> fWarichuCache;
    int32_t fStartIndex = 0;
    int32_t fHighestProcessed = 0;
    int32_t fFirstLineEnd = -1;
    uint8_t fInitialised = 0;
    uint8_t fComplexScript = 0;
    // A footnote reference of the paragraph met the document's fourth footnote setting.
    uint8_t fFootnoteSetting4 = 0;

private:
    // The root's next candidate (relative to the last one).
    void NextCandidate(CompositionPolicy* policy, BreakNode* node, RunMetrics* metrics, double* runMaximum);
    void AppendComputed(CompositionPolicy* policy);
    void MakeCumulative(BreakNode& node, int32_t previous) const;
    // Run metrics of node `index`; the Japanese composer also keeps the largest em-box height.
    void TakeMetrics(int32_t index, const RunMetrics& metrics, double runMaximum);
};
