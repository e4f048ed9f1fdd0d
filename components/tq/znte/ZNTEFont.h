#pragma once
// Fonts and font instances over the host's font objects: ZNTE_Font (TE::IFont), ZNTE_FontInstance
// (TE::IFontInstance), ZNTE_TsumeMetricTable (TE::IFontMetricsTable) and ZNTEConvert_OutlineInfo,
// which hands a host outline walk to the engine's outline receiver.

#include "IFontServices.h"
#include "TEFont.h"
#include "TEOutlineInfo.h"
#include "ZNTEHostAdapter.h"

#include <vector>

class IDataBase;

class ZNTE_FontInstance final : public TE::IFontInstance, public ZNTE_HostAdapter {
public:
    // Adds a reference only when both the instance and the flag are set; always releases.
    ZNTE_FontInstance(IHostFontInstance* instance = nullptr, bool addRef = false);
    ~ZNTE_FontInstance();
    ZNTE_FontInstance(const ZNTE_FontInstance&) = delete;
    ZNTE_FontInstance& operator=(const ZNTE_FontInstance&) = delete;

    IHostFontInstance* Host() const { return fInstance; }
    // Replaces the host instance (adopting the reference given), releasing the one held.
    void Reset(IHostFontInstance* adopted = nullptr);

    double GetGlyphWidth(std::uint32_t glyph) override;
    void GetAdvances(ShapedGlyph* glyphs, std::int32_t count) override;
    TE::Rect& GetGlyphMetrics(TE::Rect& out, std::uint32_t glyph) override;
    std::uint32_t GetGlyphForChar(std::uint32_t codePoint) override;
    std::int32_t MapCharsToGlyphs(const TE::UTF16String& text, std::int32_t unitOffset, ShapedGlyph* glyphs,
                                  std::int32_t charCount) override;
    void GetGlyphValues(std::uint32_t a, std::uint32_t b, std::vector<std::uint32_t>& values) override;
    bool PositionGlyphs(std::vector<ShapedGlyph>& glyphs, std::int32_t featureCount, const std::uint32_t* tags,
                        const std::uint32_t* values, const std::int64_t* ranges, std::uint8_t* charFlags,
                        std::int32_t mode, const std::uint32_t* scriptTag, const std::uint32_t* languageTag,
                        double* penPair) override;
    void GetGlyphOutline(TE::IOutlineInfo* receiver, std::uint32_t glyph, double a, double b) override;
    bool PrefersDefaultLanguage() override;

private:
    IHostFontInstance* fInstance = nullptr;
};

class ZNTE_TsumeMetricTable final : public TE::IFontMetricsTable, public ZNTE_HostAdapter {
public:
    // Adopts the host table (may be null).
    explicit ZNTE_TsumeMetricTable(ITsumeTable* table);
    ~ZNTE_TsumeMetricTable();
    ZNTE_TsumeMetricTable(const ZNTE_TsumeMetricTable&) = delete;
    ZNTE_TsumeMetricTable& operator=(const ZNTE_TsumeMetricTable&) = delete;

    bool GetSideBearings(const TE::Matrix& matrix, std::uint32_t glyph, double* left, double* right) override;
    bool GetVerticalSideBearings(const TE::Matrix& matrix, std::uint32_t glyph, double* left, double* right) override;

private:
    ITsumeTable* fTable;
};

class ZNTE_Font final : public TE::IFont, public ZNTE_HostAdapter {
public:
    ZNTE_Font() = default;
    // Adds a reference to the font; the database is borrowed.
    ZNTE_Font(IHostFont* font, IDataBase* database);
    ~ZNTE_Font();
    ZNTE_Font(const ZNTE_Font&) = delete;
    ZNTE_Font& operator=(const ZNTE_Font&) = delete;
    // Takes over the font, database, instances and table of `other`, which is left empty (the
    // style's and the ruby facet's way of filling their embedded font: what a copy would share,
    // the instances and the table, then has one owner).
    void Adopt(ZNTE_Font& other);
    // Empties the font: releases the host font, frees the instances and the table.
    void Clear();

    IHostFont* Host() const { return fFont; }
    IDataBase* DataBase() const { return fDataBase; }

    std::uint32_t GetFontTechnology(std::int32_t which) override;
    std::uint32_t GetFontFormat() override;
    TE::IFontInstance* CreateFontInstance(const TE::Matrix& matrix, bool vertical) override;
    TE::FontHandle GetFontHandle() override;
    const std::int32_t* GetDesignVector() override;
    std::int32_t GetDesignVectorLength() override;
    std::int16_t IsVariableFont() override;
    bool GetFontFlag() override;
    bool IsLegacyFont() override;
    bool IsNotLegacyFont() override;
    std::uint32_t GetMissingGlyph() override;
    double GetMetricAtSizeA(double size) override;
    double GetMetricAtSizeB(double size) override;
    double GetMetricAtSizeC(double size) override;
    double GetMetricAtSizeD(double size) override;
    double GetEmExtentAtSize(double size, bool vertical) override;
    void GetMetricPairAtSize(double size, bool ideographicFace, double* a, double* b) override;
    TE::Rect& GetBounds(TE::Rect& out) override;
    double GetEmOffsetRatio() override;
    void ApplyFontLigatures(ShapedGlyph* glyphs, std::int32_t* count, bool flag, std::uint8_t* charFlags) override;
    bool SupportsFeature(const std::uint32_t* featureTag, const std::uint32_t* scriptTag,
                         const std::uint32_t* languageTag) override;
    std::int32_t GetFontValue(std::int32_t selector) override;
    void MapBytesToGlyphs(const std::uint8_t* bytes, std::int32_t count, bool vertical,
                          std::vector<std::uint32_t>& glyphIds, std::int32_t flags) override;
    void GetCharacterSegmentation(const TE::UTF16String& text, std::int32_t unitOffset,
                                  std::vector<std::uint64_t>& records) override;
    double GetVerticalShift(std::uint32_t glyph) override;
    TE::IFontMetricsTable* GetTsumeMetricTable() override;

private:
    std::vector<ZNTE_FontInstance*> fInstances;
    IHostFont* fFont = nullptr;
    IDataBase* fDataBase = nullptr;
    ZNTE_TsumeMetricTable* fTsume = nullptr;
};

// A host outline receiver that passes each callback to the engine's receiver of the same role.
class ZNTEConvert_OutlineInfo final : public IOutlineCallbacks {
public:
    explicit ZNTEConvert_OutlineInfo(TE::IOutlineInfo* sink) : fSink(sink) {}
    void BeginOutline() override;
    void EndOutline() override;
    void MoveTo(VXReal& x, VXReal& y) override;
    void LineTo(VXReal& x, VXReal& y) override;
    void CurveTo(VXReal& x1, VXReal& y1, VXReal& x2, VXReal& y2, VXReal& x3, VXReal& y3) override;
    void ClosePath() override;

private:
    TE::IOutlineInfo* fSink;
};

// The host's matrix for an engine matrix.
VXMatrix ZNTE_HostMatrix(const TE::Matrix& m);
