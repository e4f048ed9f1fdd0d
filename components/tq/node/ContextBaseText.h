#pragma once
// The leaf of the compose-context tree that holds ordinary text: one stretch of the paragraph
// whose characters share one run key, with its runs, its shaped form, its break candidates and
// its adorners.
//
// A leaf works in two modes. In the break search it is filled without a line record and holds a
// window of at most 150 characters that slides along the stretch; it shapes the window only when
// a break is asked for. On a line it is filled with the line's record, takes its characters up
// to the line end and is shaped at once.
//
// Positions inside a leaf are code-point indices into its text; fTextStart is the paragraph
// position of index 0.

#include "TEUTF16String.h"
#include "composer/JustificationRanges.h"
#include "composer/TabAligner.h"
#include "node/BreakCandidateList.h"
#include "node/ComposeContext.h"
#include "node/TQUTF16Buffer.h"
#include "node/TextRun.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct DictionaryLineBreaker;
class TextAdorner;
class TextRunIterator;
struct AkiTriple;
class TQ_GlyphLayout;

class Context_BaseText : public ComposeContext, public TabLeaf {
public:
    // The width of text that has not been shaped since it changed.
    static constexpr double kNotShaped = -109876.54;
    // The break search's window: characters taken per fill, and kept before the position.
    static constexpr int32_t kWindowChars = 150;
    static constexpr int32_t kWindowKeep = 5;
    static constexpr size_t kReservedTextUnits = 160;
    // A glyph record of a character without a glyph of its own.
    static constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
    // Bits of a run key (Japanese composer): the low byte is the jidori count.
    static constexpr uint32_t kWarichuKey = 0x100;
    static constexpr uint32_t kTateChuYokoKey = 0x200;
    static constexpr uint32_t kRubyKeyA = 0x400;
    static constexpr uint32_t kRubyKeyB = 0x800;

    Context_BaseText(ComposeContext* parent, uint32_t start);
    ~Context_BaseText() override;

