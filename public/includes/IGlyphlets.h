#pragma once
// Glyphlets: glyphs that a document adds to a font beyond the font's own glyphs (gaiji, the
// characters a font lacks). A document keeps its glyphlets; a font's glyphlet font numbers them
// from the font's glyph count on. A glyph of a glyphlet in the text is kept as an owned item of
// the story (a gaiji item), which holds the glyphlet's data.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IDataBase;
class IHostFont;

inline constexpr VXInterfaceID IID_IDOCUMENTGLYPHLETS = 0x3E15;  // 15893, on a document's root
inline constexpr VXInterfaceID IID_IGAIJIITEM = 642;             // a gaiji item
inline constexpr VXClassID kGaijiItemClass = 51782;              // class and owned-item kind of a gaiji item

// What names one glyphlet: the font it belongs to, its glyph id there, its own name, and the
// data version of the document that holds it.
struct GlyphletData {
    VXString fontName;
    std::uint32_t glyph = 0;
    VXString name;
    std::int32_t version = 0;
};

// The glyphlets of one font in one document.
class IGlyphletFont : public IVXUnknown {
public:
    // The first glyph id that may be a glyphlet (the font's own glyph count).
    virtual std::uint32_t GetFirstGlyphletID() const = 0;
    virtual bool16 IsGlyphlet(std::uint32_t glyph) const = 0;
    // The name glyphlets are looked up by.
    virtual VXString GetFontName() const = 0;

protected:
    ~IGlyphletFont() = default;
};

// The session's glyphlet service (IID_IGLYPHLETSERVICE).
class IGlyphletService : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IGLYPHLETSERVICE;

    // The data version of glyphlets in a document that sets none.
    virtual std::int32_t GetDefaultVersion() const = 0;
    // The glyphlet font of the font in the document, with a reference; null when the document
    // adds no glyphlet to the font.
    virtual IGlyphletFont* QueryGlyphletFont(IDataBase* document, IHostFont* font) = 0;
    // The glyphlet of the font name and glyph id in the document; false when there is none.
    virtual bool16 LookupGlyphlet(IDataBase* document, const VXString& fontName, std::uint32_t glyph,
                                  GlyphletData* out) const = 0;

protected:
    ~IGlyphletService() = default;
};

// A document's glyphlets and the gaiji items made for them (on the document's root object).
class IDocumentGlyphlets : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IDOCUMENTGLYPHLETS;

    // The data version the document keeps its glyphlets in; 0 when it sets none.
    virtual std::int32_t GetVersion() const = 0;
    // Adds a glyphlet to the font of the name; answers its glyph id (the font's glyph count plus
    // the number of glyphlets the font had before).
    virtual std::uint32_t AddGlyphlet(const VXString& fontName, std::uint32_t fontGlyphCount,
                                      const VXString& name) = 0;
    // Records a gaiji item made for one of the document's glyphlets.
    virtual void RecordGaijiItem(VXUID item) = 0;
    virtual std::int32_t GetGaijiItemCount() const = 0;

protected:
    ~IDocumentGlyphlets() = default;
};

// A gaiji item: the glyphlet a character of the text is set in.
class IGaijiItem : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IGAIJIITEM;

    virtual std::uint32_t GetGlyphID() const = 0;
    virtual const GlyphletData& GetData() const = 0;
    virtual VXString GetName() const = 0;
    virtual void SetData(const GlyphletData& data) = 0;

protected:
    ~IGaijiItem() = default;
};
