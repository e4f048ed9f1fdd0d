#pragma once
// Small fakes for driving the composition engine without the compose contexts: a recording
// recompose helper with a styled scanner and a frame of fixed bands, scripted child contexts that
// hand the roots of break tables their candidates, and a composer entry whose policy takes every
// candidate.

#include "TEFakeWaxLine.h"
#include "TEFakes.h"
#include "support/GlobalScopes.h"
#include "UIDRef.h"
#include "composer/BreakNode.h"
#include "composer/CompositionPolicy.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "plugin/ParagraphComposerImpl.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TQ_Composer;

namespace tqfake {

// A paragraph drawing style whose facets answer settable values.
class SettingsStyle : public DrawingStyle {
public:
    struct Composition : CompositionStyle {
        bool GetParagraphSwitch() override { return ignoresEdgeAlignment; }
        double GetLeftIndent() override { return left; }
        double GetRightIndent() override { return right; }
        double GetExtraIndent() override { return end; }
        double GetFirstLineIndent() override { return firstLine; }
        uint32_t GetAlignment() override { return alignment; }
        bool IsRightToLeft() override { return rightToLeft; }
        uint32_t GetParagraphEndRule() override { return endRule; }
        uint32_t GetParagraphRuleMode(bool) override { return ruleMode; }
        bool GetCompositionSwitch() override { return option25; }
        double left = 0.0, right = 0.0, end = 0.0, firstLine = 0.0;
        uint32_t alignment = 0, endRule = 0, ruleMode = 0;
        bool rightToLeft = false, ignoresEdgeAlignment = false, option25 = false;
    };
    struct Justification : JustificationStyle {
        void GetWordSpacing(double* a, double* b, double* c) override { Put(word, a, b, c); }
        void GetLetterSpacing(double* a, double* b, double* c) override { Put(letter, a, b, c); }
        void GetGlyphScaling(double* a, double* b, double* c) override { Put(glyph, a, b, c); }
        uint32_t GetJustificationMethod() override { return method; }
        static void Put(const double (&t)[3], double* a, double* b, double* c) {
            if (a) *a = t[0];
            if (b) *b = t[1];
            if (c) *c = t[2];
        }
        double word[3] = {0.8, 1.0, 1.33}, letter[3] = {0.0, 0.0, 0.0}, glyph[3] = {1.0, 1.0, 1.0};
        uint32_t method = 0;
    };
    struct Hyphenation : HyphenationStyle {
        int16_t GetAfterFirst() override { return afterFirst; }
        int16_t GetBeforeLast() override { return beforeLast; }
        int16_t GetMinimumWordLength() override { return minWord; }
        double GetHyphenationValue() override { return zone; }
        int16_t GetConsecutiveHyphenLimit() override { return limit; }
        uint32_t GetHyphenationMode() override { return mode; }
        uint32_t GetHyphenatorOption() override { return option; }
        double GetHyphenPenaltyWeight() override { return weight8; }
        double GetSecondPenaltyWeight() override { return weight9; }
        bool IsFirstPenaltySwitchOn() override { return option10; }
        bool IsSecondPenaltySwitchOn() override { return avoidAcrossParcels; }
        int16_t afterFirst = 2, beforeLast = 3, minWord = 5, limit = 0;
        double zone = 0.0, weight8 = 0.0, weight9 = 0.0;
        uint32_t mode = 0, option = 0;
        bool option10 = false, avoidAcrossParcels = false;
    };
    struct Grid : GridRelatedStyle {
        int16_t GetGridCount() override { return count; }
        bool IsGridOn() override { return on; }
        uint32_t GetGridMode() override { return mode; }
        bool GetGridSwitch() override { return gridSwitch; }
        int16_t count = 0;
        bool on = false, gridSwitch = false;
        uint32_t mode = 0;
    };
    struct Mojikumi : MojikumiStyle {
        TE::IMojikumiTable* GetMojikumiTable() override { ++tableQueries; return &table; }
        TE::IKinsokuTable* GetKinsokuTable() override { ++tableQueries; return &kinsoku; }
        uint32_t GetMojikumiKind() override { return hangingMode; }
        uint32_t GetGridAlignment() override { return gridAlignment; }
        bool GetMojikumiSwitchA() override { return ideographicSpace; }
        bool GetMojikumiSwitchB() override { return option20; }
        MojikumiTable table;
        KinsokuTable kinsoku;
        uint32_t hangingMode = 0, gridAlignment = 0;
        bool ideographicSpace = false, option20 = false;
        int tableQueries = 0;
    };
    struct BN : BNDrawingStyle {
        uint32_t GetBNType() override { return type; }
        uint32_t type = 0;
    };
    struct RightToLeft : DrawingStyleYV {
        uint32_t GetDigitType() override { return digits; }
        uint32_t GetCharacterDirection() override { return direction; }
        uint32_t digits = 1, direction = 0;
    };

