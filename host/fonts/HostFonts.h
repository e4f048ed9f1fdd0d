#pragma once
// The host's font objects over FontFace and FontInstance: fonts (IHostFont), font instances
// (IHostFontInstance), the font services (IFontServices), the font-family list (IFontFamilyList)
// with its families (IFontFamily), and the tsume tables (ITsumeMetrics, ITsumeTable).

#include "IFontServices.h"
#include "attributes/HostObject.h"
#include "fonts/FontInstance.h"
#include "fonts/FontLibrary.h"

#include <memory>

namespace host::fonts {

class HostFont final : public HostObject<IHostFont> {
public:
    explicit HostFont(std::shared_ptr<FontFace> face);
    // A new font object (one reference) for a face; null for a null face.
    static IHostFont* Create(std::shared_ptr<FontFace> face);
    // The face behind any host font; null for others.
    static std::shared_ptr<FontFace> FaceOf(const IHostFont* font);

    std::int32_t GetFontTechnology(std::int32_t which) const override;
    std::int32_t GetFontFormat() const override;
    VXFontHandle GetFontHandle() const override;
    const std::int32_t* GetDesignVector() const override;
    std::int32_t GetDesignVectorLength() const override;
    bool16 IsVariableFont() const override;
    bool16 HasVerticalMetrics() const override;
    bool16 IsLegacyFont() const override;
    std::uint32_t GetMissingGlyph() const override;
    VXReal GetAscent(VXReal size) const override;
    VXReal GetDescent(VXReal size) const override;
    VXReal GetCapHeight(VXReal size) const override;
    VXReal GetXHeight(VXReal size) const override;
    VXReal GetEmExtent(VXReal size, bool16 vertical) const override;
    void GetExtentPair(VXReal size, bool16 face, VXReal* a, VXReal* b) const override;
    VXRect GetBounds() const override;
    VXReal GetEmOffsetRatio() const override;
    void ApplyFontLigatures(VXGlyphRecord* records, std::int32_t* count, std::uint8_t* charFlags,
                            bool16 flag) const override;
    bool16 SupportsFeature(const std::uint32_t* feature, const std::uint32_t* script,
                           const std::uint32_t* language) const override;
    std::int32_t GetFontValue(std::int32_t selector) const override;
    std::vector<std::uint32_t>* MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count, bool16 vertical,
                                                 std::int32_t flags) const override;
    std::vector<std::uint64_t>* GetCharacterSegmentation(const char16_t* text, std::int32_t length,
                                                        std::int32_t offset) const override;
    VXReal GetVerticalShift(std::uint32_t glyph) const override;
    VXString GetFamilyName() const override;
    VXString GetStyleName() const override;
    std::int32_t GetWritingScript() const override;
    VXReal GetPairKerning(std::uint32_t left, std::uint32_t right, bool16 vertical) const override;
    std::uint32_t GetCharForGlyph(std::uint32_t glyph) const override;
    std::uint32_t GetGlyphForChar(std::uint32_t codePoint) const override;

    const std::shared_ptr<FontFace>& Face() const { return fFace; }

private:
    std::shared_ptr<FontFace> fFace;
};

class HostFontInstance final : public HostObject<IHostFontInstance> {
public:
    HostFontInstance(std::shared_ptr<FontFace> face, const VXMatrix& matrix, bool vertical);

    VXReal GetGlyphWidth(std::uint32_t glyph) const override;
    void GetAdvances(VXGlyphRecord* records, std::int32_t count) const override;
    VXRect GetGlyphBounds(std::uint32_t glyph) const override;
    std::uint32_t GetGlyphForChar(std::uint32_t codePoint) const override;
    std::int32_t MapCharsToGlyphs(VXGlyphRecord* records, std::int32_t count, const char16_t* text,
                                  std::int32_t length, std::int32_t offset) const override;
    std::vector<std::uint32_t>* GetGlyphValues(std::uint32_t a, std::uint32_t b) const override;
    bool16 PositionGlyphs(VXGlyphRecord* records, std::int32_t* count, std::int32_t* secondCount,
                          std::int32_t featureCount, const std::uint32_t* tags, const std::uint32_t* values,
                          const std::int64_t* ranges, std::uint8_t* charFlags, std::uint32_t mode,
                          const std::uint32_t* script, const std::uint32_t* language, VXReal* penX,
                          VXReal* penY) const override;
    void WalkOutline(IOutlineCallbacks* sink, std::uint32_t glyph, VXReal x, VXReal y,
                     std::int32_t flags) const override;
    bool16 PrefersDefaultLanguage() const override;
    bool16 IsVertical() const override;
    VXMatrix GetMatrix() const override;

    const FontInstance& Instance() const { return fInstance; }

private:
    FontInstance fInstance;
};

// The process's font services, font-family list and tsume tables (borrowed pointers; they live
// as long as the process). The session offers the first under IID_IFONTSERVICES; a document's
// root offers the other two.
IFontServices* FontServices();
IFontFamilyList* FontFamilies();
// The family object (IFontFamily) of a family id of FontFamilies(), seen through `iid` (one
// reference); null for an unknown id. Every document's database answers family ids with it.
IVXUnknown* QueryFontFamily(std::uint32_t familyID, VXInterfaceID iid);
// The name IFontServices::QueryFontByName reads for a family and style: "Family\tStyle", or the
// family alone for the regular style.
VXString FontNameOf(const VXString& family, const VXString& style);
ITsumeMetrics* TsumeMetrics();

}  // namespace host::fonts
