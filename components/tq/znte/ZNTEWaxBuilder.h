#pragma once
// ZNTE_WaxBuilder writes the runs of one existing host wax line on the rebuild road: the engine's
// rebuild composer and its compose contexts hand it each context's glyph records (pen
// positions), the drawing style of each text run and the special characters, and the builder
// turns them into host glyph runs, places them along the line and puts them into the line's run
// collection.
//
// Glyphs are not written one by one: they stay pending until a run is closed or the host style
// changes, and are then appended to the current run in one go with their clusters and run
// transform; glyphs that run past the segment's end at a flush give the overflow back from the
// trailing spaces.
//
// The rebuild helper owns the builder and binds it to its request and to the rebuild composer.
// Under the Japanese composer each glyph is centred in its em cell and each closed run is shifted
// across the line by its CJK character alignment (ZNTEWaxBuilderJapanese.cpp). Finishing a
// segment or a line hangs its adornments on the host's runs: paragraph rules
// (ZNTEWaxBuilderAdornments.cpp), the bullet or number text (ZNTEWaxBuilderRunAdornments.cpp) and
// the host's shades and boxes (ZNTEWaxBuilderUtilsAdornments.cpp).

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "TERecords.h"
#include "TEWaxBuilder.h"
#include "znte/ZNTEWaxGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class IDrawingStyleAttributes;
class IRebuildRequest;
class IWaxLine;
class IWaxRuleData;
class IWaxLineDirection;
class IWaxRunCollection;
class TQ_Globals;
class TQ_GlyphLayout;
struct TextRun;
namespace TE {
class IRebuildHelper;
}

// The settings part of the engine's rebuild composer (null for none).
const TQ_Globals* ZNTE_RebuildComposerSettings(TQ_RebuildComposer* composer);

// The engine knows a host wax run only as an opaque handle, which its adorners give back to the
// host.
inline TE::IWaxRun* ZNTE_EngineWaxRun(IWaxRun* run) { return reinterpret_cast<TE::IWaxRun*>(run); }
inline IWaxRun* ZNTE_HostWaxRun(TE::IWaxRun* run) { return reinterpret_cast<IWaxRun*>(run); }

class ZNTE_WaxBuilder final : public TE::IWaxBuilder {
public:
    // One cluster a flush writes: its width and the glyphs of the run it covers.
    struct Cluster {
        double width = 0.0;
        std::uint32_t firstGlyph = 0;
        std::uint32_t glyphCount = 0;
    };

    // Tolerance of the segment-end fit.
    static constexpr double kFitTolerance = 1e-08;
    // The most copies of a leader pattern one tab run holds.
    static constexpr double kMaxLeaderCopies = 4096.0;
    // The OpenType feature of vertical forms.
    static constexpr std::uint32_t kVerticalFeature = 0x76657274;  // 'vert'

    // Whether a leader has no visible character (ignorable ones raise an assertion).
    static bool IsLeaderEmpty(const TE::TabStopRecord& record);

    ZNTE_WaxBuilder() = default;
    ZNTE_WaxBuilder(const ZNTE_WaxBuilder&) = delete;
    ZNTE_WaxBuilder& operator=(const ZNTE_WaxBuilder&) = delete;
    ~ZNTE_WaxBuilder();

    // The request the builder writes for (its line, scanner and page sides) and the host's
    // request behind it (its document's parcels); borrowed.
    void SetRebuildHelper(TE::IRebuildHelper* helper, IRebuildRequest* request) {
        fHelper = helper;
        fRequest = request;
    }
    // The rebuild composer and its settings (composer kind, direction, alignments); borrowed,
    // null to forget a composer that is gone.
    void SetComposer(TQ_RebuildComposer* composer, const TQ_Globals* settings);
    TQ_RebuildComposer* GetComposer() const { return fComposer; }
    double GetPenX() const { return fPenX; }
    std::int32_t GetPendingCount() const { return fPending; }

