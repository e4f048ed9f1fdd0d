#pragma once
// The request-wide answers a compose helper gives about its document: text options, inline
// graphics, footnote settings and calculated text (page numbers, footnote numbers, text
// variables). Each is embedded in its helper and lives as long as the request.

#include <cstdint>

#include "TEForward.h"
#include "TEInterfaceRecords.h"

namespace TE {

// Document-wide text options; the engine reads all of them once per request.
class ITextOptions {
public:
    // Id of the optical edge-alignment table (IComposeHelperBase::GetEdgeAlignment).
    virtual std::uint32_t GetTableId() = 0;
    // The table id is 547, meaning no table: optical edge amounts are off.
    virtual bool IsTableId547() = 0;
    // Size on which edge amounts are computed.
    virtual double GetBaseSize() = 0;
    // Grid-spacing option.
    virtual bool GetOption3() = 0;
    // Alignment rule of multi-segment lines.
    virtual bool GetOption4() = 0;
    // Ruby layout, shaping of calculated text, run-cache post-processing, single-line layout.
    virtual bool GetOption5() = 0;
    // Glyph-based mojikumi character classes.
    virtual bool GetOption6() = 0;
    // Full-width forms in ruby and Japanese text.
    virtual bool GetOption7() = 0;
    // Japanese composer only.
    virtual double GetRealOption8() = 0;
    virtual double GetRealOption9() = 0;
    virtual double GetRealOption10() = 0;
    // Horizontal line factor of emitted lines (Japanese composer).
    virtual double GetRealOption11() = 0;
    // Vertical line factor of emitted lines (Japanese composer).
    virtual double GetRealOption12() = 0;

protected:
    ~ITextOptions() = default;
};

// Inline graphics anchored in the text, by owned-item id.
class IInlineGraphicHandler {
public:
    virtual bool IsInlineGraphic(std::uint32_t ownedItemId) = 0;
    // The object reports a non-zero type (such an object is ignorable in a drop cap).
    virtual bool HasInlineGraphicType(std::uint32_t ownedItemId) = 0;
    // The object's geometry for the value; outputs start at 0.0 and are written when given.
    virtual bool GetGeometry(std::uint32_t ownedItemId, double value, double* out1, double* out2,
                             double* out3) = 0;

protected:
    ~IInlineGraphicHandler() = default;
};

// Two footnote settings of the document, read on demand and cached until Reset.
class IFootnoteHandler {
public:
    // Forgets both settings; answers 0. Called when a paragraph is set up.
    virtual std::int32_t Reset() = 0;
    // 1..4, 0 when unknown; 2 or 3 selects the footnote's second text form.
    virtual std::uint32_t GetSetting1() = 0;
    // 1..4 (1 when unknown); 4 makes the footnote reference U+0004 half-width.
    virtual std::uint32_t GetSetting2() = 0;

protected:
    ~IFootnoteHandler() = default;
};

// Text computed at composition time for U+0004 (footnote reference), U+0018 (page number) and
// U+0019 (second page text).
class ICalculatedTextUtils {
public:
    // The composer becomes the context of calculated text: (composer, null) on recompose,
    // (null, rebuild composer) on rebuild.
    virtual void SetContext(TQ_Composer* composer, TQ_RebuildComposer* rebuildComposer) = 0;
    // Width of the special character in the style: a is the parcel key (0 for none), b the
    // paragraph position, value the em size of the run as the bits of a double.
    virtual double GetCalculatedTextWidth(std::uint32_t character, std::uint32_t a,
                                          std::uint32_t b, IDrawingStyle* style,
                                          std::uint64_t value) = 0;
    // The text of the special character in the parcel of the key at the position.
    virtual CalculatedTextResult& NewCalculatedText(CalculatedTextResult& out,
                                                    std::uint32_t character,
                                                    std::uint32_t parcelKey,
                                                    std::uint64_t position, IDrawingStyle* style,
                                                    bool a, bool b) = 0;

protected:
    ~ICalculatedTextUtils() = default;
};

}  // namespace TE
