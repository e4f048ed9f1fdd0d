#pragma once
// The host's fonts: the session's font services (fonts by handle and by name, font instances),
// fonts, font instances, the document's font-family list and font families, the session's font
// names, and the tsume tables of fonts.
//
// Units: font instance results are in points of the instance's text space. Rectangles follow
// VXRect: y grows downwards, Top() is the least y (a glyph's ink top above the baseline is a
// negative Top()). Size-free font values are per point of size (multiply by the size).
// Tags are 4 bytes in memory order (the first character in the lowest byte).

#include "IVXUnknown.h"
#include "VXGeometry.h"
#include "VXString.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>
#include <vector>

class IHostFontInstance;
class NQQeltoEngineOwner;

// The host's font handle: opaque, the same for every request about one face.
using VXFontHandle = const void*;

// A glyph record as fonts read and write it: glyph id and a pen position (or an advance).
struct VXGlyphRecord {
    std::uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Receives one glyph outline; TrueType quadratics arrive raised to cubics.
class IOutlineCallbacks {
public:
    virtual void BeginOutline() = 0;
    virtual void EndOutline() = 0;
    virtual void MoveTo(VXReal& x, VXReal& y) = 0;
    virtual void LineTo(VXReal& x, VXReal& y) = 0;
    virtual void CurveTo(VXReal& x1, VXReal& y1, VXReal& x2, VXReal& y2, VXReal& x3, VXReal& y3) = 0;
    virtual void ClosePath() = 0;

protected:
    ~IOutlineCallbacks() = default;
};

// Position modes of IHostFontInstance::PositionGlyphs (bits).
inline constexpr std::uint32_t kPositionModeSubstitute = 0x01;  // GSUB; records shrink at ligatures
inline constexpr std::uint32_t kPositionModePlace = 0x02;       // GPOS; records leave as pen positions
inline constexpr std::uint32_t kPositionModePenRelative = 0x20; // with Place: records enter as pen positions and
                                                                // get the font's adjustments; the pen pair leaves as the movement

// Font technologies (IHostFont::GetFontTechnology), per face or per glyph.
inline constexpr std::int32_t kFontTechnologyTrueType = 0;
inline constexpr std::int32_t kFontTechnologyPostScript = 1;
inline constexpr std::int32_t kFontTechnologyBitmap = 2;
inline constexpr std::int32_t kFontTechnologyColor = 3;
inline constexpr std::int32_t kFontTechnologyVerticalOrigin = 4;  // glyph with a shifted vertical origin

class IHostFont : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHOSTFONT;

    // -1: the face's own technology; a glyph id: that glyph's.
    virtual std::int32_t GetFontTechnology(std::int32_t which) const = 0;
    // 0 TrueType, 1 OpenType CFF, 2 collection, 8 other.
    virtual std::int32_t GetFontFormat() const = 0;
    virtual VXFontHandle GetFontHandle() const = 0;
    virtual const std::int32_t* GetDesignVector() const = 0;
    virtual std::int32_t GetDesignVectorLength() const = 0;
    virtual bool16 IsVariableFont() const = 0;
    // Whether the face has vertical metrics of its own.
    virtual bool16 HasVerticalMetrics() const = 0;
    // The stand-in's fonts are all OpenType fonts: never legacy.
    virtual bool16 IsLegacyFont() const = 0;
    virtual std::uint32_t GetMissingGlyph() const = 0;
    // Ascent, descent (a positive depth), cap height and x height at a size.
    virtual VXReal GetAscent(VXReal size) const = 0;
    virtual VXReal GetDescent(VXReal size) const = 0;
    virtual VXReal GetCapHeight(VXReal size) const = 0;
    virtual VXReal GetXHeight(VXReal size) const = 0;
    // Height of the ideographic em box at a size (along the line in vertical text).
    virtual VXReal GetEmExtent(VXReal size, bool16 vertical) const = 0;
    // The em box's extents at a size: a above the baseline (its top), b below it (its depth, a
    // positive number); with `face` set, those of the ideographic character face instead.
    virtual void GetExtentPair(VXReal size, bool16 face, VXReal* a, VXReal* b) const = 0;
    // Bounding box of the face per point of size (y down: Top() is minus the highest point).
    virtual VXRect GetBounds() const = 0;
    // Per point of size: how far the ideographic em box's top lies above the face's ascent.
    virtual VXReal GetEmOffsetRatio() const = 0;
    // Fonts that form their own ligatures (legacy fonts) do it here; the stand-in's never do.
    virtual void ApplyFontLigatures(VXGlyphRecord* records, std::int32_t* count, std::uint8_t* charFlags,
                                    bool16 flag) const = 0;
    // Feature support for a script (null: any script) and language system (null or 'dflt').
    virtual bool16 SupportsFeature(const std::uint32_t* feature, const std::uint32_t* script,
                                   const std::uint32_t* language) const = 0;
    // Host values: 0 units per em, 1 glyph count, 2 writing script; others 0.
    virtual std::int32_t GetFontValue(std::int32_t selector) const = 0;
    // Glyph ids of 8-bit codes (Latin-1); fills a new vector the caller frees with FreeVector.
    virtual std::vector<std::uint32_t>* MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count,
                                                         bool16 vertical, std::int32_t flags) const = 0;
    // For each UTF-16 unit from `offset` on: {unit offset, units of its character} in 32 bits each.
    virtual std::vector<std::uint64_t>* GetCharacterSegmentation(const char16_t* text, std::int32_t length,
                                                                std::int32_t offset) const = 0;
    virtual VXReal GetVerticalShift(std::uint32_t glyph) const = 0;
    // Family and style names, and the writing script (1, 2, 3, 25 CJK; 0 others).
    virtual VXString GetFamilyName() const = 0;
    virtual VXString GetStyleName() const = 0;
    virtual std::int32_t GetWritingScript() const = 0;
    // Pair kerning of two glyphs per point of size (the font's own kerning), 0 when none.
    virtual VXReal GetPairKerning(std::uint32_t left, std::uint32_t right, bool16 vertical) const = 0;
    // A code point the font maps to the glyph, 0 when none.
    virtual std::uint32_t GetCharForGlyph(std::uint32_t glyph) const = 0;
    virtual std::uint32_t GetGlyphForChar(std::uint32_t codePoint) const = 0;

    static void FreeVector(std::vector<std::uint32_t>* v) { delete v; }
    static void FreeVector(std::vector<std::uint64_t>* v) { delete v; }

