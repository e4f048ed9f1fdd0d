#pragma once
// The host's shaping engine over HarfBuzz and ICU. One engine lays out one stretch of text per
// pass: runs are joined into items where the client allows it, items are split by script and
// embedding level, each piece is shaped by HarfBuzz with the neighbouring text as context, and
// the pieces are put in the visual order of their levels. With a line it also places tabs,
// aligns (in reading-direction terms) and justifies within the settings' ranges.

#include "NQInputOutputHB.h"
#include "NQQeltoEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::shaping {

// The engine version handed to MustShapeApart.
inline constexpr uint32_t kQeltoEngineVersion = 0x606;
inline constexpr uint32_t kQeltoNoGlyph = 0xFFFFFFFFu;

// Joining classes of the glyph list (the joining type of the glyph's first character).
enum QeltoJoiningClass : uint32_t {
    kJoiningNone = 0,
    kJoiningRight = 1,
    kJoiningDual = 2,
    kJoiningCausing = 3,
    kJoiningTransparent = 4,
    kJoiningLeft = 5,
};

// The session-long owner and factory of engines, and the second object an engine is given.
NQQeltoEngineOwner* QeltoEngineOwner();
IVXUnknown* QeltoSecondObject();

class QeltoEngine final : public NQQeltoEngine {
public:
    QeltoEngine();
    ~QeltoEngine();

    void SetOwners(NQQeltoEngineOwner* owner, IVXUnknown* second) override;
    NQQeltoEngineOwner* GetOwner() override { return fOwner; }
    void SetOption(uint32_t mode, uint32_t value) override;
    void SetSwitch(uint32_t value) override { fSwitch = value; }

    void Reset(uint32_t kind) override;
    void SetText(const uint32_t* codePoints, uint32_t count) override;
    void SetContextBefore(const uint32_t* codePoints, uint32_t count) override;
    void SetContextAfter(const uint32_t* codePoints, uint32_t count) override;
    uint8_t* GetLevelArray() override;
    void SetDirectionAndLevels(uint8_t rightToLeft, const uint8_t* levels) override;
    void SetClient(QeltoStyleClientControl* client) override { fClient = client; }
    void AddRun(const void* styleHandle, uint32_t first, uint32_t count) override;
    void SetLayoutSettings(uint32_t flags, const NQQeltoJustification& justification, float width) override;
    void AddTabStop(uint32_t kind, float position, uint16_t alignChar, uint32_t reserved) override;
    void SetMode(uint32_t mode) override { fMode = mode; }
    uint32_t Layout(bool line) override;
    uint32_t UsesSubstitutionLog() override { return 0; }
    void Finish(bool line) override;

    uint32_t GetGlyphCount() override { return static_cast<uint32_t>(fGlyphs.size()); }
    const NQQeltoGlyph* GetGlyphs() override { return fGlyphs.data(); }
    float GetPenX(uint32_t glyphIndex) override;
    float GetEndPenX() override { return fEndPenX; }
    uint32_t GetGlyphListValue() override { return 0; }
    uint32_t GetRunCount() override { return static_cast<uint32_t>(fOutRuns.size()); }
    const NQQeltoRun* GetRuns() override { return fOutRuns.data(); }
    uint32_t GetLineGrade() override { return fGrade; }
    const SubstitutionLog* GetSubstitutionLog() override { return nullptr; }
    std::shared_ptr<InputOutputHB> GetInputOutputMap() override { return fMap; }
    uint32_t GetGlyphForChar(uint32_t codePoint) override;
    uint32_t GetGlyphForCharInFont(QeltoFontHandle font, uint32_t codePoint) override;
    float GetEngineValue() override { return fEngineValue; }
    uint32_t GetVersion() override { return kQeltoEngineVersion; }

    // What the protocol set (for the host's own tests and tools).
    uint32_t ConstructionMode() const { return fConstructionMode; }
    uint32_t OptionValue() const { return fOptionValue; }
    uint32_t PassMode() const { return fMode; }
    uint32_t LayoutFlags() const { return fFlags; }

    struct TabStop {
        uint32_t kind = 0;
        double position = 0.0;
        uint32_t alignChar = 0;
    };
    struct InputRun {
        const void* handle = nullptr;
        uint32_t first = 0;
        uint32_t count = 0;
    };

private:
    class Pass;
    void ClearResults();

    NQQeltoEngineOwner* fOwner = nullptr;
    IVXUnknown* fSecond = nullptr;
    uint32_t fConstructionMode = 0;
    uint32_t fOptionValue = 0;
    uint32_t fSwitch = 0;

    std::vector<uint32_t> fText;
    std::vector<uint32_t> fBefore;
    std::vector<uint32_t> fAfter;
    std::vector<uint8_t> fLevels;  // 0xFF: not given (the paragraph level)
    uint8_t fRightToLeft = 0;
    QeltoStyleClientControl* fClient = nullptr;
    std::vector<InputRun> fRuns;
    uint32_t fFlags = 0x8000;
    NQQeltoJustification fJustification;
    double fWidth = 0.0;
    std::vector<TabStop> fTabs;
    uint32_t fMode = 0;

    std::vector<NQQeltoGlyph> fGlyphs;
    std::vector<NQQeltoRun> fOutRuns;
    float fEndPenX = 0.0f;
    uint32_t fGrade = 0;
    float fEngineValue = 1.0f;
    std::shared_ptr<InputOutputHB> fMap;
};

}  // namespace host::shaping
