#pragma once
// Fonts as the engine sees them: a font face (IFont), the face at a size and transformation
// (IFontInstance) and the face's tsume side-bearing table (IFontMetricsTable). The adapters live
// in the drawing style that made them, so there are no virtual destructors.

#include <cstdint>
#include <vector>

#include "TEForward.h"

namespace TE {

class IFont {
public:
    // Font technology 0..5 (5: unknown); which = -1 asks the font's own, other values that index.
    // The engine calls this the glyph kind of a glyph (3 and 4 are the kinds it tests).
    virtual std::uint32_t GetFontTechnology(std::int32_t which) = 0;
    // A second font enumeration, 0..9 (9: unknown).
    virtual std::uint32_t GetFontFormat() = 0;
    // A new instance of the face at the matrix; owned by the font. Null without a host font.
    virtual IFontInstance* CreateFontInstance(const Matrix& matrix, bool vertical) = 0;
    virtual FontHandle GetFontHandle() = 0;
    // The variation design vector, 16.16 fixed values.
    virtual const std::int32_t* GetDesignVector() = 0;
    virtual std::int32_t GetDesignVectorLength() = 0;
    // Non-zero for a variable font.
    virtual std::int16_t IsVariableFont() = 0;
    // A boolean of the host font whose meaning is the host's.
    virtual bool GetFontFlag() = 0;
    // The font forms ligatures itself and offers no special space glyphs.
    virtual bool IsLegacyFont() = 0;
    virtual bool IsNotLegacyFont() = 0;
    // Glyph id of a missing character.
    virtual std::uint32_t GetMissingGlyph() = 0;
    // Ascent at the size (run metrics field 2).
    virtual double GetMetricAtSizeA(double size) = 0;
    // Descent at the size (run metrics field 10).
    virtual double GetMetricAtSizeB(double size) = 0;
    // Cap height at the size (run metrics field 3).
    virtual double GetMetricAtSizeC(double size) = 0;
    // X-height at the size (run metrics field 5).
    virtual double GetMetricAtSizeD(double size) = 0;
    // Em-box height above the baseline at the size (the engine's em-box height).
    virtual double GetEmExtentAtSize(double size, bool vertical) = 0;
    // The two Japanese extents at the size: b is run metrics field 8, a field 9. With
    // ideographicFace the host measures the ideographic character face instead of the em box.
    // Null outputs are skipped.
    virtual void GetMetricPairAtSize(double size, bool ideographicFace, double* a, double* b) = 0;
    // The font's bounding box at unit size; top is the em box's top per unit size.
    virtual Rect& GetBounds(Rect& out) = 0;
    // Per-point shift that the Japanese composer adds to ascent, cap height, x-height, descent.
    virtual double GetEmOffsetRatio() = 0;
    // Lets the font form its own ligatures over the records; count is in/out.
    virtual void ApplyFontLigatures(ShapedGlyph* glyphs, std::int32_t* count, bool flag,
                                    std::uint8_t* charFlags) = 0;
    // Whether the font supports the feature for the script (null: none) and language system.
    virtual bool SupportsFeature(const std::uint32_t* featureTag, const std::uint32_t* scriptTag,
                                 const std::uint32_t* languageTag) = 0;
    // A host value of the font, forwarded; its meaning is the host's.
    virtual std::int32_t GetFontValue(std::int32_t selector) = 0;
    // Glyph ids of bytes through the font's 8-bit encoding.
    virtual void MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count, bool vertical,
                                  std::vector<std::uint32_t>& glyphIds, std::int32_t flags) = 0;
    // One 64-bit record per glyph unit from the unit offset; its first u32 is the byte offset.
    virtual void GetCharacterSegmentation(const UTF16String& text, std::int32_t unitOffset,
                                          std::vector<std::uint64_t>& records) = 0;
    // Per-glyph vertical origin shift (font technology 4).
    virtual double GetVerticalShift(std::uint32_t glyph) = 0;
    // The font's tsume table, made once; never null (its queries answer false without a table).
    virtual IFontMetricsTable* GetTsumeMetricTable() = 0;

protected:
    ~IFont() = default;
};

class IFontInstance {
public:
    // Advance of the glyph.
    virtual double GetGlyphWidth(std::uint32_t glyph) = 0;
    // Writes each record's advance into its x (horizontal instance) or y (vertical instance).
    virtual void GetAdvances(ShapedGlyph* glyphs, std::int32_t count) = 0;
    // The glyph's box; its first value is the origin offset for the CJK metrics.
    virtual Rect& GetGlyphMetrics(Rect& out, std::uint32_t glyph) = 0;
    virtual std::uint32_t GetGlyphForChar(std::uint32_t codePoint) = 0;
    // Maps characters from the unit offset into glyph records; answers the records written.
    virtual std::int32_t MapCharsToGlyphs(const UTF16String& text, std::int32_t unitOffset,
                                          ShapedGlyph* glyphs, std::int32_t charCount) = 0;
    // Host values for (a, b), copied into the vector; their meaning is the host's.
    virtual void GetGlyphValues(std::uint32_t a, std::uint32_t b,
                                std::vector<std::uint32_t>& values) = 0;
    // Applies OpenType features to the records in place (may shorten the vector, never grows it).
    // ranges holds two i64 per feature; the mode is the engine's (1, 2, 3, 4 or 6); penPair, two
    // doubles, is in/out when given. Answers the host's success.
    virtual bool PositionGlyphs(std::vector<ShapedGlyph>& glyphs, std::int32_t featureCount,
                                const std::uint32_t* tags, const std::uint32_t* values,
                                const std::int64_t* ranges, std::uint8_t* charFlags,
                                std::int32_t mode, const std::uint32_t* scriptTag,
                                const std::uint32_t* languageTag, double* penPair) = 0;
    // Delivers the glyph's outline to the receiver, one host callback to one operation.
    virtual void GetGlyphOutline(IOutlineInfo* receiver, std::uint32_t glyph, double a,
                                 double b) = 0;
    // Lets a 'DEU ' run without 'liga' fall back to 'dflt'.
    virtual bool PrefersDefaultLanguage() = 0;

protected:
    ~IFontInstance() = default;
};

class IFontMetricsTable {
public:
    // Horizontal tsume side bearings of the glyph; false when the table has no entry.
    virtual bool GetSideBearings(const Matrix& matrix, std::uint32_t glyph, double* left,
                                 double* right) = 0;
    // Vertical counterpart.
    virtual bool GetVerticalSideBearings(const Matrix& matrix, std::uint32_t glyph, double* left,
                                         double* right) = 0;

protected:
    ~IFontMetricsTable() = default;
};

}  // namespace TE
