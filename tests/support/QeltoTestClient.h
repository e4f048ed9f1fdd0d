#pragma once
// A shaping-engine client over plain style records, for the host engine's tests and benchmarks:
// every run names its font face, size and language; spaces, tabs, soft hyphens, U+00DF (laid out
// as "ss") and inline objects are the special characters it knows.

#include "QeltoStyleClientControl.h"
#include "shaping/TQQeltoStyleClientControl.h"
#include "fonts/FontFace.h"

#include <memory>

namespace tqtest {

// A run's style as the test client answers for it.
struct Style {
    std::shared_ptr<host::fonts::FontFace> face;
    float size = 20.0f;
    uint16_t language = 0;
    bool fontMatch = true;  // the font's own kerning
    int colour = 0;         // differs between runs that still shape together
};

class TestClient final : public QeltoClientReservedAnswers {
public:
    float pairKern = 0.0f;
    int pairQuestions = 0;
    float objectWidth = 40.0f;

    bool AreStylesEqualForShaping(const void* a, const void* b) override { return S(a).face == S(b).face; }
    bool AreStylesEquivalent(const void* a, const void* b) override { return S(a).face == S(b).face; }
    QeltoFontHandle GetFontAndSizes(const void* h, float* x, float* y) override {
        *x = *y = S(h).size;
        return S(h).face.get();
    }
    uint16_t GetLanguage(const void* h) override { return S(h).language; }
    uint32_t GetFeatureCount(const void*) override { return 1; }
    void GetFeature(const void*, uint32_t, uint32_t* tag, uint32_t* value) override {
        *tag = 0x67696C72;  // "rlig", first character in the lowest byte
        *value = 0xFFFFFFFFu;
    }
    float GetJustificationValue(const void*) override { return 0.0f; }
    bool IsFontMatch(const void* h, QeltoFontHandle font) override { return S(h).fontMatch && S(h).face.get() == font; }
    bool IsCJKFullWidth(const void*, uint32_t) override { return false; }
    bool GetPairKerning(const void*, uint32_t, const void*, uint32_t, bool, float* dx, float* dy, QeltoFontHandle,
                        QeltoFontHandle) override {
        ++pairQuestions;
        *dx = pairKern;
        *dy = 0.0f;
        return true;
    }
    uint32_t GetDiacPosPolicy(const void*) override { return 64; }
    uint32_t GetDigitSubstitution(const void*) override { return 1; }
    bool AreLigaturesEnabled(const void*) override { return true; }
    bool AreKashidasEnabled(const void*) override { return true; }
    uint32_t GetCapitalization(const void*) override { return 0; }
    uint32_t ClassifySpecialChar(const void*, uint32_t c, uint32_t*, float*) override {
        switch (c) {
            case 0x00AD: return kQeltoCharInvisible;
            case 0x0009: return kQeltoCharTab;
            case 0x00DF: return kQeltoCharReplaced;
            case 0xFFFC: return kQeltoCharInlineObject;
            case 0x0020: return kQeltoCharSpace;
            default: return kQeltoCharOrdinary;
        }
    }
    uint32_t GetReplacementText(const void*, uint32_t, uint32_t* out, int32_t capacity) override {
        if (capacity >= 2) out[0] = out[1] = 's';
        return 2;
    }
    float GetInlineObjectWidth(const void*, uint32_t) override { return objectWidth; }
    bool MustShapeApart(uint32_t, const void* a, const void* b) override { return S(a).face != S(b).face; }

private:
    static const Style& S(const void* h) { return *static_cast<const Style*>(h); }
};

}  // namespace tqtest
