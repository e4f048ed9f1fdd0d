#pragma once
// The host's request to fill one wax line that a composer set before with its glyph runs: what
// a paragraph composer's Rebuild is handed. A host rebuilds a line before it draws it. The
// request answers the questions about the line's paragraph, story and parcel that a compose
// request answers, and hands out the line itself and the line before it.
//
// Objects handed out are borrowed for the request.

#include "IDataBase.h"
#include "IVXUnknown.h"
#include "VXComposeIDs.h"
#include "VXGeometry.h"
#include "VXReal.h"
#include "VXTextRecords.h"

#include <cstdint>

class IComposeScanner;
class ITextModel;
class IWaxLine;
class ITextPreferences;
class IEdgeAlignmentOptions;
class IPairKerningService;
class IEdgeAlignmentService;
class IHyphenator;
class IHostLanguage;

class IRebuildRequest : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IREBUILDREQUEST;

    // The text, as a compose request gives it.
    virtual int32_t GetTextRangeStart() const = 0;
    virtual int32_t GetTextRangeLength() const = 0;
    virtual int32_t GetTextLength() const = 0;
    virtual int32_t GetParagraphStart() const = 0;
    virtual int32_t GetParagraphLength() const = 0;
    virtual uint32_t GetLineCount() const = 0;
    virtual IComposeScanner* GetComposeScanner() = 0;
    virtual ITextModel* GetTextModel() = 0;
    virtual IDataBase* GetDataBase() = 0;
    virtual const OwnedItemInfo* GetOwnedItemsBegin() const = 0;
    virtual const OwnedItemInfo* GetOwnedItemsEnd() const = 0;
    virtual bool16 IsVertical() const = 0;
    virtual bool16 IsStartOptionSet() const = 0;
    virtual ITextPreferences* GetTextPreferences() = 0;
    virtual IEdgeAlignmentOptions* GetEdgeAlignmentOptions() = 0;
    virtual IPairKerningService* GetPairKerning(uint32_t kerningId) = 0;
    virtual IEdgeAlignmentService* GetEdgeAlignment(uint32_t tableId) = 0;
    virtual IHyphenator* GetHyphenator(IHostLanguage* language) = 0;
    virtual IHyphenator* GetAlternateHyphenator(IHostLanguage* language, int32_t* value) = 0;

    // The line and its parcel.
    virtual int32_t GetRebuildStart() const = 0;
    virtual VXRect GetParcelBounds() const = 0;
    virtual bool16 GetParcelFlag() const = 0;
    virtual VXReal GetParcelMeasure() const = 0;
    virtual void GetParcelId(VXUID* id) const = 0;
    // The line being rebuilt, and the line before it in the story (null at the story's first
    // line), whose indent-to-here the line carries on; no reference added.
    virtual IWaxLine* GetWaxLine() = 0;
    virtual IWaxLine* GetAdjacentWaxLine() = 0;
    // The id of the shaping engine the line was set with (0xFFFFFFFF for none).
    virtual uint32_t GetShaperId() const = 0;

protected:
    ~IRebuildRequest() = default;
};
