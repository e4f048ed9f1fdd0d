#pragma once
// The recompose road's front door and compose driver.
//
// ParagraphComposer::Recompose decides how a paragraph is broken, picks the composer object that
// does the work (the process-wide one on the main thread, a fresh one otherwise) and calls
// TQ_Composer::Compose, which runs one paragraph from its settings to its emitted lines.

#include "TEInterfaceRecords.h"
#include "TERecords.h"
#include "composer/BreakNode.h"
#include "composer/TQGlobals.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TE {
class IRecomposeHelper;
class IRebuildHelper;
}  // namespace TE
class AttributeBossList;
class CompositionPolicy;
class LineRecord;
class TQTable;
struct RunMetrics;

// How ParagraphComposer::Recompose breaks a paragraph.
enum class RecomposeMode : uint32_t {
    Paragraph = 1,           // total fit (ParagraphComposition)
    ShortParagraph = 2,      // at most 2 characters: greedy (SinglelineComposition)
    SingleLineComposer = 3,  // a single-line composer: greedy
    ForcedSingleLine = 4,    // greedy with its forced-single-line flag set
};

class ParagraphComposer {
public:
    ParagraphComposer(uint32_t composerKind, uint32_t singleLine)
        : fComposerKind(composerKind), fSingleLine(singleLine) {}

    // The operations in their slot order; the destructor comes after them.
    virtual int32_t GetValue32() { return fValueA; }
    virtual void SetValue32(int32_t value) { fValueA = value; }
    // Hooks around every compose and rebuild; they do nothing.
    virtual void PreRebuild(TE::IRebuildHelper*, TQ_Globals*) {}
    virtual void PreRecompose(TE::IRecomposeHelper*, TQ_Globals*) {}
    virtual void PostRebuild(TE::IRebuildHelper*, TQ_Globals*) {}
    virtual void PostRecompose(TE::IRecomposeHelper*, TQ_Globals*) {}
    virtual ~ParagraphComposer() = default;

    // Composes the paragraph of the request; false when the request was declined or cancelled.
    bool Recompose(TE::IRecomposeHelper* helper);
    // The policy of a mode: ParagraphComposition for RecomposeMode::Paragraph,
    // SinglelineComposition otherwise (forced single-line for RecomposeMode::ForcedSingleLine).
    virtual std::unique_ptr<CompositionPolicy> MakePolicy(RecomposeMode mode);
    // Fills the request's existing line with its runs through the request's wax builder; false
    // when the request was declined.
    bool RebuildLine(TE::IRebuildHelper* helper);
    // Fills the request's scratch line with its existing line set with the attribute overrides.
    bool RebuildLinePreview(TE::IRebuildHelper* helper, const AttributeBossList* overrides, uint16_t flag);

    uint32_t fComposerKind;  // a TE::ComposerKind
    uint32_t fSingleLine;    // 1 for the single-line composers
    // The value of GetValue32 and SetValue32.
    int32_t fValueA = -1;
    // The value the host composer object reads and writes (ParagraphComposerImpl::GetValue and
    // SetValue). The engine keeps it as its entry object's last field; seen from the composer
    // object it is the trailing value after the embedded entry object. One field for both views.
    int32_t fValueB = -1;

private:
    // Runs one compose on the cached composer when the main thread may use it, else on a fresh one.
    bool ComposeWith(CompositionPolicy* policy, TE::IRecomposeHelper* helper, bool singleLine);
};

class TQ_Composer : public TQ_LinebreakGlobals {
public:
    // Paragraphs longer than this are broken line by line.
    static constexpr uint32_t kMaxParagraphLength = 8000;

    struct LineCostMemo {
        uint32_t fromNode;
        uint32_t fitnessClass;
        uint32_t hyphenationMark;
        double cost;
    };

    TQ_Composer();
    ~TQ_Composer() override;

    // Composes one paragraph; true when at least one node went into the final path.
    bool Compose(CompositionPolicy* policy, TE::IRecomposeHelper* helper, uint32_t composerKind, bool singleLine);
    // Resets the per-paragraph state, reads the settings and initialises the current table.
    void PrepareParagraph(TE::IRecomposeHelper* helper, uint32_t composerKind);

    // Nested line styles: prepares the runs for a compose from composeStart (true: rebuilt from the
    // paragraph start, to be handed back to the host), and moves the current run to the entry
    // after the nested-style index.
    bool InitLineStyleRuns(uint32_t composeStart, uint32_t paragraphStart, uint32_t limit,
                           const std::vector<TE::NestedLineStyle>& list);
    void NextLineStyleRun();

