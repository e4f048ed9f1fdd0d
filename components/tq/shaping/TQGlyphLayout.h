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
#include "composer/RunMetrics.h"
#include "composer/TQBreakIndex.h"
#include "shaping/TEInputOutputMapping.h"
#include "shaping/TQGlyphLayoutYVData.h"
#include "znte/TextRunPosition.h"

#include <cstdint>
#include <memory>
#include <vector>

class ComposeContext;
class LineRecord;
class TQ_Globals;
struct TextRun;
namespace TE {
class IDrawingStyle;
}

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

    TQ_GlyphLayout();
    ~TQ_GlyphLayout();
    TQ_GlyphLayout(const TQ_GlyphLayout&) = delete;
    TQ_GlyphLayout& operator=(const TQ_GlyphLayout&) = delete;

    // Shapes the text run by run (standard and Japanese composers) or through the host's shaping
    // engine (complex-script composer) and fills the glyph records, the report flags, the break
    // index and the run metrics table. lineRecord is null in the break search; singleLineMode is 1
    // for the first-line bullet layout; context is the leaf that shapes its text.
    void Layout(TQ_Globals* settings, const TE::UTF16String* text, std::vector<TextRun>* runs, uint32_t textStart,
                LineRecord* lineRecord, bool inDropCap, uint8_t groupedText, uint8_t singleLineMode,
                uint32_t* lineFlags, ComposeContext* context);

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
    double fEmBoxEnd = 0.0;
    double fIcfBoxEnd = 0.0;
    double fMaxLineExtent = -1.0;
    double fSpaceWidthTotal = 0.0;
    double fSpaceBeforeObject = 0.0;
    double fGapSpaceWidth = 0.0;
    double fWidth = 0.0;
    double fFirstOrigin = 0.0;
    double fLastOrigin = 0.0;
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
};
