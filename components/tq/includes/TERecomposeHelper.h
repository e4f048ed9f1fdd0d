#pragma once
// The engine's view of one host request: recompose the lines of a paragraph from a character
// (IRecomposeHelper), or refill one existing wax line (IRebuildHelper). The settings hold one of
// the two and call the operations they share through IComposeHelperBase without telling them
// apart. Helpers live on the stack of one host call and own every adapter they hand out, so a
// pointer handed to the engine stays valid for the whole request; no virtual destructors.

#include <cstdint>
#include <vector>

#include "TEForward.h"

namespace TE {

// The first nineteen operations of both helpers, same order, arguments and meaning.
class IComposeHelperBase {
public:
    // Never null.
    virtual ITextOptions* GetTextOptions() = 0;
    virtual bool IsVertical() = 0;
    // Pair kerning of the kerning-method class id; the same id twice in a row gives the same
    // adapter.
    virtual IPairKerning* GetPairKerning(std::uint32_t kerningId) = 0;
    // Optical edge alignment of the table id, or null; cached for the last id.
    virtual IEdgeAlignment* GetEdgeAlignment(std::uint32_t tableId) = 0;
    // The default hyphenation service; never null.
    virtual IHyphenationService* GetHyphenationService() = 0;
    // The service for the language; the same language twice in a row gives the same service.
    virtual IHyphenationService* GetHyphenationServiceForLanguage(ILanguage* language) = 0;
    // Never null; one scanner for the whole request.
    virtual IComposeScanner* GetComposeScanner() = 0;
    virtual ICalculatedTextUtils* GetCalculatedTextUtils() = 0;
    virtual IInlineGraphicHandler* GetInlineGraphicHandler() = 0;
    virtual IFootnoteHandler* GetFootnoteHandler() = 0;
    // Start of the text range the request reads.
    virtual std::int32_t GetTextRangeStart() = 0;
    virtual std::int32_t GetTextRangeLength() = 0;
    // End position of the story text.
    virtual std::int32_t GetTextLength() = 0;
    virtual std::int32_t GetParagraphStart() = 0;
    virtual std::int32_t GetParagraphLength() = 0;
    // Side of the page that the parcel lies on: 1 or 2; 0 when it cannot be found.
    virtual std::uint32_t GetPageSide(std::uint32_t parcelUid) = 0;
    // A text position, the end of the text the request covers (despite the name).
    virtual std::uint32_t GetLineCount() = 0;
    // The request's text key; writes out and returns it.
    virtual std::uint32_t* GetTextKey(std::uint32_t* out) = 0;
    // The start flag of the request (tab alignment on a character at the paragraph start).
    virtual bool IsStartOptionSet() = 0;

protected:
    ~IComposeHelperBase() = default;
};

class IRecomposeHelper : public IComposeHelperBase {
public:
    // The parcel's free horizontal bands for a line of this height at y. False asks the caller
    // to retry with the height kind it left in heightKind; the parcel key, y, height kind and the
    // two marks are written back in every case, the bands (emptied first) and the column edges
    // only on true.
    virtual bool GetLineBands(double widthWanted, double heightMetric, double firstBaselineMetric,
                              std::uint32_t gridMode, double gridOffset,
                              std::uint32_t alignmentMode, double leading,
                              double charAlignmentOffset, double leadingMinusHeight,
                              std::uint32_t lineCounter, bool plainLine,
                              std::uint32_t* parcelKey, double* y, std::uint32_t* heightKind,
                              std::vector<Rect>& bands, bool* firstBaselineMark,
                              bool* pageSideFlag, double* columnLeft, double* columnRight) = 0;
    // Whether paragraph adornments are drawn in the parcel.
    virtual bool GetParcelFlag(std::uint32_t parcelKey) = 0;
    // Used when the style gives none.
    virtual double GetParcelMeasure(std::uint32_t parcelKey) = 0;
    // A paragraph flag of the parcel, read once per paragraph.
    virtual bool GetParagraphFlag(std::uint32_t parcelKey) = 0;
    // Id of the parcel of the key, kept in each line record.
    virtual std::uint32_t GetParcelId(std::uint32_t parcelKey) = 0;
    // The parcel's bounds.
    virtual Rect& GetLineInfo(Rect& out, std::uint32_t parcelKey) = 0;
    // The paragraph's owned items, sorted by position.
    virtual const OwnedItemRecord* GetOwnedItemsBegin() = 0;
    virtual const OwnedItemRecord* GetOwnedItemsEnd() = 0;
    // True: the range is broken line by line.
    virtual bool RequiresSingleLineMode(std::int32_t start, std::int32_t end) = 0;
    // Gives the glyphs of gaiji characters their glyphlets.
    virtual void AssignGaijiGlyphlet(std::vector<ShapedGlyph>& glyphs, std::int32_t textOffset,
                                     const UTF16String& text,
                                     const std::vector<TextRun>& runs) = 0;
    // May lie inside the paragraph.
    virtual std::int32_t GetComposeStart() = 0;
    // Parcel key of the compose start; writes out and returns it.
    virtual std::uint32_t* GetParcelKey(std::uint32_t* out) = 0;
    // Start offset of the first break node.
    virtual double GetComposeStartOffset() = 0;
    // Extent end minus extent start of the line at the compose start.
    virtual double GetStartLineDelta() = 0;
    // Text position of the line being emitted.
    virtual std::int32_t GetLineStart() = 0;
    // The host's line at the compose start, or null.
    virtual IWaxLine* GetCurrentWaxLine() = 0;
    // Start of the line before the compose start.
    virtual std::int32_t GetPreviousLineStart() = 0;
    // Hyphen history of the line that ends at the compose start (bit 0: ends with a hyphen).
    virtual std::uint8_t GetStartLineState() = 0;
    // The paragraph carries the host's single-line attribute.
    virtual bool HasSingleLineAttribute() = 0;
    // Asks the host to adjust a compose start inside the paragraph.
    virtual bool AdjustComposeStart() = 0;
    // True lets a single-line recompose leave the host's lines as they are.
    virtual bool CanSkipRecompose() = 0;
    // The host's cancel query, asked at a paragraph start.
    virtual bool QueryCancel() = 0;
    // True cancels the recompose before anything is composed.
    virtual bool QueryCancelAfterItems(bool singleLineMode) = 0;
    // A new host wax line, owned by the helper.
    virtual IWaxLine* NewWaxLine() = 0;
    // 1.0 when the parcel has no transformation.
    virtual double GetParcelYScale(std::uint32_t parcelUid) = 0;
    // Hands the finished line to the host with the character count and the shaper id; flag sets
    // the line's segment mark. The engine passes false for a, b and c.
    virtual void AddWaxLine(IWaxLine* line, std::uint32_t charCount, bool flag, std::uint8_t a,
                            std::uint8_t b, std::uint8_t c) = 0;
    virtual std::uint32_t GetShaperId() = 0;
    // The shaping engine's id for the complex-script kind, 0xFFFFFFFF otherwise.
    virtual void SetShaperId(std::uint32_t shaperId) = 0;

protected:
    ~IRecomposeHelper() = default;
};

class IRebuildHelper : public IComposeHelperBase {
public:
    // Text position of the line being rebuilt.
    virtual std::int32_t GetRebuildStart() = 0;
    // The rebuilt line's parcel bounds.
    virtual Rect& GetLineInfo(Rect& out) = 0;
    // The rebuilt line's parcel: adornment flag, measure and id.
    virtual bool GetParcelFlag() = 0;
    virtual double GetParcelMeasure() = 0;
    virtual std::uint32_t GetParcelId() = 0;
    // The line being rebuilt; the same adapter on every call (it may wrap no host line).
    virtual IWaxLine* GetWaxLine() = 0;
    // The line next to it; read at the end of a rebuild.
    virtual IWaxLine* GetAdjacentWaxLine() = 0;
    virtual double GetParcelYScale(std::uint32_t parcelUid) = 0;
    // The request's wax builder, remembering the composer it reads in FinishLine.
    virtual IWaxBuilder* GetWaxBuilder(TQ_RebuildComposer* composer) = 0;
    virtual const OwnedItemRecord* GetOwnedItemsBegin() = 0;
    virtual const OwnedItemRecord* GetOwnedItemsEnd() = 0;
    virtual std::uint32_t GetShaperId() = 0;
    virtual void SetShaperId(std::uint32_t shaperId) = 0;

protected:
    ~IRebuildHelper() = default;
};

}  // namespace TE
