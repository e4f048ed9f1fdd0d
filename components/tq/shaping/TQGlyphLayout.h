#pragma once
// The shaped form of one stretch of text: the text as the shaper sees it, one positioned glyph
// record per glyph plus an end record, the spacing added after each glyph, the character flags
// of the current shaping segment, the run metrics by glyph index and the mapping between
// character and glyph positions.
//
// For the standard and Japanese composers the glyph array holds exactly one record per character
// of the caller's text plus the end record, so glyph and character indices coincide and the
// identity mapping is current. Only the complex-script pass makes a host-backed mapping current.

#include "ShapedGlyph.h"
#include "TEUTF16String.h"
#include "shaping/FeatureRangeList.h"
#include "composer/RunMetrics.h"
#include "composer/TQBreakIndex.h"
#include "shaping/TEInputOutputMapping.h"
#include "shaping/TQGlyphLayoutYVData.h"
#include "TextRunPosition.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class AkiInformation;
class ComposeContext;
struct OwnedItemRecord;
class LineRecord;
class TQ_Globals;
struct TextRun;
namespace TE {
class IDrawingStyle;
class IFont;
}  // namespace TE

class TQ_GlyphLayout {
public:
    // Bit of fCharFlags: the character was merged into the glyph before it by the shaper.
    static constexpr uint8_t kMergedIntoPrevious = 0x20;
    static constexpr size_t kReservedTextUnits = 160;

    // How InsertFillerGlyphs places the records of merged characters.
    enum FillerMode : uint32_t {
        kFillerEvenUnlessOneEm = 0,  // zero width when the glyph is one em wide, else shared evenly
        kFillerShareEvenly = 1,
        kFillerZeroWidth = 2,
    };

    // Characters that the font's own segmentation took into the unit before them: the index in
    // the shaping text of the character that absorbed them, and their number.
    struct ErasedChars {
        uint32_t index = 0;
        uint32_t count = 0;
    };
    using ErasureVector = std::vector<ErasedChars>;

    // What positioning a run needs to know of the run before it (kerning across the boundary).
    struct PreviousRun {
        TE::IDrawingStyle* style = nullptr;
        bool vertical = false;
        uint32_t lastGlyph = kNoGlyph;
        bool fontKerning = false;
    };
    static constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

    TQ_GlyphLayout();
    ~TQ_GlyphLayout();
    TQ_GlyphLayout(const TQ_GlyphLayout&) = delete;
    TQ_GlyphLayout& operator=(const TQ_GlyphLayout&) = delete;

    // --- the layout driver -------------------------------------------------------------------
    // Lays `text` with its `runs` out into positioned glyphs. startIndex is the paragraph position
    // of the text's first character; lineRecord is given while a line is composed and null during
    // the break search. levelsFlag, lineFlags and context serve only the complex-script pass.
    // The text and the runs are changed in place (substitutions, expansions, run splits); for
    // composer kinds 0 and 1 the layout ends with one glyph record per character of the text plus
    // the end record.
    void Layout(TQ_Globals* globals, TE::UTF16String& text, std::vector<TextRun>& runs, uint32_t startIndex,
                LineRecord* lineRecord, uint8_t inDropCap, uint8_t inTateChuYoko, uint8_t levelsFlag,
                uint32_t* lineFlags, ComposeContext* context);

    // --- text preparation --------------------------------------------------------------------
    // Builds the shaping text from the source text (ending it with the sentinel space).
    void PrepareShapingText(TE::UTF16String& source, std::vector<TextRun>& runs, LineRecord* lineRecord);
    // Expand the source character at `index` of run `runIndex` in place; answer the characters
    // added and give back the first character of the expansion in *first. *count (the characters
    // left in the run) and *expansionTotal (characters added so far) grow with the expansion.
    int32_t DecomposeForShaping(int64_t index, int32_t runIndex, TE::UTF16String& source, std::vector<TextRun>& runs,
                                LineRecord* lineRecord, int32_t* count, int32_t* expansionTotal, uint32_t* first);
    int32_t ExpandCalculatedText(int64_t index, int32_t runIndex, TE::UTF16String& source, std::vector<TextRun>& runs,
                                 LineRecord* lineRecord, int32_t* count, int32_t* expansionTotal, uint32_t* first);
    // Cuts a vertical run where the expansion at source index `firstIndex` changes between
    // upright and rotated characters.
    void SplitRunsByOrientation(int32_t runIndex, const TE::UTF16String& expansion, std::vector<TextRun>& runs,
                                int32_t* count, int64_t firstIndex, bool textOption5, bool fullWidthForms);