    TE::IWaxLine* WriteEmptyParagraphLine(LineRecord* record) override;
    void FinishLine(TE::IWaxLine* line, LineRecord* record, bool firstRunIsTateChuYoko) override;
    void FinishSegment(TE::IWaxLine* line, LineRecord* record, double segmentWidth) override;
    void UpdateRunsForParcel(TE::IWaxLine* line, const std::uint32_t* parcelKey) override;
    void SetDropCap(double offset, double scale, bool axis) override;
    void Begin(TE::IWaxLine* line, const std::uint32_t* lineFlags) override;
    std::int32_t End() override;
    void BeginSegment(std::int32_t segment, double scale, double penX, bool lastSegment) override;
    void EndSegment() override;
    void SetGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                   const float* spacing, bool endsLine) override;
    void SetShapedGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                         const float* spacing, bool endsLine, const std::uint32_t* a,
                         const std::uint32_t* b, const std::uint32_t* c,
                         TEInputOutputMapping* mapping, std::int32_t charCount,
                         std::int32_t glyphCount) override;
    std::int32_t ClearGlyphs() override;
    void MarkSpecialCharacter(bool mark) override;
    void OpenGroup(std::uint32_t kind, double akiBefore, double a, double b) override;
    void CloseGroup(std::uint32_t kind) override;
    void SetDrawingStyle(TE::IDrawingStyle* style, bool vertical, bool equalAdvances) override;
    bool WriteExpandedCharacter(TextRunPosition* position, std::int32_t glyphCount,
                                bool mark) override;
    void WriteInlineObject(const InlineObjectRecord* object) override;
    bool WriteSpecialTab() override;
    double FinishRun() override;
    double FinishRunWithCluster(std::int32_t n) override;
    bool WriteGlyph() override;
    bool WriteLineEnd() override;
    bool WriteTab() override;
    void SetInDropCap(bool inDropCap) override { fInDropCap = inDropCap; }
    bool IsInDropCap() override { return fInDropCap; }
    void SetDropCapCentring(double dx, double dy) override;
    void SetLineExtents(double e1, double e2) override;
    void Reserved() override {}

    // Line adornments (ZNTEWaxBuilderAdornments.cpp). `mode` 1 adorns the current segment's
    // text `width` wide, 0 the whole line.
    // The paragraph rule above or below the line; true when the line's first run holds it.
    bool AddRuleAdornment(TE::IWaxLine* line, LineRecord* record, TE::ICompositionStyle* composition,
                          bool above, std::int32_t mode, double width);
    // The rule data of the side on the line's first run, made and hung there when it has none
    // (`attached` false: there is no first run to hold it). A reference for the caller.
    IWaxRuleData* GetRuleData(TE::IWaxLine* line, bool above, bool* attached);
    // The frame area's width at the rule's height, less the indents; x grows by where it starts.
    double GetRuleFrameExtent(TE::IWaxLine* line, LineRecord* record, bool above, std::int32_t linePosition,
                              double* x, double* offset, double* leftIndent, double* rightIndent,
                              double* stroke);
    // The text of the current segment, less the indents on the line's end segments.
    double GetRuleTextExtent(TE::IWaxLine* line, LineRecord* record, bool above, double width, double* x,
                             double leftIndent, double rightIndent);
    // The paragraph's box (the second adornment kind) and shade (the first), made by the host's
    // utilities and given this line's piece: the frame area (mode 0) or the segment's text
    // (mode 1), and the extent. True when a piece was given.
    bool AddUtilsAdornment(TE::IWaxLine* line, LineRecord* record, TE::ICompositionStyle* composition,
                           const std::int32_t* mode, const double* width, const double* extent);
    bool AddUtilsAdornmentFirstKind(TE::IWaxLine* line, LineRecord* record, TE::ICompositionStyle* composition,
                                    const std::int32_t* mode, const double* width, const double* extent);
    double GetAdornmentFrameExtent(TE::IWaxLine* line, LineRecord* record, std::int32_t linePosition, double* x);
    double GetAdornmentTextExtent(TE::IWaxLine* line, LineRecord* record, double width, double* x);
    // The bullet or number text of the line (ZNTEWaxBuilderRunAdornments.cpp): one text adornment
    // per run of the composer's layout of it, on the line's first run, the first run `offset`
    // before the line's start.
    void AddRunAdornments(TE::IWaxLine* line, LineRecord* record, TQ_GlyphLayout* layout,
                          const std::vector<TextRun>& runs, double offset, bool firstRunIsTateChuYoko);
    // Whether the line takes no rule or paragraph adornment; `linePosition` receives its start.
    bool SkipsAdornments(TE::IWaxLine* line, const LineRecord* record, std::int32_t* linePosition) const;
    // A run of a drop cap with an offset: marked a drop-cap run, moved down by the offset and,
    // scaled across the line, moved on by what the drop cap's earlier runs gained.
    void PlaceDropCapRun(IWaxRun* run);
    // Scales the run's matrix across the line (along y when `axis`) and its advances and offsets
    // by `scale`; answers the width the run gained (0 without drawing attributes or at 1.0).
    static double ScaleDropCapRun(IWaxRun* run, double scale, bool axis);