    TE::ICompositionStyle* GetCompositionStyle() override { return &compositionFacet; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &justificationFacet; }
    TE::IHyphenationStyle* GetHyphenationStyle() override { return &hyphenationFacet; }
    TE::IGridRelatedStyle* GetGridRelatedStyle() override { return &gridFacet; }
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &mojikumiFacet; }
    TE::IBNDrawingStyle* GetBNDrawingStyle() override { return &bnFacet; }
    TE::IDrawingStyleYV* GetDrawingStyleYV() override { return &yvFacet; }

    Composition compositionFacet;
    Justification justificationFacet;
    Hyphenation hyphenationFacet;
    Grid gridFacet;
    Mojikumi mojikumiFacet;
    BN bnFacet;
    RightToLeft yvFacet;
};

// An iterator over a stretch of code points.
class CodePointIterator final : public TextIterator {
public:
    CodePointIterator(const std::vector<uint32_t>& text, std::size_t at, std::size_t end)
        : fText(text), fAt(at), fEnd(end) {}
    bool AtEnd() override { return fAt >= fEnd; }
    bool IsEmpty() override { return fAt >= fEnd; }
    uint32_t Current() override { return fAt < fEnd ? fText[fAt] : 0; }
    TE::ITextIterator& Increment() override {
        ++fAt;
        return *this;
    }

private:
    const std::vector<uint32_t>& fText;
    std::size_t fAt;
    std::size_t fEnd;
};

// Text options with settable answers.
class SettableTextOptions : public TextOptions {
public:
    uint32_t GetTableId() override { return tableId; }
    bool IsTableId547() override { return tableId == 547; }
    double GetBaseSize() override { return baseSize; }
    bool GetOption3() override { return option3; }
    bool GetOption4() override { return option4; }
    double GetRealOption8() override { return real[0]; }
    double GetRealOption9() override { return real[1]; }
    double GetRealOption10() override { return real[2]; }
    double GetRealOption11() override { return real[3]; }
    double GetRealOption12() override { return real[4]; }
    uint32_t tableId = 547;
    double baseSize = 12.0;
    bool option3 = false, option4 = false;
    double real[5] = {};
};

// A scanner that hands out one paragraph style and names the story it reads.
class StyledScanner : public ComposeScanner {
public:
    TE::IDrawingStyle* GetDrawingStyle(int32_t position, int32_t, int32_t) override {
        stylePositions.push_back(position);
        return &style;
    }
    // Chunks of at most chunkSize characters of `text` (from position 0), in the one style.
    TE::ITextIterator* GetTextChunk(int32_t position, TE::IDrawingStyle** chunkStyle, int32_t* count) override {
        if (chunkStyle) *chunkStyle = &style;
        const std::size_t at = static_cast<std::size_t>(std::max(position, 0));
        const std::size_t end = std::min(text.size(), at + static_cast<std::size_t>(chunkSize));
        if (count) *count = end > at ? static_cast<int32_t>(end - at) : 0;
        iterators.push_back(std::make_unique<CodePointIterator>(text, at, end));
        return iterators.back().get();
    }
    TE::IDrawingStyle* GetRunDrawingStyle(int32_t, int32_t) override { return &style; }
    void BeginParagraph() override { ++begun; }
    void EndParagraph() override { ++ended; }
    std::vector<LineStyleRun>& GetStyleRuns(std::vector<LineStyleRun>& out, int32_t, uint64_t) override {
        out = styleRuns;
        return out;
    }
    void ApplyRunRecords(const std::vector<LineStyleRun>& runs, int32_t) override { applied = runs; }