    // --- mapping, shaping and positioning ------------------------------------------------------
    // Maps the shaping text to glyph ids group by group and repairs missing glyphs. Answers 2 when
    // a missing symbol-font character waits for AdjustRunBoundaries, else 1 when a Greek mark was
    // turned into U+200C, else 0.
    int32_t SyncGlyphArrays(std::vector<TextRun>& runs, int32_t n, ErasureVector& erasures);
    // Gives missing symbol-font characters a fallback or a run of their own in the symbol font.
    void AdjustRunBoundaries(std::vector<TextRun>& runs);
    // Substitutes the glyphs of one segment with its features; *count is the character count in,
    // the glyph count out. textStart is the segment's index in the shaping text.
    void ShapeRun(ShapedGlyph* first, int32_t* count, TE::IDrawingStyle* style, FeatureRangeList* features,
                  bool vertical, const uint32_t* script, const uint32_t* language, int32_t textStart);
    // Turns the advances of one run into pen positions, with tracking, kerning and the run's
    // positioning features. previous is read, and its fontKerning is written for the next run.
    void PositionRun(ShapedGlyph* first, int32_t count, int32_t glyphIndex, int32_t textStart, bool isLast,
                     TE::IDrawingStyle* style, bool vertical, PreviousRun& previous, uint8_t* advancesEqualOut,
                     double* advanceOut, FeatureRangeList* features, double* penPair);
    // Writes advances (mode 0 horizontal, 1 vertical) and turns them into pen positions from the
    // pen pair, which moves on.
    static void GetGlyphLocations(ShapedGlyph* first, int32_t count, TE::IDrawingStyle* style, double* penPair,
                                  int32_t mode);
    // Applies the positioning features to a whole segment through the font.
    void PositionWithFont(ShapedGlyph* first, int32_t count, TE::IDrawingStyle* style, double* penPair, bool vertical,
                          FeatureRangeList* features, const uint32_t* script, const uint32_t* language);

    // --- feature selection ---------------------------------------------------------------------
    // The substitution features of one run [start, start + count) of a segment. globals may be
    // null (the composition utilities select without a paragraph).
    static void SelectSubstitutionFeatures(TQ_Globals* globals, bool japanese, int32_t start, int32_t count,
                                           TE::IDrawingStyle* style, TE::IDrawingStyle* previousStyle,
                                           FeatureRangeList* features, bool vertical, bool tateChuYoko);
    // The positioning features, tracking and kerning of one run whose glyphs hold pen positions.
    static void SelectRunFeaturesAndTrack(TQ_GlyphLayout* layout, ShapedGlyph* glyphs, int32_t count,
                                          int32_t glyphIndex, int32_t textStart, bool isLast,
                                          TE::IDrawingStyle* style, bool vertical, bool* fontKerningOut,
                                          uint32_t previousLastGlyph, TE::IDrawingStyle* previousStyle,
                                          bool previousVertical, bool previousFontKerning,
                                          FeatureRangeList* features, double* penPair);
    // Adds the Arabic joining forms over the "_APF" ranges of the list; textStart is the segment's
    // index in the shaping text.
    void ApplyArabicJoining(FeatureRangeList* features, int32_t textStart);

    // --- clusters --------------------------------------------------------------------------------
    // Takes characters that the font maps as one unit with the character before them out of the
    // shaping text and the runs, recording them in `erasures`.
    void ReconcileSegmentation(ErasureVector& erasures, TE::IFont* font, int32_t groupStart, TextRunPosition groupRun,
                               uint32_t* groupCount, uint32_t unitOffset);
    // Gives the characters merged by the shaper in one segment their filler records.
    void RestoreMergedChars(std::vector<TextRun>& runs, int32_t firstRun, ShapedGlyph* first, uint32_t* glyphCount,
                            double penX, int32_t textStart, uint8_t* mergedNonWide);
    // Gives every character of the source text its glyph record again.
    void BuildClusters(const TE::UTF16String& source, const ErasureVector& erasures, std::vector<TextRun>& runs);

    // --- run metrics -----------------------------------------------------------------------------
    // One RunMetrics record and horizontal scale per run into the run-metrics table.
    void BuildRunMetrics(std::vector<TextRun>& runs);

    // --- special characters and inline objects ---------------------------------------------------
    // Widths of fixed spaces, word spaces, tabs, calculated text and inline objects.
    void ApplySpecialCharWidths(const TE::UTF16String& text, std::vector<TextRun>& runs, LineRecord* lineRecord);
    // Pre-pass of the complex-script composer: indent-to-here and inline objects.
    void PrepareSpecialChars(const TE::UTF16String& text, std::vector<TextRun>& runs, LineRecord* lineRecord);
    // Width of the inline object at `index`, leaving its metrics and its object record.
    double MeasureInlineObject(int32_t index, TE::IDrawingStyle* style, bool vertical, LineRecord* lineRecord);
    // Owned-item id of the inline graphic at the text index, or 0.
    uint32_t FindInlineObjectId(int32_t index);
    // Width of the inline object at `index`, recording nothing.
    double InlineObjectWidth(int32_t index, TE::IDrawingStyle* style, bool vertical);
    // Width of a calculated-text character's text in the style.
    double SpecialCharWidth(uint32_t codePoint, int32_t index, TE::IDrawingStyle* style, double em);