private:
    std::uint32_t ComposerKind() const;
    bool RightToLeft() const;
    // Appends the pending glyphs to the current run (made when there is none).
    bool FlushGlyphs(const std::vector<Cluster>* clusters);
    // Flushes and closes the current run; `taken` receives it when given. Answers the pen x.
    double CloseRun(const std::vector<Cluster>* clusters, InterfacePtr<IWaxRun>* taken);
    bool CreateGlyphRun(double yOffset, VXClassID runClass);
    void AttachRun(IWaxRun* run);
    // Gives the overflow past the segment's end back from the run's trailing spaces; answers
    // the width the appended glyphs keep.
    double FitSegmentEnd(IWaxGlyphData* data, std::int32_t firstAppended, double width);
    void FindEngineBase(std::int32_t count, const std::uint32_t* cCursor, std::int32_t* first,
                        std::int32_t* least) const;
    void SetEngineData(const std::uint32_t* a, const std::uint32_t* b, const std::uint32_t* c,
                       TEInputOutputMapping* mapping, std::int32_t charCount,
                       std::int32_t glyphCount);
    // Tabs. The pending tabs are always the whole pending batch; consecutive tabs with one
    // leader share one tab run, whose clusters are the tabs and whose glyphs the leader.
    bool WritePendingTabs(std::uint32_t count);
    void FinishTabRun(const TE::TabStopRecord& record, double width);
    void WriteLeader(IWaxGlyphData* data, const TE::TabStopRecord& record);
    void WriteLeaderGlyphs(IWaxGlyphData* data, bool vertical, std::int32_t length, const std::uint32_t* characters);
    // The leader pattern's glyphs and advances; answers the pattern's advance.
    double MakeLeaderGlyphs(bool vertical, const std::uint32_t* characters, std::int32_t length,
                            std::vector<std::uint32_t>* glyphs, std::vector<float>* advances);
    void FillLeader(double leadIn, const std::vector<std::uint32_t>& glyphs, const std::vector<float>& advances,
                    IWaxGlyphData* data, double width, double patternAdvance);
    void AssignLeaderClusters(IWaxGlyphData* data);
    // A tab without a leader: one space glyph as wide as the tab.
    void AppendTabSpace(IWaxGlyphData* data, double width);
    // Steps the glyph cursors past n glyphs.
    void AdvanceCursors(std::int32_t n);
    IWaxLineDirection* ShapingData() const;
    // Where a style places its runs: raised by its baseline shift (y grows down).
    static double HostBaselineOffset(IDrawingStyleAttributes* style);
    // Adds to x where the current segment's text starts under the alignment.
    void PlaceOnSegmentText(LineRecord* record, TE::IWaxLine* line, std::uint32_t alignment, double width,
                            double* x, std::int32_t* segment, std::int32_t* segments) const;
    // The rules of the line's paragraph drawn in the mode (1 per segment, 0 per line).
    void AddRules(TE::IWaxLine* line, LineRecord* record, std::int32_t mode, double width);
    // The line's settings and values of the two further adornment kinds, and the adornments of
    // the kinds drawn in the mode (ZNTEWaxBuilderUtilsAdornments.cpp).
    void AddParagraphAdornments(TE::IWaxLine* line, LineRecord* record, std::int32_t mode, double width,
                                bool wholeLine);
    bool AddUtilsAdornmentOfKind(bool firstKind, TE::IWaxLine* line, LineRecord* record,
                                 TE::ICompositionStyle* composition, const std::int32_t* mode,
                                 const double* width, const double* extent);
    // Groups (warichu sets and lines, tate-chu-yoko): runs closed while a group is open are
    // held by it and placed in its group run when it closes.
    ZNTE_WaxGroup* CreateGroup(std::uint32_t kind);
    void AttachRunToGroup(IWaxRun* run);
    // Finishes and pops the current group; with `all`, every open group.
    void CloseGroups(bool all);
    void FinishTateChuYokoGroup(ZNTE_WaxGroup& group);
    void FinishWarichuLine(ZNTE_WaxGroup& line, ZNTE_WaxGroup* set);
    void FinishWarichuSet(ZNTE_WaxGroup& set);
    double LineHeight() const;

    // Japanese runs: the centring transforms of the glyphs just appended from `firstAppended`
    // (one per glyph, or one for the run), a leader's run transform, the quarter turn of an
    // expansion's glyphs set across the run, and the alignment of a closed run across the line
    // by reference height h and the line extents.
    void SetJapaneseGlyphTransforms(IWaxGlyphData* data, std::int32_t firstAppended);
    void SetJapaneseLeaderTransform(IWaxGlyphData* data, bool vertical, std::uint32_t leaderCharacter);
    void TurnExpandedGlyphs(TextRunPosition* position, std::int32_t glyphCount, std::int32_t firstGlyph);
    double CharacterAlignmentHeight() const;
    void AlignRunToCharacterAlignment(IWaxRun* run, double h);

    // Open groups, innermost last, and the warichu sets among them.
    std::vector<std::unique_ptr<ZNTE_WaxGroup>> fGroups;
    std::vector<ZNTE_WaxGroup*> fSets;
    ZNTE_WaxGroup* fCurrentGroup = nullptr;
    ZNTE_WaxGroup* fCurrentSet = nullptr;
    bool fInTateChuYoko = false;
    bool fInWarichuSet = false;
    // Request and composer.
    TE::IRebuildHelper* fHelper = nullptr;
    IRebuildRequest* fRequest = nullptr;
    TQ_RebuildComposer* fComposer = nullptr;
    const TQ_Globals* fSettings = nullptr;

    // Segment and pen.
    double fSegmentScale = 1.0;
    double fPenX = 0.0;
    double fExtent1 = 0.0;
    double fExtent2 = 0.0;
    double fDropCapOffset = 0.0;
    double fDropCapScale = 1.0;
    double fDropCapShift = 0.0;
    double fCentringX = 0.0;
    double fCentringY = 0.0;

    // The style and context being written.
    IDrawingStyleAttributes* fHostStyle = nullptr;
    TE::IDrawingStyle* fStyle = nullptr;
    ComposeContext* fContext = nullptr;
    ShapedGlyph* fGlyphs = nullptr;
    const float* fSpacing = nullptr;

    // The line.
    IWaxLine* fLine = nullptr;
    InterfacePtr<IWaxRunCollection> fCollection;
    InterfacePtr<IWaxRun> fRun;
    std::int32_t fPending = 0;
    std::uint32_t fPendingTabs = 0;
    std::int32_t fSegment = -1;

    bool fVertical = false;
    bool fEqualAdvances = false;
    bool fLastLine = false;
    bool fLastSegment = false;
    bool fEndsLine = false;
    bool fInDropCap = false;
    bool fSeveralSegments = false;
    bool fDropCapAxis = false;

    // Shaping-engine data of the complex-script composer.
    const std::uint32_t* fEngineA = nullptr;
    const std::uint32_t* fEngineB = nullptr;
    const std::uint32_t* fEngineC = nullptr;
    const std::uint32_t* fEngineCBase = nullptr;
    std::int32_t fLineCharacters = 0;
    std::int32_t fLineGlyphs = 0;
    std::int32_t fEngineStart = 0;
    std::vector<std::uint32_t> fLineGlyphMap;
};