    SettingsStyle style;
    UIDRef story;                       // the story the resolver reports (null: unknown)
    bool blocksReuse = false;           // the resolver's answer for the paragraph's style
    std::vector<LineStyleRun> styleRuns;
    std::vector<LineStyleRun> applied;
    std::vector<int32_t> stylePositions;
    std::vector<uint32_t> text;
    int32_t chunkSize = 4;
    std::vector<std::unique_ptr<CodePointIterator>> iterators;
    int begun = 0;
    int ended = 0;
};

// Makes the engine see the story of a StyledScanner (TQTableEdit's resolver) while the scope lives.
[[nodiscard]] tqtest::StoryResolverScope InstallStoryResolver();
// The module's master-cache factory registered for a test, so that the session offers the cache;
// it leaves the registry when the scope ends, also when the test fails, so that a module loaded
// later in the process registers its own. Where the factory is registered already (the loaded
// module's, or an outer scope's) the scope leaves it alone.
class MasterCacheFactoryScope {
public:
    MasterCacheFactoryScope();
    ~MasterCacheFactoryScope();
    MasterCacheFactoryScope(const MasterCacheFactoryScope&) = delete;
    MasterCacheFactoryScope& operator=(const MasterCacheFactoryScope&) = delete;

private:
    bool fRegistered = false;
};

// A recompose request over one paragraph that logs the queries the mode choice makes.
class RecordingRecomposeHelper : public RecomposeHelper {
public:
    int32_t GetParagraphStart() override { return paragraphStart; }
    int32_t GetParagraphLength() override { return paragraphLength; }
    int32_t GetComposeStart() override { return composeStart; }
    int32_t GetTextRangeStart() override { return paragraphStart; }
    int32_t GetTextRangeLength() override { return paragraphLength; }
    int32_t GetTextLength() override { return paragraphStart + paragraphLength; }
    uint32_t GetLineCount() override { return static_cast<uint32_t>(paragraphStart + paragraphLength); }
    TE::IComposeScanner* GetComposeScanner() override { return &styled; }
    TE::ITextOptions* GetTextOptions() override { return &options; }
    bool GetParagraphFlag(uint32_t) override {
        Log("GetParagraphFlag");
        return paragraphFlag;
    }
    TE::IHyphenationService* GetHyphenationServiceForLanguage(TE::ILanguage*) override {
        Log("GetHyphenationServiceForLanguage");
        return &hyphenation;
    }
    TE::IHyphenationService* GetHyphenationService() override {
        Log("GetHyphenationService");
        return &hyphenation;
    }
    TE::IEdgeAlignment* GetEdgeAlignment(uint32_t tableId) override {
        Log("GetEdgeAlignment " + std::to_string(tableId));
        return edges;
    }
    uint32_t* GetParcelKey(uint32_t* out) override {
        if (out) *out = parcelKey;
        return out;
    }
    bool RequiresSingleLineMode(int32_t start, int32_t end) override {
        Log("RequiresSingleLineMode " + std::to_string(start) + " " + std::to_string(end));
        return requiresSingleLine;
    }
    bool HasSingleLineAttribute() override {
        Log("HasSingleLineAttribute");
        return singleLineAttribute;
    }
    bool QueryCancelAfterItems(bool forced) override {
        Log(std::string("QueryCancelAfterItems ") + (forced ? "true" : "false"));
        return cancel;
    }
    bool AdjustComposeStart() override {
        Log("AdjustComposeStart");
        composeStart = adjustedComposeStart;
        return true;
    }
    bool CanSkipRecompose() override { return canSkip; }
    int32_t GetPreviousLineStart() override { return previousLineStart; }
    TE::IWaxLine* GetCurrentWaxLine() override { return currentLine; }
    // A frame of one column from left to right, lines of their height one below the other; a key
    // of 0 answers no parcel.
    bool GetLineBands(double, double, double height, uint32_t, double, uint32_t, double, double, double, uint32_t,
                      bool, uint32_t* key, double* y, uint32_t*, std::vector<TE::Rect>& bands, bool* mark, bool*,
                      double* left, double* right) override {
        ++bandQueries;
        bands.clear();
        bands.push_back({*y, columnLeft, *y + height, columnRight});
        if (mark) *mark = false;
        *key = parcelKey;
        *left = columnLeft;
        *right = columnRight;
        return true;
    }
    TE::Rect& GetLineInfo(TE::Rect& out, uint32_t) override {
        out = {0.0, columnLeft, 1000.0, columnRight};
        return out;
    }
    TE::IWaxLine* NewWaxLine() override {
        lines.push_back(std::make_unique<MemoryWaxLine>());
        return lines.back().get();
    }
    void AddWaxLine(TE::IWaxLine* line, uint32_t chars, bool, uint8_t, uint8_t, uint8_t) override {
        added.push_back(static_cast<MemoryWaxLine*>(line));
        addedChars.push_back(chars);
    }

