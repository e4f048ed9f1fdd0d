#pragma once
// The host's request to compose the lines of one paragraph of a story from a given character.
// The host builds one per call of a paragraph composer's Recompose and answers every question
// about the paragraph, its story and the frames it is set into; the composer hands back the
// lines it sets through NewWaxLine and AddWaxLine.
//
// Objects handed out are borrowed for the request unless an operation says otherwise.

#include "IDataBase.h"
#include "IVXUnknown.h"
#include "ParcelKey.h"
#include "VXComposeIDs.h"
#include "VXGeometry.h"
#include "VXReal.h"
#include "VXTextRecords.h"

#include <cstdint>
#include <vector>

class IComposeScanner;
class ITextModel;
class IWaxLine;
class IWaxLineIterator;
class ITextPreferences;
class IEdgeAlignmentOptions;
class IPairKerningService;
class IEdgeAlignmentService;
class IHyphenator;
class IHostLanguage;

class IComposeRequest : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMPOSEREQUEST;

    // The text.
    virtual int32_t GetTextRangeStart() const = 0;
    virtual int32_t GetTextRangeLength() const = 0;
    virtual int32_t GetTextLength() const = 0;
    virtual int32_t GetParagraphStart() const = 0;
    virtual int32_t GetParagraphLength() const = 0;
    virtual int32_t GetComposeStart() const = 0;
    // The start of the line about to be added, and of the line before the compose start.
    virtual int32_t GetLineStart() const = 0;
    virtual int32_t GetPreviousLineStart() const = 0;
    // The text position up to which lines are wanted.
    virtual uint32_t GetLineCount() const = 0;
    virtual IComposeScanner* GetComposeScanner() = 0;
    virtual ITextModel* GetTextModel() = 0;
    virtual IDataBase* GetDataBase() = 0;
    virtual const OwnedItemInfo* GetOwnedItemsBegin() const = 0;
    virtual const OwnedItemInfo* GetOwnedItemsEnd() const = 0;
    // Tells the host that the paragraph's owned items changed.
    virtual void OwnedItemsChanged() = 0;

    // Settings of the request.
    virtual bool16 IsVertical() const = 0;
    virtual bool16 IsStartOptionSet() const = 0;
    virtual bool16 GetUpdateNumbering() const = 0;
    virtual ITextPreferences* GetTextPreferences() = 0;
    virtual IEdgeAlignmentOptions* GetEdgeAlignmentOptions() = 0;

    // Where composition starts.
    virtual ParcelKey GetParcelKey() const = 0;
    virtual VXReal GetComposeStartOffset() const = 0;
    virtual uint8_t GetStartLineState() const = 0;
    // The host's line at the compose start, or null.
    virtual IWaxLine* GetCurrentWaxLine() = 0;
    // A new iterator over the story's lines; the caller deletes it.
    virtual IWaxLineIterator* NewWaxLineIterator() = 0;

    // Parcels.
    virtual bool16 GetParcelFlag(ParcelKey key) const = 0;
    virtual VXReal GetParcelMeasure(ParcelKey key) const = 0;
    virtual bool16 GetParagraphFlag(ParcelKey key) const = 0;
    virtual void GetParcelId(ParcelKey key, VXUID* id) const = 0;
    virtual VXRect GetParcelBounds(ParcelKey key) const = 0;
    // The free horizontal bands of the parcel for a line at y (see the host's line fitter):
    // false asks for the question again with the parcel key, y and height kind it wrote back.
    virtual bool16 GetLineBands(VXReal width, VXReal heightMetric, VXReal height,
                                uint32_t gridMode, VXReal gridOffset, uint32_t alignmentMode,
                                VXReal leading, VXReal characterAlignmentOffset, VXReal below,
                                uint32_t lineCounter, bool16 plainLine, ParcelKey* key, VXReal* y,
                                uint32_t* heightKind, std::vector<VXRect>* bands,
                                bool16* firstBaselineMark, bool16* pageSideDependent,
                                VXReal* columnLeft, VXReal* columnRight) = 0;

    // Questions a composer asks before it composes.
    virtual bool16 RequiresSingleLineMode(int32_t start, int32_t end) const = 0;
    virtual bool16 AdjustComposeStart() = 0;
    virtual bool16 CanSkipRecompose() const = 0;
    virtual bool16 QueryCancel() const = 0;

    // Services of the document for the request (borrowed host objects; null when none): pair
    // kerning of a kerning method, edge alignment of a table, the hyphenator of a language (the
    // document's default without one), and the alternate hyphenator that hyphenates through any
    // language's patterns, with its value (which the composer hands to the language's hyphenator,
    // IHyphenator::SetAlternateValue).
    virtual IPairKerningService* GetPairKerning(uint32_t kerningId) = 0;
    virtual IEdgeAlignmentService* GetEdgeAlignment(uint32_t tableId) = 0;
    virtual IHyphenator* GetHyphenator(IHostLanguage* language) = 0;
    virtual IHyphenator* GetAlternateHyphenator(IHostLanguage* language, int32_t* value) = 0;

    // The lines composed: a new line holds one reference, its creator's; AddWaxLine adds the
    // line to the story's lines with the characters it holds and takes over one reference,
    // which the caller adds for it.
    virtual IWaxLine* NewWaxLine() = 0;
    virtual void SetShaperId(uint32_t shaperId) = 0;
    virtual void AddWaxLine(IWaxLine* line, uint32_t characters, bool16 a, bool16 b,
                            bool16 c) = 0;

protected:
    ~IComposeRequest() = default;
};