    // --- the compose-context interface ----------------------------------------------------------
    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    void Position(LineRecord* lineRecord, double x) override;
    bool Advance(int32_t n) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    void AttachAdorner(TextAdorner* adorner, int32_t runIndex) override;
    void AdornWaxRun(TE::IWaxRun* waxRun) override;
    uint32_t GetCharCount() override;
    bool GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool skipIgnorables) override;
    bool GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool skipIgnorables) override;
    TQ_GlyphLayout* GetGlyphLayout() override { return fLayout.get(); }
    TE::UTF16String* GetText() override { return &fText; }
    std::vector<TextRun>* GetTextRuns() override { return &fRuns; }
    double GetWidth(double* lineEndHang, double* lineEndHangLimit) override;
    void GetLineEndAdjustment(double* trail, double* tailAdjust, int32_t* trailingCount, double* letterAmount,
                              double* hang) override;
    ComposeContext* CreateChildContext(uint32_t position) override;
    void CollectJustification(int32_t alignment, uint32_t* lineFlags, AkiInformation* table) override;
    bool MarkLineStart(bool force) override;
    bool MarkLineEnd(bool force) override;
    void SetCharOrigins(const double* origins) override;
    // Hands every adorner kept under the runs from *runIndex up to endRun the wax run.
    virtual void ApplyAdorners(TE::IWaxRun* waxRun, uint32_t lineStart, int32_t* runIndex, int32_t endRun);

    // --- the leaf's own operations ----------------------------------------------------------------
    // The wax run being made covers the text from *start, the runs from *startRun to *endRun.
    void GetLineRange(uint32_t* start, uint32_t* startRun, uint32_t* endRun) const;
    // The run that holds character charIndex (shaping first when needed), and the offset in it;
    // -1 when the index lies beyond the runs.
    int32_t FindRunIndex(int32_t charIndex, int32_t* offsetInRun = nullptr);
    // Shapes the text through the glyph layout (complex script: also the per-glyph characters).
    void ShapeText(LineRecord* lineRecord, uint32_t* lineFlags);
    // Japanese composer: the run key of a run after the previous run's key.
    static uint32_t GetRunKey(const TextRun* run, uint32_t* previousKey);
    // Whether two run keys put their runs into one leaf.
    static bool SameRunKey(uint32_t a, uint32_t b);

    // Adds one hyphenation point inside the stretch [start, end): firstPart and secondPart are the
    // two parts as the hyphenator spells them; quality -1 is a forced break.
    void AddBreakCandidate(int32_t start, int32_t end, const TE::UTF16String* firstPart,
                           const TE::UTF16String* secondPart, int32_t quality, const BreakNode* templateNode);
    // Moves the window to *start (which becomes 0; *end moves with it). False at a run-key
    // boundary or when the window already starts there.
    bool RefillAndShape(int32_t* start, int32_t* end, int32_t maxChars, bool shape);
    // Whether a line may break between first and second under the composer kind's pair test,
    // unless suppress (a no-break run) forbids it.
    static bool CanBreakBetween(TQ_Globals* settings, bool suppress, bool japanese, uint32_t first, uint32_t second);
    // The span of runs joined by the unbreakable-with-next mark from the run at position: its last
    // character index (below limit) and its last run. False when that run carries no mark.
    bool GetJoinedRunSpan(uint32_t* lastIndex, uint32_t* runIndex, int32_t position, int32_t limit) const;

    // The two break searches: by the remaining width of a pending line, and by the pair rules.
    bool FindBreakByWidth(BreakNode* node, int32_t* start, int32_t* end, uint32_t maxChars, double width,
                          bool* mayHyphenate);
    bool FindBreakByRules(BreakNode* node, int32_t* start, int32_t* end, int32_t maxChars);

    // Measures of a break stretch [start, end): how its width changes when it starts a line
    // (startAdj) or ends one (endAdj), the width of its trailing spaces and its last visible
    // character. The complex-script forms work on glyphs; sideA/sideB are start/end adjustments
    // left to right, end/start right to left.
    double MeasureBreakStretch(int32_t start, int32_t end, double* startAdj, double* endAdj,
                               double* trailingSpaceWidth, uint32_t* lastVisible);
    double MeasureComplexStretch(int32_t start, int32_t end, double* sideA, double* sideB,
                                 double* trailingSpaceWidth, uint32_t* lastVisible);
    double MeasureComplexStretchRTL(int32_t start, int32_t end, double* sideA, double* sideB,
                                    double* trailingSpaceWidth, uint32_t* lastVisible);
    double MeasureBreakStretch_J(int32_t start, int32_t end, double* startAdj, double* endAdj,
                                 uint32_t* lastVisible, BreakNode* node);
    // The Japanese stretch measure's steps: the aki before the first visible character at a line
    // start; the natural aki inside [first, end) (booking compressible aki and the line-start
    // correction into the node; walk ends on the last character); the aki after the last
    // character at a line end, or its hang.
    void GetLineStartAki(const TextRunIterator& at, double* min, double* opt);
    double SumStretchAki(const TextRunIterator& first, const TextRunIterator& end, BreakNode* node,
                         TextRunIterator& walk, double lineStartMin, double lineStartOpt, double* firstBeforeOpt,
                         double* lastAfterMin, double* lastAfterOpt, bool* lastCompressible);
    double GetLineEndAki(const TextRunIterator& first, const TextRunIterator& end, BreakNode* node,
                         const TextRunIterator& last, double lastAfterMin, double lastAfterOpt, bool lastCompressible,
                         bool* hanging);
    bool IsFullWidthAt(const TextRunIterator& at, bool noFullWidthForms) const;
    // The em size of the iterator's run (the last run when it stands past them), asked vertically
    // for a run set upright in vertical text.
    static double GetRunEmSize(const TextRunIterator& at);
    // The paragraph's character spacing added to the triple of the iterator's character.
    void AddCharacterSpacing(const TextRunIterator& at, AkiTriple& triple, double em, bool lineEdge);
    // The layout's grid spacing value of character i (0 without one).
    double GridValueAt(int64_t i) const;
    // Makes the run iterator over the window at the position, or moves it there.
    void EnsureRunIterator();

    // The spacing after the last character that the last SetCharOrigins set; *overhang gets how
    // far the last glyph's advance now exceeds its natural one.
    double GetEndOrigin(double* overhang);
    // The mojikumi class of the character after / before the leaf (22 at a line or paragraph
    // end), and its run.
    uint16_t GetNextCharClass(const uint32_t* lineFlags, TextRun* runOut);
    uint16_t GetPrevCharClass(const uint32_t* lineFlags, TextRun* runOut);

    // --- fitting a line (the alignment, the justification and their grade) -----------------------
    // Fit grades: 0 within the paragraph's ranges, 1 to 4 beyond them, 5 does not fit. The free
    // space results 6 (justify it) and 7 (an overfull last line may take the pending end indent)
    // stay inside the fit.
    uint8_t FitLineStandard(double width, int32_t alignment, double* scale, double* startShift, bool isLast);
    // Only the text after the last tab or indent-to-here character is aligned or justified.
    uint8_t FitTabTailStandard(double width, double natural, int32_t alignment, double* scale,
                               int32_t trailingCount, bool isLast);
    int32_t AlignFreeSpace(double free, int32_t alignment, double* start, bool isLast, int32_t from);
    uint8_t JustifyBySpacing(int32_t first, const JustificationRanges& amounts, double width, double natural,
                             int32_t alignment, int32_t trailingCount, double* startShift, double* scale);
    // Letter spacing and glyph scaling from character `first` (run runIndex, offsetInRun into it).
    void ApplyLetterAndGlyphSpacing(size_t runIndex, int32_t offsetInRun, int32_t first, int32_t trailingCount,
                                    double letterFraction, double glyphFraction);
    // The alignment a single word (nothing to stretch) takes on a justified line.
    int32_t WordAlignment(int32_t alignment);
    // The Japanese fit: aki by priority, the hanging of the last character, the tab tail.
    uint8_t FitLineJapanese(double width, int32_t alignment, double* startShift, uint32_t* lineFlags);
    uint8_t FitTabTailJapanese(double width, double natural, int32_t alignment, double hang, int32_t trailingCount,
                               bool isLast);
    // The line starts the paragraph for the paragraph-start class (the switch on and the leaf
    // within the paragraph's start extent).
    bool AtParagraphStartClass();

    // --- the line's edges -------------------------------------------------------------------------
    // The start adjustment, end adjustment, tail adjustment (line-end tracking), trailing count,
    // letter-gap amount and hangable amount of the leaf on its line; with adjustGlyphs the text
    // after the first tab keeps its tab position against the start adjustment.
    void GetLineEdgeMetrics(double* lead, double* trail, double* tailAdjust, int32_t* trailingCount,
                            double* letterAmount, double* hang, bool adjustGlyphs);
    void GetComplexLineEdgeMetrics(double* lead, double* trail, int32_t* trailingCount, double* letterAmount,
                                   double* hang);
    // On a layout grid: how far the line's first glyph moves back (negative) for the grid spacing
    // before it, and what the grid spacing after the last visible character (before `trailing`
    // trailing ones) adds at the line's end.
    double GridLineStartAki();
    double GridLineEndAki(int32_t trailing);
    double GridSpacingAt(int32_t i) const;
    void GetComplexLineEdgeMetricsRightToLeft(double* lead, double* trail, int32_t* trailingCount,
                                              double* letterAmount, double* hang);
    // The distance from the leaf's end to the next tab on the line (for the tab aligner).
    double GetEdgeAdjustedWidth() override;
    // What the tab aligner asks of the leaf whose tabs it places.
    uint32_t TabLeafStart() override { return fTextStart; }
    double DistanceToChar(uint32_t codePoint, bool* found) override {
        return ComposeContext::DistanceToChar(codePoint, found);
    }

    // --- writing -----------------------------------------------------------------------------------
    // Whether runs of the two styles go into one host wax run.
    bool RunsWriteAlike(TE::IDrawingStyle* a, TE::IDrawingStyle* b, bool japanese);

    // The hyphenation scan of a searched stretch; it leaves pending candidates when it finds
    // points.
    void HyphenateRange(int32_t start, int32_t end, BreakNode* node);
    // Points of one word of the stretch that starts at stretchStart: [wordStart, wordEnd) with
    // the stretch's text before and after it.
    void HyphenateWord(int32_t stretchStart, int32_t wordStart, int32_t wordEnd, BreakNode* node,
                       TE::UTF16String* word, TE::UTF16String* prefix, TE::UTF16String* suffix);
    // The hyphenator's answer for a word (trimmed into prefix and suffix); the language is that
    // of the run prefix's count after runBase. Null without points to ask for.
    TE::IHyphenatedWord* HyphenateWithService(TQ_Globals* settings, TE::UTF16String* word, TE::UTF16String* prefix,
                                              TE::UTF16String* suffix, int32_t runBase, TE::UTF16String* hyphen,
                                              bool forceMode3, bool ignoreCapitals);
    static void TrimWordForHyphenation(TE::UTF16String* word, TE::UTF16String* prefix, TE::UTF16String* suffix);
    // Breaks between the characters of [start, end) of a long word without usable points.
    void AddForcedBreaks(int32_t stretchStart, int32_t start, int32_t end, BreakNode* node,
                         const TE::UTF16String& word, const TE::UTF16String& prefix, const TE::UTF16String& suffix,
                         bool noRetry);
    // The point rules: whether the hyphen string goes onto the first part (answers true when it
    // was appended); a soft hyphen at the point becomes the hyphen string.
    static bool FinishHyphenParts(TE::UTF16String* first, TE::UTF16String* second, int32_t wordLength,
                                  const TE::UTF16String* hyphen);
    // The point at which a word that the line cuts after charsInLeaf characters is hyphenated:
    // *word becomes its first part.
    bool FindLineEndHyphenation(TQ_Globals* settings, TE::UTF16String* word, int32_t charsInLeaf, int32_t runBase);
    // The first point of the word whose second part, finished by the point rules, has secondCount
    // characters; its parts.
    bool FindPointWithSecondPart(TQ_Globals* settings, const TE::UTF16String* word, int32_t secondCount,
                                 int32_t runBase, TE::UTF16String* first, TE::UTF16String* second);

    // --- state the searches and the tests read ---------------------------------------------------
    BreakCandidateList fCandidates;
    uint32_t fRunKey = 0;
    std::vector<TextRun> fRuns;
    TE::UTF16String fText;
    TQ_UTF16Buffer fOutputText;
    double fWidth = -1.0;
    double fLineEndHangLimit = 0.0;
    std::unique_ptr<TQ_GlyphLayout> fLayout;
    LineRecord* fLineRecord = nullptr;
    // Japanese composer: the iterator over the window's runs that the break search walks (owned).
    TextRunIterator* fRunIterator = nullptr;
    std::unique_ptr<std::multimap<int32_t, TextAdorner*>> fAdorners;
    // ICU's iterator of the last dictionary locale the rule search met.
    std::unique_ptr<DictionaryLineBreaker> fDictionary;
    uint32_t fTextStart = 0;
    int32_t fPosition = -1;
    int32_t fRunIndex = 0;
    int32_t fRunOffset = 0;
    int32_t fCharCount = 0;
    int32_t fAppendedCount = 0;
    // Code points at the end of the layout text that the shaping engine receives as context only.
    uint32_t fTrailingContextCount = 0;
    uint8_t fEndedAtBoundary = 0;
    uint8_t fBreakOnly = 0;
    uint8_t fGroupedText = 0;
    uint8_t fJapanese = 0;
    uint8_t fComplexScript = 0;
    uint8_t fVertical = 0;
    // Set by the tate-chu-yoko leaves of Japanese groups.
    uint8_t fUprightGroup = 0;

