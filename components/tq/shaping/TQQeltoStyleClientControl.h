#pragma once
// The shaping engine's client for a glyph layout: built on the stack for one engine pass, it
// answers the engine's questions about the runs it lays out. The style handle of a run is the
// address of the layout's TextRun; every question reads that run's drawing style.

#include "QeltoStyleClientControl.h"

#include <cstdint>

class TQ_GlyphLayout;
namespace TE {
class IDrawingStyle;
}

// Which client classifies: the drop-cap client leaves a few characters to the engine and never
// asks the style's language or capitalization.
enum class QeltoClientKind { kParagraph, kDropCap };

// The special-character class of c in the style (QeltoSpecialCharClass), with the glyph and the
// width for the classes that take them.
uint32_t QeltoClassifySpecialChar(TE::IDrawingStyle* style, uint32_t c, uint32_t* glyph, float* width,
                                  QeltoClientKind kind);

// Feature tags hold the first character in the lowest byte.
inline constexpr uint32_t kQeltoFeatureRequiredLigatures = 0x67696C72;  // "rlig"
inline constexpr uint32_t kQeltoFeatureEngineDecides = 0xFFFFFFFF;

// Version thresholds of MustShapeApart: engine versions since which runs are kept apart by more
// (or fewer) of their attributes.
inline constexpr uint32_t kQeltoVersionDigits = 0x100;
inline constexpr uint32_t kQeltoVersionPosition = 0x300;
inline constexpr uint32_t kQeltoVersionShapingValue = 0x600;
inline constexpr uint32_t kQeltoVersionRunEquality = 0x606;

// The answers both of the module's clients give to the engine's reserved slots.
class QeltoClientReservedAnswers : public QeltoStyleClientControl {
public:
    uint32_t Reserved1(const void*) override { return 0; }
    uint32_t Reserved6(const void*) override { return 0; }
    uint32_t Reserved11(const void*) override { return 0; }
    uint32_t Reserved12(const void*) override { return 0; }
    uint32_t Reserved13(const void*) override { return 0; }
    void Reserved14(const void*) override {}
    bool CompareRectsResult(const void*, uint32_t, float, float, float, float, float, float, float, float, bool, bool,
                            uint8_t, uint8_t) override {
        return false;
    }
    uint32_t Reserved15(const void*) override { return 0; }
};

class TQ_QeltoStyleClientControl final : public QeltoClientReservedAnswers {
public:
    TQ_QeltoStyleClientControl(TQ_GlyphLayout* layout, uint32_t prefixCount) : fLayout(layout), fPrefixCount(prefixCount) {}

    bool AreStylesEqualForShaping(const void* a, const void* b) override;
    bool AreStylesEqual(const void* a, const void* b) override;
    bool AreStylesEquivalent(const void* a, const void* b) override;
    bool HaveSameComposition(const void* a, const void* b) override;
    QeltoFontHandle GetFontAndSizes(const void* handle, float* x, float* y) override;
    uint16_t GetLanguage(const void* handle) override;
    uint32_t GetFeatureCount(const void* handle) override;
    void GetFeature(const void* handle, uint32_t i, uint32_t* tag, uint32_t* value) override;
    float GetJustificationValue(const void* handle) override;
    bool IsFontMatch(const void* handle, QeltoFontHandle font) override;
    bool IsCJKFullWidth(const void* handle, uint32_t c) override;
    bool GetPairKerning(const void* a, uint32_t glyphA, const void* b, uint32_t glyphB, bool reversed, float* dx,
                        float* dy, QeltoFontHandle fontA, QeltoFontHandle fontB) override;
    uint32_t GetDiacPosPolicy(const void*) override { return kDiacriticPositionPolicy; }
    uint32_t GetDigitSubstitution(const void*) override { return kDigitSubstitution; }
    bool AreLigaturesEnabled(const void*) override { return true; }
    bool AreKashidasEnabled(const void*) override { return true; }
    uint32_t GetCapitalization(const void* handle) override;
    uint32_t GetDiacUserOffsets(const void* handle, float* x, float* y) override;
    uint32_t ClassifySpecialChar(const void* handle, uint32_t c, uint32_t* glyph, float* width) override;
    uint32_t GetReplacementText(const void* handle, uint32_t position, uint32_t* out, int32_t capacity) override;
    float GetInlineObjectWidth(const void* handle, uint32_t position) override;
    float GetSide1EdgeAmount(const void* handle, uint32_t glyph) override;
    float GetSide0EdgeAmount(const void* handle, uint32_t glyph) override;
    uint32_t GetClientAttribute(uint32_t nameSpace, uint32_t attribute, const void* handle, float* out,
                                uint32_t length) override;
    bool MustShapeApart(uint32_t version, const void* a, const void* b) override;
    void GetDesignVector(const void* handle, QeltoFloatArray* values) override;

    // Whether the font of the style maps the character to the missing glyph or the space glyph.
    static bool LacksOwnGlyph(TE::IDrawingStyle* style, uint32_t c);

    static constexpr uint32_t kDiacriticPositionPolicy = 64;
    static constexpr uint32_t kDigitSubstitution = 1;

private:
    TQ_GlyphLayout* fLayout;
    [[maybe_unused]] uint8_t fActive = 1;
    uint32_t fPrefixCount;  // characters put before the layout's text in this pass
};

// The font handle of the style's font, with its x and y sizes in points (the font matrix's
// scales for superscript and subscript).
QeltoFontHandle QeltoFontAndSizes(TE::IDrawingStyle* style, float* x, float* y);
// The style's features with required ligatures first: their count, and feature i.
uint32_t QeltoFeatureCount(TE::IDrawingStyle* style);
void QeltoFeature(TE::IDrawingStyle* style, uint32_t i, uint32_t* tag, uint32_t* value);
// Appends the design vector of the style's font (16.16 fixed) as f32 values to the array, which
// grows by NQRealloc; a value that does not fit is skipped.
void QeltoAppendDesignVector(TE::IDrawingStyle* style, QeltoFloatArray* values);
// The client attribute through the installed script-attribute service; 0 without it.
uint32_t QeltoClientAttribute(uint32_t nameSpace, uint32_t attribute, TE::IDrawingStyle* style, float* out,
                              uint32_t length);