    void Log(const std::string& entry) { log.push_back(entry); }

    int32_t paragraphStart = 0;
    int32_t paragraphLength = 10;
    int32_t composeStart = 0;
    int32_t adjustedComposeStart = 0;
    int32_t previousLineStart = 0;
    uint32_t parcelKey = 1;
    bool requiresSingleLine = false;
    bool singleLineAttribute = false;
    bool cancel = false;
    bool canSkip = false;
    bool paragraphFlag = false;
    TE::IEdgeAlignment* edges = nullptr;
    TE::IWaxLine* currentLine = nullptr;
    double columnLeft = 0.0;
    double columnRight = 300.0;
    int bandQueries = 0;
    std::vector<std::unique_ptr<MemoryWaxLine>> lines;
    std::vector<MemoryWaxLine*> added;
    std::vector<uint32_t> addedChars;
    StyledScanner styled;
    SettableTextOptions options;
    std::vector<std::string> log;
};

// Break candidates of a text, by text position.
struct ScriptedBreak {
    int16_t offset;
    uint8_t breakType = BreakType::kOrdinary;
    uint32_t flags = 0;
    double width = 0.0;  // running width at the break
};

// The candidates that scripted contexts hand out, and how often they were asked. One script may
// serve the roots of several tables, on any thread.
struct BreakScript {
    std::vector<ScriptedBreak> breaks;
    double leading = 12.0;         // metrics field 1 of every candidate
    double ascent = 9.0;           // metrics field 2 (the first line's height in a parcel)
    double capHeight = 7.0;        // metrics field 3 (with the run maximum 1, the size measure)
    int32_t refuseAdvanceAt = -1;  // an Advance landing on this offset is refused
    int nextBreakCalls = 0;
    int advanceCalls = 0;
    std::mutex mutex;

    // Replaces the root's children by `children` scripted contexts (the root asks the last one).
    void PlantIn(Context_Root& root, uint32_t children = 1);
};

// A child context that hands out the script's candidates in order, relative to the previous one,
// and accepts an Advance that lands on one.
class ScriptedContext : public ComposeContext {
public:
    // Starts at the root's start, as if at the scripted break there (or at one of no width).
    ScriptedContext(Context_Root* root, BreakScript* script);

