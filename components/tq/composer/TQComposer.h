#pragma once
// The recompose road's front door and compose driver.
//
// ParagraphComposer::Recompose decides how a paragraph is broken, picks the composer object that
// does the work (the process-wide one on the main thread, a fresh one otherwise) and calls
// TQ_Composer::Compose, which runs one paragraph from its settings to its emitted lines.

#include "TEInterfaceRecords.h"
#include "TERecords.h"
#include "composer/CompositionStages.h"
#include "composer/TQGlobals.h"

#include <cstdint>
#include <vector>

namespace TE {
class IRecomposeHelper;
class IRebuildHelper;
}  // namespace TE
class CompositionPolicy;
class TQTable;

class ParagraphComposer {
public:
    ParagraphComposer(uint32_t composerKind, uint32_t singleLine)
        : fComposerKind(composerKind), fSingleLine(singleLine) {}
    virtual ~ParagraphComposer() = default;

    virtual int32_t GetValue32() { return fValueA; }
    virtual void SetValue32(int32_t value) { fValueA = value; }
    // Hooks around every compose and rebuild; they do nothing.
    virtual void PreRebuild(TE::IRebuildHelper*, TQ_Globals*) {}
    virtual void PreRecompose(TE::IRecomposeHelper*, TQ_Globals*) {}
    virtual void PostRebuild(TE::IRebuildHelper*, TQ_Globals*) {}
    virtual void PostRecompose(TE::IRecomposeHelper*, TQ_Globals*) {}

    // Composes the paragraph of the request; false when the request was declined or cancelled.
    bool Recompose(TE::IRecomposeHelper* helper);
    // Fills the request's existing line with its runs through the request's wax builder; false
    // when the request was declined.
    bool RebuildLine(TE::IRebuildHelper* helper);

    uint32_t fComposerKind;  // 0 standard, 1 Japanese, 3 complex-script
    uint32_t fSingleLine;    // 1 for the single-line composers
    // The value of GetValue32 and SetValue32. The host composer object's own value is the
    // one that embeds this entry object (ParagraphComposerImpl::GetValue), not a second field here.
    int32_t fValueA = -1;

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
    static bool IsCachedComposerBusy();
    static void SetCachedComposerBusy(bool busy);
    static void DeleteCachedComposer();

    TQTable* CurrentTable() const { return fCurrentTable; }
    TQTable* OwnTable() const { return fOwnTable; }

    TQTable* fCurrentTable = nullptr;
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