protected:
    ~IHostFont() = default;
};

class IHostFontInstance : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHOSTFONTINSTANCE;

    virtual VXReal GetGlyphWidth(std::uint32_t glyph) const = 0;
    // Writes each advance into x (horizontal instance) or y (vertical instance).
    virtual void GetAdvances(VXGlyphRecord* records, std::int32_t count) const = 0;
    // Ink box of a glyph in points, y down. Horizontal instances measure from the glyph's origin
    // on the baseline; vertical ones from its vertical origin (x from the centre line, y along the
    // line).
    virtual VXRect GetGlyphBounds(std::uint32_t glyph) const = 0;
    virtual std::uint32_t GetGlyphForChar(std::uint32_t codePoint) const = 0;
    // `count` characters of the text from unit `offset`; answers the records written.
    virtual std::int32_t MapCharsToGlyphs(VXGlyphRecord* records, std::int32_t count, const char16_t* text,
                                          std::int32_t length, std::int32_t offset) const = 0;
    // Alternates of glyph `a` under the substitution feature `b` (the glyph first); a new vector
    // the caller frees with IHostFont::FreeVector.
    virtual std::vector<std::uint32_t>* GetGlyphValues(std::uint32_t a, std::uint32_t b) const = 0;
    // Substitutes and positions the records in place (kPositionMode* bits). *count enters as the
    // number of records and leaves as the number written; *secondCount follows it. A substitution
    // that would give more glyphs than records is refused: false, everything left as it came. ranges holds
    // {first, last} per feature; charFlags (one per record, may be null) gets 0x20 on merged
    // characters; pen (may be null) enters as the pen and leaves as its end or its movement.
    virtual bool16 PositionGlyphs(VXGlyphRecord* records, std::int32_t* count, std::int32_t* secondCount,
                                  std::int32_t featureCount, const std::uint32_t* tags,
                                  const std::uint32_t* values, const std::int64_t* ranges,
                                  std::uint8_t* charFlags, std::uint32_t mode, const std::uint32_t* script,
                                  const std::uint32_t* language, VXReal* penX, VXReal* penY) const = 0;
    // The outline of a glyph with its origin at (x, y), scaled by the instance, y downward (points
    // above the baseline have a smaller y than the origin); `flags` unused (0).
    virtual void WalkOutline(IOutlineCallbacks* sink, std::uint32_t glyph, VXReal x, VXReal y,
                             std::int32_t flags) const = 0;
    // Whether a run of a language the font has no system for may fall back to 'dflt'.
    virtual bool16 PrefersDefaultLanguage() const = 0;
    virtual bool16 IsVertical() const = 0;
    virtual VXMatrix GetMatrix() const = 0;

protected:
    ~IHostFontInstance() = default;
};