    bool NextBreak(BreakNode* node, RunMetrics* metrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool Advance(int32_t n) override;

private:
    BreakScript* fScript;
    int32_t fPosition = 0;
    double fWidth = 0.0;
};

// A policy that ends a line at every candidate: node i follows node i-1 (fitted into the
// frame), until a node of break type 64 or above ends the paragraph.
class TakeEveryBreakPolicy : public CompositionPolicy {
public:
    void Init(TE::IRecomposeHelper* helper) override {
        InitFromHelper(helper);
        ++inits;
    }
    void Begin(TQ_Composer* composer, int32_t*, bool) override;
    bool AddBreak(TQ_Composer* composer, int32_t* index) override;
    void Finish(TQ_Composer* composer, int32_t lastIndex, int32_t) override {
        finishedAt = lastIndex;
        if (onFinish) onFinish(composer);
    }
    void End(TQ_Composer*) override { ++ends; }
    bool HasPendingLine() override { return false; }
    double GetRemainingWidth(TQ_Composer*) override { return 0.0; }

    RecomposeMode mode = RecomposeMode::Paragraph;
    int inits = 0;
    int begins = 0;
    int ends = 0;
    int32_t finishedAt = -2;
    // When set, Begin plants it in the root of the composer's current table.
    BreakScript* script = nullptr;
    // Receives the composer of the first AddBreak call (the policy itself dies with its compose).
    std::vector<TQ_Composer*>* composerLog = nullptr;
    bool sawBreak = false;
    // Called at the first AddBreak, e.g. to make a nested request.
    std::function<void(TQ_Composer*)> onFirstBreak;
    std::function<void(TQ_Composer*)> onFinish;
    // At this node the policy steps back one node, once, and stops, or with stepBackContinues
    // goes on from there (-1: never).
    int32_t stepBackAt = -1;
    bool stepBackContinues = false;
};

// What the entries below were asked for; one log serves every entry of a test, so that nested
// and repeated requests log in one place.
struct PolicyLog {
    std::vector<RecomposeMode> modes;     // every policy made
    std::vector<TQ_Composer*> composers;  // the composer of each compose, in the order they began
    std::function<void(TakeEveryBreakPolicy&)> configure;
    BreakScript* script = nullptr;        // planted in the root of every policy's table
};

// A composer entry whose policies take every break.
class TakeEveryBreakComposer : public ParagraphComposer {
public:
    TakeEveryBreakComposer(uint32_t kind, uint32_t singleLine, PolicyLog& log)
        : ParagraphComposer(kind, singleLine), fLog(log) {}
    std::unique_ptr<CompositionPolicy> MakePolicy(RecomposeMode mode) override;

private:
    PolicyLog& fLog;
};

// A composer entry with the real policies, watched. With a script its tables take their
// candidates from it: a paragraph of exactly known widths and break types through the real
// pricing, fitting and emission. The hooks see the composer when a compose begins (its table
// begun) and when the policy has finished, before the final path is taken.
class WatchedComposer : public ParagraphComposer {
public:
    WatchedComposer(uint32_t kind, uint32_t singleLine, BreakScript* script = nullptr)
        : ParagraphComposer(kind, singleLine), fScript(script) {}
    std::unique_ptr<CompositionPolicy> MakePolicy(RecomposeMode mode) override;

    std::function<void(TQ_Composer*)> onBegin;
    std::function<void(TQ_Composer*, int32_t lastIndex)> onFinish;

private:
    BreakScript* fScript;
};

// A host composer object of the given kind and policy whose engine entry takes its candidates
// from the script.
class ScriptedHostComposer : public ParagraphComposerImpl {
public:
    explicit ScriptedHostComposer(BreakScript& script, uint32_t kind = 0, uint32_t singleLine = 0)
        : ParagraphComposerImpl(nullptr, kind, singleLine), fScripted(kind, singleLine, &script) {}
    bool Recompose(IComposeRequest* request) override;
    // The scripted lines carry scripted widths, not their text's: nothing of them is rebuilt.
    bool16 Rebuild(IRebuildRequest*) override { return 1; }

private:
    WatchedComposer fScripted;
};

}  // namespace tqfake
