#pragma once
// Settings and per-paragraph state of one composition request.
//
// TQ_Globals is filled once per request from the request, the paragraph's drawing style and the
// text options, and then read by the whole engine, the compose contexts and the glyph layout.
// Host pointers held here are borrowed for one request: Reset ends their use.

#include "TEComposerKind.h"
#include "TERecords.h"
#include "TEUTF16String.h"
#include "composer/JustificationRanges.h"
#include "node/TQUTF16Buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TE {
class IRecomposeHelper;
class IRebuildHelper;
class IComposeHelperBase;
class IComposeScanner;
class IDrawingStyle;
class ICompositionStyle;
class IJustificationStyle;
class IFootnoteHandler;
class ICalculatedTextUtils;
class IHyphenationService;
class IMojikumiTable;
class IKinsokuTable;
class ILanguage;
}  // namespace TE

class Context_Dropcap;
class LineRecord;
class NQQeltoInstanceTE;
class TQ_GlyphLayout;
struct TextRun;

class TQ_Globals {
public:
    TQ_Globals();
    TQ_Globals(const TQ_Globals&) = delete;
    TQ_Globals& operator=(const TQ_Globals&) = delete;
    virtual ~TQ_Globals();

    // Ends the request's use of host objects and per-request lookups.
    void Reset();
    // Fills the settings from the request: the rebuild helper, or null on the recompose road
    // (where SetupForRecompose has stored the recompose helper first).
    void Setup(TE::IRebuildHelper* rebuildHelper, uint32_t composerKind);

    // Forwarding accessors: the recompose helper when set, else the rebuild helper.
    TE::Rect* GetLineInfo(TE::Rect* out, uint32_t parcelKey) const;
    double GetParcelMeasure(uint32_t parcelKey) const;
    uint32_t GetLineParcelId(uint32_t lineIndex, uint32_t segmentCount) const;
    uint32_t GetParcelFlag(uint32_t value) const;

    // Lookups cached for the paragraph.
    bool GetCachedParagraphFlag();
    TE::IHyphenationService* GetCachedByString(TE::ILanguage* language);
    TE::IMojikumiTable* GetMojikumiTable();
    TE::IKinsokuTable* GetKinsokuTable();

    // Optical edge amount of a glyph at the line-start (side true) or line-end side.
    double GetEdgeAmount(TE::IDrawingStyle* object, uint32_t glyph, bool side);
    double GetSide0EdgeAmount(TE::IDrawingStyle* object, uint32_t glyph) { return GetEdgeAmount(object, glyph, false); }

    // Alignment of segment i of a line that a text wrap splits into n segments.
    uint32_t AlignmentForItem(uint32_t n, int32_t i, uint32_t alignment) const;
    // Whether the engine itself substitutes full-width forms for the run's characters.
    bool UseFullWidthForms(TE::IDrawingStyle* style) const;
    // Appends the runs the first line's bullet or number starts with (or one paragraph run).
    void CollectRun(std::vector<TextRun>& runs);
    // Spreads `text` over the runs and, with `split`, splits them where the full-width class
    // changes (swapping the scales of runs that are not full width when `swapScales`).
    void SplitRunsByClass(std::vector<TextRun>& runs, const TE::UTF16String& text, bool split,
                          bool swapScales, bool useFullWidthForms);

    // The helper in use: the recompose helper, else the rebuild helper.
    TE::IComposeHelperBase* ActiveHelper() const;
    // Lays the first line's bullet or number out into `layout` from its runs (record: the first
    // line, or null while only the break search asks) and answers where the paragraph's text
    // starts on that line; fBNTextOffset receives where the bullet's glyphs are written.
    double LayoutSingleLine(TQ_GlyphLayout* layout, std::vector<TextRun>& runs, LineRecord* record, bool composing);