protected:
    // Line-end tracking (with manual kerning) of the run's style.
    static double LineEndTracking(const TextRun* run, bool withKerning);
    // Width of the shaped text (end pen x minus first pen x), also stored in the layout.
    void MeasureShapedWidth();
    // Shapes now when the text changed since it was last shaped.
    void EnsureShaped();
    // The code point at i, 0 outside the text.
    uint32_t CharAt(int64_t i) const { return i >= 0 && i < fText.CodePointCount() ? fText[i] : 0; }
    int32_t TextCount() const { return static_cast<int32_t>(fText.CodePointCount()); }
    // The run that holds character i; the last run when i lies beyond them (null without runs).
    const TextRun* RunHolding(int32_t i);
    // The run that holds output position g (a glyph of a complex-script layout, else a
    // character) and where it starts; null beyond the runs.
    const TextRun* RunAtOutput(int32_t g, int32_t* runStart) const;
    // Drops the first n characters of the window (text and runs).
    void DropFront(int32_t n);
    void DeleteAdorners();
    // Whether the run's composition facet keeps its text from breaking.
    static bool IsNoBreakRun(const TextRun* run);

private:
    double WidthBetween(int32_t from, int32_t to) const;
    // The units the fit and the writer walk: characters, or glyphs of a complex-script layout.
    int32_t UnitCount() const;
    // The code point of unit i (the per-glyph character value in a complex-script layout).
    uint32_t UnitChar(int32_t i) const;
    bool IsLoneInlineObject() const;
    double WriteUnits(TE::IWaxBuilder* builder, int32_t count, bool hasKenten);
    // Widths, adjustments, flags, quality and type of the stretch [start, end) the rule search found.
    void FinishNodeByRules(BreakNode* node, int32_t start, int32_t end);
    void ApplyBreakTable(BreakNode* node, int32_t* end, uint32_t lastVisible);
    void ApplyDictionaryBreak(int32_t start, int32_t* end);
    void ApplyLineStartHyphenation(uint32_t start, int32_t maxChars, const TextRun* run);
    void ApplyLineEndHyphenation(uint32_t position, bool lineEndsHyphenated);
    bool EdgeAmountsAtStart() const;
    bool EdgeAmountsAtEnd() const;
};