// Instance modes of IFontServices::QueryFontInstance.
inline constexpr std::int32_t kFontInstanceHorizontal = 0;
inline constexpr std::int32_t kFontInstanceVertical = 2;

// The session's font services.
class IFontServices : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFONTSERVICES;

    // The font of a handle; the other arguments (a, b, c, d, e) are the host's and unused here.
    // Counted; null for an unknown handle.
    virtual IHostFont* QueryFontFromHandle(VXFontHandle handle, std::int32_t a, std::int32_t b, std::int32_t c,
                                           std::int32_t d, void* e) = 0;
    // The font "Family\tStyle" (or "Family" alone for the regular style). Counted; null when unknown.
    virtual IHostFont* QueryFontByName(const VXString& name, std::int32_t a, std::int32_t b, VXReal c,
                                       std::int32_t d) = 0;
    virtual IHostFont* QueryFont(const VXString& family, const VXString& style) = 0;
    // An instance of the font at the matrix, horizontal (mode 0) or vertical (mode 2). Counted.
    virtual IHostFontInstance* QueryFontInstance(IHostFont* font, const VXMatrix& matrix, std::int32_t mode) = 0;
    // Brackets a complex-script pass.
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    // The shaping engine's owner and the second object an engine is given with it (borrowed; both
    // live as long as the session). NQQeltoEngine.h declares the engine.
    virtual NQQeltoEngineOwner* GetQeltoEngineOwner() = 0;
    virtual IVXUnknown* GetQeltoSecondObject() = 0;

protected:
    ~IFontServices() = default;
};

// A document's font families: ids for family names, the same for the whole process. Each id is
// also the uid of the family's object (IFontFamily) in every document's database.
class IFontFamilyList : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFONTFAMILYLIST;

    // The family id of the font's family (made when new; `flags` unused, 1 by convention).
    virtual std::uint32_t GetFamilyID(IHostFont* font, std::int32_t a, std::int32_t flags) = 0;
    virtual std::uint32_t GetFamilyIDByName(const VXString& family) = 0;
    // The name of a family id; empty for an unknown id.
    virtual VXString GetFamilyName(std::uint32_t familyID) const = 0;

protected:
    ~IFontFamilyList() = default;
};

// A font family of a document: the object a family id names in the document's database. Its
// styles are the faces installed under the family's name.
class IFontFamily : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFONTFAMILY;

    virtual VXString GetFamilyName() const = 0;
    virtual std::int32_t GetStyleCount() const = 0;
    // The index of a style name (compared without case; "Regular", "Book", "Normal", "Roman",
    // "Medium" and "" are one style); -1 when the family has no such style.
    virtual std::int32_t FindStyle(const VXString& style) const = 0;
    // The family's own spelling of the style at an index; empty outside the family's styles.
    virtual VXString GetStyleName(std::int32_t index) const = 0;
    // The font of a style of the family; `a` and `c` are the host's and unused here. Counted;
    // null when the family has no such style.
    virtual IHostFont* QueryFont(const VXString& style, std::int32_t a, VXReal c) = 0;

protected:
    ~IFontFamily() = default;
};

// How a family that is one font (it answers IID_ISINGLEFONTFAMILY) names that font.
class IFontNameRecord : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFONTNAMERECORD;

    virtual VXString GetFontFamilyName() const = 0;
    virtual VXString GetFontStyleName() const = 0;

protected:
    ~IFontNameRecord() = default;
};

// The session's builder of the names that IFontServices::QueryFontByName reads.
class IFontNameBuilder : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFONTNAMEBUILDER;

    // The name of the record's font; `glyphlets` is the session's glyphlet service (may be
    // null). Empty for a null record.
    virtual VXString BuildFontName(IFontNameRecord* record, IVXUnknown* glyphlets) = 0;

protected:
    ~IFontNameBuilder() = default;
};

// The tsume side bearings of one font.
class ITsumeTable : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITSUMETABLE;

    // Side bearings of the glyph's ink within its advance, through the matrix; false when the
    // glyph has no ink.
    virtual bool16 GetSideBearings(const VXMatrix& matrix, std::uint32_t glyph, VXReal* left,
                                   VXReal* right) const = 0;
    virtual bool16 GetVerticalSideBearings(const VXMatrix& matrix, std::uint32_t glyph, VXReal* top,
                                           VXReal* bottom) const = 0;

protected:
    ~ITsumeTable() = default;
};

// The tsume tables of a document's fonts.
class ITsumeMetrics : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITSUMEMETRICS;

    // Counted; null when the font has no table.
    virtual ITsumeTable* QueryTsumeTable(IHostFont* font, std::int32_t flags) = 0;

protected:
    ~ITsumeMetrics() = default;
};