    double fBNTextOffset = 0.0;
    TE::IRecomposeHelper* fRecomposeHelper = nullptr;
    TE::IRebuildHelper* fRebuildHelper = nullptr;
    TE::IDrawingStyle* fParagraphStyle = nullptr;
    TE::ICompositionStyle* fCompositionStyle = nullptr;
    TE::IJustificationStyle* fJustificationStyle = nullptr;
    TE::IFootnoteHandler* fFootnoteHandler = nullptr;
    TE::ICalculatedTextUtils* fCalculatedTextUtils = nullptr;
    TE::UTF16String fHyphenationLanguageName;
    JustificationRanges fJustificationRanges;
    double fFirstLineIndent = 0.0;
    double fLeftIndent = 0.0;
    double fRightIndent = 0.0;
    double fPendingEndIndent = 0.0;
    double fEdgeBaseSize = 0.0;
    double fJapaneseOption8 = 0.0;
    double fJapaneseOption9 = 0.0;
    double fJapaneseOption10 = 0.0;
    double fLineFactorVertical = 0.0;
    double fLineFactorHorizontal = 0.0;
    double fParcelMeasure = 0.0;
    double fRunMetricsMaximum = 0.0;
    // The tallest upright group (tate-chu-yoko) of the paragraph outside drop caps.
    double fUprightMaximum = 0.0;
    TE::IHyphenationService* fHyphenationService = nullptr;
    TE::IMojikumiTable* fMojikumiTable = nullptr;
    TE::IKinsokuTable* fKinsokuTable = nullptr;
    Context_Dropcap* fCurrentDropCap = nullptr;
    uint32_t fEdgeTableId = 0;
    uint32_t fParcelKey = 0;
    uint32_t fComposerKind = TE::kStandardComposer;
    uint32_t fGridAlignment = 0;
    uint32_t fAlignment = 0;
    uint32_t fLastLineAlignment = 0;
    uint32_t fHangingMode = 0;
    // The paragraph's line-breaking mode: 0 and 1 are strict (no break between Hangul syllables).
    // No facet of the host gives it yet, so every paragraph is strict.
    uint32_t fLineBreakingMode = 0;
    double fParcelYScale = 1.0;
    uint32_t fBNType = 0;
    uint32_t fHyphenationMode = 0;
    uint32_t fHyphenationSetting6 = 0;
    uint32_t fParagraphStart = 0;
    uint32_t fParagraphStartExtent = 0;
    uint32_t fCachedParagraphFlag = kParagraphFlagUnasked;
    int32_t fGridValue = 0;
    int32_t fVerticalValue1 = 0;
    int32_t fHyphenMaxEdge = 0;
    int32_t fHyphenMinWord = 0;
    int32_t fHyphenAfterFirst = 0;
    int32_t fHyphenBeforeLast = 0;
    uint8_t fGridOn = 0;
    uint8_t fVerticalOption2 = 0;
    uint8_t fTextOption3 = 0;
    uint8_t fJustifySplitLines = 1;
    uint8_t fTextOption5 = 1;
    uint8_t fTextOption6 = 1;
    uint8_t fFullWidthForms = 1;
    uint8_t fVertical = 0;
    uint8_t fCompositionOption25 = 0;
    uint8_t fIdeographicSpaceIsSpace = 0;
    uint8_t fMojikumiOption20 = 0;
    uint8_t fRightToLeft = 0;
    uint8_t fEdgeAlignmentOff = 1;
    uint8_t fEdgeOffEnd = 0;
    uint8_t fEdgeOffStart = 0;
    uint8_t fInRebuildPass = 0;
    uint8_t fParagraphStartClass = 1;
    uint8_t fNoSubstitutionLog = 0;
    uint8_t fShapingModePending = 0;
    uint8_t fDocumentPreference = 0;
    // The complex-script composer's shaping-engine instance, made by the shaping layer (which
    // gives it its deleter); dropped by Reset.
    std::shared_ptr<NQQeltoInstanceTE> fShapingInstance;
    uint32_t fJustificationMethod = 0;
    TQ_HostBuffer<int16_t> fBidiClasses;
    TQ_HostBuffer<uint16_t> fBidiLanguages;
    TQ_HostBuffer<uint8_t> fBidiLevels;
    TQ_HostBuffer<uint8_t> fBidiScratch;
    TQ_HostBuffer<int16_t> fBidiResolverOut;
    int32_t fBidiStart = -1;
    int32_t fBidiRequest = 0;

    static constexpr uint32_t kParagraphFlagUnasked = 0xFFFF;

    // What the settings call of the shaping layer, of the Japanese rules and of the host's text
    // services. The layers that build them install them once; an entry left null counts as
    // absent: no shaping instance (mapping kind 0), the paragraph's own direction, and no
    // character set full width.
    struct Services {
        // The host's bidi class of a code point for a language; false when the lookup fails.
        bool (*characterClass)(uint32_t codePoint, TE::ILanguage* language, uint16_t* bidiClass) = nullptr;
        // Resolves n levels from the classes; false when it cannot.
        bool (*resolveDirections)(uint8_t baseRightToLeft, const int16_t* classes, uint8_t* levels,
                                  int16_t* resolverOut, int32_t n, const uint16_t* languages) = nullptr;
        // A shaping-engine instance over the session's font service (null when there is none).
        std::shared_ptr<NQQeltoInstanceTE> (*makeShapingInstance)() = nullptr;
        // The mapping kind its engine reports: 0 when it keeps no substitution log.
        uint32_t (*mappingKind)(const NQQeltoInstanceTE& instance) = nullptr;
        // Sets its engine's mode (0, 1 or 2).
        void (*setEngineMode)(NQQeltoInstanceTE& instance, uint32_t mode) = nullptr;
        // Whether the character is composed full width (TQ_CharUtils::IsFullWidth).
        bool (*isFullWidth)(uint32_t codePoint, int32_t fontScript, bool vertical, bool noFullWidthForms) = nullptr;
    };
    static void SetServices(const Services& services);
    static const Services& GetServices();

    // The mapping kind of the shaping instance's engine; 0 without an instance.
    uint32_t ShapingMappingKind() const;

    // The paragraph's bidirectional levels into the bidi buffers (complex-script composer):
    // classes per character, chunk by chunk, then the host's resolver.
    void ResolveBidiLevels(TE::IComposeScanner* scanner, uint32_t paragraphStart, uint32_t paragraphLength);
};

// The settings that only line breaking uses, and the bands of frame fitting.
class TQ_LinebreakGlobals : public TQ_Globals {
public:
    // Stores the recompose helper, runs Setup and fills the line-breaking settings.
    void SetupForRecompose(TE::IRecomposeHelper* helper, uint32_t composerKind);

    std::vector<TE::Rect> fLineInfos;
    double fHyphenationZone = 0.0;
    double fHyphenWeight8 = 0.0;
    double fHyphenWeight9 = 0.0;
    double fHyphenOption10Penalty = 0.0;
    double fAcrossParcelHyphenPenalty = 0.0;
    double fWordSpacingInverse = 1.0;
    uint32_t fLinebreakFlag = 0;
    uint32_t fGridSetting3 = 0;
    uint32_t fParagraphEndRule = 0;
    uint32_t fLinebreakLimitA = 1;
    uint32_t fLinebreakLimitB = 1;
    uint32_t fConsecutiveHyphenLimit = 0;
    uint8_t fGridFree = 1;
    uint8_t fAcrossParcelSuspended = 1;
};