    // The process-wide composer of the main thread, made on first use.
    static TQ_Composer* GetCachedComposer();
    // The main-thread composer when one was made (and not deleted since); never makes one.
    static TQ_Composer* ExistingCachedComposer();
    static bool IsCachedComposerBusy();
    static void SetCachedComposerBusy(bool busy);
    static void DeleteCachedComposer();

    // --- Line pricing ------------------------------------------------------------------------
    // The cost of the path that ends with the line from node `from` to node `to`: the cost at
    // `from` plus the line's demerits. Memoised per target node; writes the line's fitness class
    // and whether its pricing raised the hyphenation mark.
    double LineCost(int32_t from, int32_t to, uint32_t* fitnessClass, uint8_t* hyphenationMark);
    // Forgets every memoised price.
    void EmptyLineCostMemo();
    // The width the frame gives the line (from, to); node `to` receives the line's record.
    double AvailableWidth(int32_t from, int32_t to);
    double AvailableWidthForLine(int32_t from, const RunMetrics& metrics, double minimumWidth, int32_t to);
    // The natural width of the line (from, to), its tab stretches aligned; with `shift` an aligned
    // tab's width moves the running width of every later node of the line.
    double LineWidth(int32_t from, int32_t to, int32_t segment = 0, LineRecord* record = nullptr,
                     bool lastSegment = false, bool shift = false);
    // The width from node a to node t with the adjustments at both ends (n is the node after a).
    double EndOfLineAdjustment(int32_t a, int32_t n, int32_t t, bool singleSegmentRule);
    // The same over any run of cumulative nodes (a warichu note's own break records).
    static double EndOfLineAdjustment(const std::vector<BreakNode>& nodes, int32_t a, int32_t n, int32_t t,
                                      bool singleSegmentRule);
    // The adjustable space of the line: the spaces after its last tab.
    double SpaceWidth(int32_t from, int32_t to);
    // The merged run metrics of the nodes from..to (the table's scratch record).
    static const RunMetrics& MaxRunMetrics(TQTable& table, int32_t from, int32_t to);
    // The line's size measure: its largest run maximum times the merged cap height.
    static double MaxScaledRunMetrics(TQTable& table, int32_t from, int32_t to);

    // --- Demerits ---------------------------------------------------------------------------
    // Demerits of a line (standard and complex-script kinds; the Japanese kind), with its
    // fitness class and hyphenation mark.
    double LineDemerits(double available, int32_t from, int32_t to, int32_t segment, uint32_t alignment,
                        uint32_t* fitnessClass, uint8_t* hyphenationMark, LineRecord* record);
    double LineDemerits_J(double available, int32_t from, int32_t to, int32_t segment, uint32_t alignment,
                          uint32_t* fitnessClass, uint8_t* hyphenationMark, LineRecord* record);
    // The price of the break at node `to` of the line that starts at node `from`.
    double BreakPenalty(int32_t to, bool lastLine, int32_t from, double em, bool japanese, uint8_t* hyphenationMark);
    // Prices a line of several segments and writes each segment's character count into the record.
    double ComputeSegmentedLineCost(LineRecord* record, int32_t from, int32_t to, uint32_t alignment,
                                    uint32_t* fitnessClass);
    // Moves the nested line style on after the line that ends at node `index`.
    void AdvanceLineStyleRuns(int32_t index);
    // Where the paragraph's text starts on its first line: the first-line indent, or after the
    // bullet or number laid out for the record (collectOnly: its runs are only collected).
    double MeasureLineExtent(LineRecord* record, bool collectOnly);

    TQTable* CurrentTable() const { return fCurrentTable; }
    TQTable* OwnTable() const { return fOwnTable; }

    TQTable* fCurrentTable = nullptr;
    // Told of every line that LineCost prices anew (not from the memo): lets a caller see which
    // lines a policy looked at.
    std::function<void(int32_t from, int32_t to)> fOnLinePriced;
    std::vector<LineCostMemo> fLineCostMemo;
    int32_t fMemoTarget = -1;
    std::vector<LineStyleRun> fLineStyleRuns;
    LineStyleRun fCurrentLineStyleRun;
    int32_t fNestedStyleIndex = -1;
    uint32_t fComposeStart = 0;

private:
    // Partial reset of the current table, an empty line-cost memo and the end of the settings'
    // request: at the start and at the end of every compose.
    void ResetForParagraph();
    // Initialises a table for the request; the extent flag reaches the first-line bullet measure.
    void InitTable(TQTable* table, TE::IRecomposeHelper* helper, bool extentFlag);
    // The paragraph's nested-style list (empty without a composition style).
    const std::vector<TE::NestedLineStyle>& NestedStyles() const;
    // The composer's own table, kept between requests; current unless a compose made a fresh one.
    TQTable* fOwnTable = nullptr;
};