    // --- passes of other layers ------------------------------------------------------------------
    // The complex-script pass: the whole text through the paragraph's shaping engine.
    void ShapeBidi(TQ_Globals* globals, TE::UTF16String& text, std::vector<TextRun>& runs, uint32_t startIndex,
                   LineRecord* lineRecord, uint32_t* lineFlags, ComposeContext* context);
    // One level byte per code point of the layout's text into `levels`, resolved from the
    // characters' bidi classes in the style's direction and digit settings. False, with the
    // levels left unwritten, when the classes could not be resolved.
    bool ResolveBidiLevels(uint8_t paragraphRightToLeft, TE::IDrawingStyle* style, uint8_t* levels);
    // The engine pass over the layout's text with its runs and levels: reads the glyphs, pen
    // positions, mapping and per-glyph values back and puts the engine's run division in outRuns.
    void RunShapingEngine(std::vector<TextRun>& runs, LineRecord* lineRecord, std::vector<TextRun>& outRuns,
                          uint8_t* levels, uint32_t* lineFlags, ComposeContext* context);
    // When `runs` are the engine's run division of this layout's last pass (counting glyphs, in
    // glyph order), turns them back into runs of the text's characters in reading order, through
    // the pass's mapping. Other runs are left as they are.
    void RestoreCharacterRuns(const TE::UTF16String& text, std::vector<TextRun>& runs);
    // The CJK pass over one run: side bearings, tsume and grid spacing.
    void ApplyMojikumiToRuns(std::vector<TextRun>& runs, int32_t runIndex, ShapedGlyph* records, int32_t count,
                             int32_t textStart, double* endPosition, float* gridSpacing, int32_t secondTextStart);
    // Natural aki over the whole text; classes 22 at a line edge.
    void ApplyDefaultAki(const TE::UTF16String& text, std::vector<TextRun>& runs, uint16_t classBefore,
                         uint16_t classAfter);
    // What the characters [start, count - trailing) (one fewer with excludeLast) can stretch and
    // shrink through their aki, into *info. gapFound: a character other than a space follows a
    // space or a full-width character; leadingOnly: nothing but spaces and at most one full-width
    // character; lastSecondaryAfter (with excludeLast): the last character's all-or-nothing aki.
    void CollectAki(const TE::UTF16String& text, const std::vector<TextRun>& runs, AkiInformation* info,
                    uint16_t classBefore, uint16_t classAfter, bool* gapFound, bool* leadingOnly, uint32_t start,
                    uint32_t trailing, bool excludeLast, double* lastSecondaryAfter);
    // Moves the glyphs of the same characters by distributed ratios. Answers false, with every
    // glyph where it was, when Western letter spacing would leave the paragraph's limits (unless
    // the paragraph is in its rebuild pass, which takes the line as it is).
    bool ApplyAkiJustification(const TE::UTF16String& text, const std::vector<TextRun>& runs,
                               const AkiInformation* ratios, uint16_t classBefore, uint16_t classAfter,
                               uint32_t start, uint32_t trailing, bool excludeLast);

    // Starts a layout afresh (the kind bytes, the spacing switches and the per-glyph vectors stay).
    void Reset();

    // Distance from the first glyph of character `from` to the first glyph of character `to`.
    float WidthBetween(uint32_t from, uint32_t to);
    // Width of the glyphs of the characters [from, to).
    float RangeWidth(uint32_t from, uint32_t to);
    // Advance and spacing of glyph i in the copies saved by the last layout; 0 without copies.
    double SavedAdvanceAt(int32_t i) const;
    float SavedSpacingAt(int32_t i) const;
    // Keeps copies of the glyph records and the spacing when they were asked for (keepSavedCopies),
    // and clears the request. Called at the end of each layout.
    void SaveCopiesIfAsked();

    // Adds a_k to the spacing of glyph first + k and moves every later record right by the
    // running sum of the pairs (a_k, b_k) before it; the records after the last pair, the end
    // record included, by the whole sum.
    void ApplyGlyphAdjustments(uint32_t first, const double* pairs, int32_t count);
    // Places n filler records after record `index` (the glyph that absorbed n merged characters);
    // the caller has made room for them. *count grows by n.
    static void InsertFillerGlyphs(ShapedGlyph* records, uint32_t* count, int32_t index, int32_t n,
                                   TE::IDrawingStyle* style, double endX, uint32_t mode);
    // Inserts a zero-width record at `index` for a character that reached no glyph, counting it to
    // the run at the cursor.
    void InsertZeroWidthGlyph(TextRunPosition cursor, int32_t index);

