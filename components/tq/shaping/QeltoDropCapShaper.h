#pragma once
// The shaping engine's client for a drop cap of the complex-script composer. The drop-cap
// context lays the drop-cap characters out through an engine of its own to learn how far their
// glyphs reach above and below the baseline; every question is answered for the drop cap's
// style.

#include "node/TQUTF16Buffer.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQQeltoStyleClientControl.h"

#include <cstdint>

class IVXUnknown;
class TQ_Globals;
class TextRunCache;
namespace TE {
class IDrawingStyle;
}

class QeltoDropCapShaper final : public QeltoClientReservedAnswers {
public:
    // Over the engine owner and second object of the session's font services.
    QeltoDropCapShaper(NQQeltoEngineOwner* owner, IVXUnknown* second);
    ~QeltoDropCapShaper() override;

    // What the next measurement lays out: count characters of the paragraph from start.
    void SetSource(TQ_Globals* globals, TextRunCache* runCache, TE::IDrawingStyle* style, uint32_t start,
                   uint32_t count);
    // How far the drop cap's glyphs reach above and below the baseline (both 0.0 first); false
    // when nothing was laid out.
    bool GetGlyphExtents(double* above, double* below);
    // Lays the characters out; false when they could not be handed to the engine.
    bool Shape();

    NQQeltoInstance& Instance() { return fInstance; }

    bool AreStylesEqualForShaping(const void*, const void*) override { return true; }
    bool AreStylesEqual(const void*, const void*) override { return true; }
    bool AreStylesEquivalent(const void*, const void*) override { return true; }
    bool HaveSameComposition(const void*, const void*) override { return true; }
    QeltoFontHandle GetFontAndSizes(const void* handle, float* x, float* y) override;
    uint16_t GetLanguage(const void*) override { return 0; }
    uint32_t GetFeatureCount(const void* handle) override;
    void GetFeature(const void* handle, uint32_t i, uint32_t* tag, uint32_t* value) override;
    float GetJustificationValue(const void*) override { return 0.0f; }
    bool IsFontMatch(const void*, QeltoFontHandle) override { return true; }
    bool IsCJKFullWidth(const void* handle, uint32_t c) override;
    bool GetPairKerning(const void*, uint32_t, const void*, uint32_t, bool, float* dx, float* dy, QeltoFontHandle,
                        QeltoFontHandle) override;
    uint32_t GetDiacPosPolicy(const void*) override;
    uint32_t GetDigitSubstitution(const void*) override;
    bool AreLigaturesEnabled(const void*) override;
    bool AreKashidasEnabled(const void*) override;
    uint32_t GetCapitalization(const void*) override { return 0; }
    uint32_t GetDiacUserOffsets(const void* handle, float* x, float* y) override;
    uint32_t ClassifySpecialChar(const void* handle, uint32_t c, uint32_t* glyph, float* width) override;
    uint32_t GetReplacementText(const void* handle, uint32_t position, uint32_t* out, int32_t capacity) override;
    float GetInlineObjectWidth(const void*, uint32_t) override { return 0.0f; }
    uint32_t GetClientAttribute(uint32_t nameSpace, uint32_t attribute, const void* handle, float* out,
                                uint32_t length) override;
    bool MustShapeApart(uint32_t, const void*, const void*) override { return false; }
    void GetDesignVector(const void* handle, QeltoFloatArray* values) override;

    // The replacement text of every character: one X.
    static constexpr uint32_t kReplacementCharacter = 0x0058;

private:
    TQ_Globals* fGlobals = nullptr;
    TextRunCache* fRunCache = nullptr;
    uint32_t fStart = 0;
    uint32_t fCount = 0;
    TQ_HostBuffer<uint8_t> fLevels;
    TQ_HostBuffer<uint32_t> fCodePoints;
    TE::IDrawingStyle* fStyle = nullptr;
    NQQeltoInstance fInstance;
};