    // The record that ends the glyphs (the pen position after the last glyph).
    size_t EndIndex() const { return fGlyphs.empty() ? 0 : fGlyphs.size() - 1; }

    TE::UTF16String fText;
    RunMetricsTable fRunMetrics;
    TQBreakIndex fBreakIndex;
    std::vector<ShapedGlyph> fGlyphs;
    std::vector<uint8_t> fCharFlags;
    TEInputOutputMapping fIdentityMapping;
    TESubLog fSubLogMapping;
    TEInputOutputHB fHBMapping;
    TEInputOutputMapping* fCurrentMapping = &fIdentityMapping;
    std::vector<float> fSpacing;
    std::vector<float> fGridSpacing;
    std::unique_ptr<std::vector<ShapedGlyph>> fSavedGlyphs;
    std::unique_ptr<std::vector<float>> fSavedSpacing;
    TQ_Globals* fGlobals = nullptr;
    std::unique_ptr<TQ_GlyphLayoutYVData> fYVData;
    // The run division the last engine pass handed back (style and glyph count of each run).
    std::vector<std::pair<TE::IDrawingStyle*, int32_t>> fEngineRuns;
    double fEmBoxEnd = 0.0;
    double fIcfBoxEnd = 0.0;
    double fMaxLineExtent = -1.0;
    double fSpaceWidthTotal = 0.0;
    double fSpaceBeforeObject = 0.0;
    double fGapSpaceWidth = 0.0;
    double fWidth = 0.0;
    double fFirstOrigin = 0.0;
    double fLastOrigin = 0.0;
    // Origin offsets of the line's wax segment that the natural-aki pass leaves: the em-box end and
    // the ideographic-face end of the run with the largest em box, the reference edges of the CJK
    // character alignment (the root keeps their maxima over the line's leaves).
    double fOriginOffsetX = 0.0;
    double fOriginOffsetY = 0.0;
    int32_t fLastTabIndex = -1;
    double fGroupExtent = 0.0;
    double fGroupWidth = 0.0;
    uint32_t fStartIndex = 0;

    uint8_t fKeepsMissingGlyphs = 0;
    uint8_t fHasInlineObjects = 0;
    uint8_t fHasSpecialSpaces = 0;
    uint8_t fHasFlushSpace = 0;
    uint8_t fHasExpansions = 0;
    uint8_t fHasMergedChars = 0;
    uint8_t fMergedNonWide = 0;
    uint8_t fHasTabs = 0;
    uint8_t fHasIndentToHere = 0;
    uint8_t fJapanese = 0;
    uint8_t fNotJapanese = 0;
    uint8_t fComplexScript = 0;
    uint8_t fHasNoBreakSpace = 0;
    uint8_t fInDropCap = 0;
    uint8_t fInTateChuYoko = 0;
    uint8_t fKeepSavedCopies = 0;
    uint8_t fVertical = 0;
    uint8_t fHasZWNJ = 0;
    uint8_t fRecordSpacing = 0;
    uint8_t fUseGrid = 0;
    // Letter spacing of this layout is tested against the paragraph's limits when a line is fitted.
    uint8_t fChecksLetterSpacing = 0;

private:
    float XAt(size_t glyph) const;
    // The width of the glyphs the characters [from, to) map to, range by range (complex script).
    float VisualWidth(uint32_t from, uint32_t to);
    // The segment loop of Layout: shape, position and restore one segment after the other;
    // answers the pen x after the last segment.
    double ShapeSegments(std::vector<TextRun>& runs, LineRecord* lineRecord, FeatureRangeList& features);
    // The width of the gaps between words of a composed line.
    void ComputeGapSpaceWidth(const TE::UTF16String& text, std::vector<TextRun>& runs);
    // Expands a ligature character (or U+0E33) and appends the expansion's first character.
    void ExpandAndAppend(int64_t index, size_t runIndex, TE::UTF16String& source, std::vector<TextRun>& runs,
                         LineRecord* lineRecord, int32_t* count, int32_t* expansionTotal);
    // The calculated text of the source character at `index`.
    TE::UTF16String CalculatedTextAt(uint32_t character, int64_t index, TE::IDrawingStyle* style,
                                     LineRecord* lineRecord, int32_t expansionTotal);
    // Puts an expansion in the source character's place and counts it to its run.
    int32_t InsertExpansion(int64_t index, int32_t runIndex, TE::UTF16String& source, std::vector<TextRun>& runs,
                            const TE::UTF16String& expansion, uint8_t flag, int32_t* count, int32_t* expansionTotal,
                            uint32_t* first);
    // The owned items of the request: the rebuild helper's, else the recompose helper's.
    bool OwnedItems(const OwnedItemRecord** begin, const OwnedItemRecord** end) const;
};
