#pragma once
// The shaping engine's client: the engine asks it about every run it lays out (whether two runs
// may be shaped together, font and sizes, features, language, kerning, special characters,
// replacement text, inline-object widths, edge amounts, script attributes). A style handle is the
// opaque pointer the client passed with the run; it comes back unchanged. The engine calls the
// operations through their slots, so their order here is binding. Operations without a default
// are the client's to answer.

#include <cstdint>

// The host's font handle (the same value IFontServices hands out for a face).
using QeltoFontHandle = const void*;

// A growable array of f32 values: {count, capacity, data}, storage from NQMalloc/NQRealloc.
struct QeltoFloatArray {
    int32_t count = 0;
    int32_t capacity = 0;
    float* data = nullptr;
};

// Special-character classes (ClassifySpecialChar's answers) as the engine treats them.
enum QeltoSpecialCharClass : uint32_t {
    kQeltoCharOrdinary = 0,      // shaped as it is
    kQeltoCharInvisible = 1,     // no width, no glyph
    kQeltoCharFontGlyph = 2,     // the glyph given (or the font's own when none is given)
    kQeltoCharSpaceGlyph = 3,    // the glyph given with the width given
    kQeltoCharSpace = 5,         // an ordinary word space
    kQeltoCharFlushSpace = 6,    // takes the free space of a justified line
    kQeltoCharTab = 7,           // moves the pen to the next tab stop
    kQeltoCharBackTab = 8,       // a right-aligned tab to the line's end
    kQeltoCharReplaced = 9,      // laid out as the client's replacement text
    kQeltoCharInlineObject = 11, // the client's inline-object width
    kQeltoCharIndentToHere = 12, // no width
};

class QeltoStyleClientControl {
public:
    virtual ~QeltoStyleClientControl() = default;

    virtual bool AreStylesEqualForShaping(const void* a, const void* b) = 0;
    virtual bool AreStylesEqual(const void* a, const void* b) { return AreStylesEqualForShaping(a, b); }
    virtual bool AreStylesEquivalent(const void* a, const void* b) = 0;
    virtual bool HaveSameComposition(const void* /*a*/, const void* /*b*/) { return true; }
    // The font of the run and its x and y sizes in points.
    virtual QeltoFontHandle GetFontAndSizes(const void* handle, float* x, float* y) = 0;
    virtual uint32_t Reserved1(const void* handle) = 0;
    // The host language code of the run (the low byte of the host language id).
    virtual uint16_t GetLanguage(const void* handle) = 0;
    virtual void Reserved2(const void* /*handle*/) {}
    virtual uint32_t Reserved3(const void* /*handle*/) { return 0; }
    virtual uint32_t GetFeatureCount(const void* handle) = 0;
    // Tags hold the first character in the lowest byte; value 0xFFFFFFFF: on, as the engine decides.
    virtual void GetFeature(const void* handle, uint32_t i, uint32_t* tag, uint32_t* value) = 0;
    virtual float GetJustificationValue(const void* handle) = 0;
    virtual void Reserved4(const void* /*handle*/) {}
    // Whether the engine applies the font's own kerning to the run shaped in this font.
    virtual bool IsFontMatch(const void* handle, QeltoFontHandle font) = 0;
    virtual bool IsCJKFullWidth(const void* handle, uint32_t c) = 0;
    // Kerning between glyph a (of run a) and glyph b (of run b, or the same run when b is null).
    virtual bool GetPairKerning(const void* a, uint32_t glyphA, const void* b, uint32_t glyphB, bool reversed,
                                float* dx, float* dy, QeltoFontHandle fontA, QeltoFontHandle fontB) = 0;
    virtual uint32_t GetDiacPosPolicy(const void* handle) = 0;
    virtual bool Reserved5(const void* /*handle*/) { return true; }
    virtual uint32_t GetDigitSubstitution(const void* handle) = 0;
    virtual bool AreLigaturesEnabled(const void* handle) = 0;
    virtual bool AreKashidasEnabled(const void* handle) = 0;
    // 0 none, 1 small caps, 2 all caps.
    virtual uint32_t GetCapitalization(const void* handle) = 0;
    virtual uint32_t Reserved6(const void* handle) = 0;
    virtual uint32_t GetDiacUserOffsets(const void* /*handle*/, float* x, float* y) {
        if (x != nullptr) *x = 0.0f;
        if (y != nullptr) *y = 0.0f;
        return 0;
    }
    // A QeltoSpecialCharClass; glyph and width are written for the classes that take them.
    virtual uint32_t ClassifySpecialChar(const void* handle, uint32_t c, uint32_t* glyph, float* width) = 0;
    // The text the character at `position` (of the engine's text) is laid out as; answers its
    // code-point count, also when that exceeds the capacity (nothing is written then).
    virtual uint32_t GetReplacementText(const void* handle, uint32_t position, uint32_t* out, int32_t capacity) = 0;
    virtual uint32_t Reserved7(const void* /*handle*/) { return 0; }
    virtual float GetInlineObjectWidth(const void* handle, uint32_t position) = 0;
    // Optical edge amounts of a glyph at the line's end (side 1) and start (side 0), in em.
    virtual float GetSide1EdgeAmount(const void* /*handle*/, uint32_t /*glyph*/) { return 0.0f; }
    virtual float GetSide0EdgeAmount(const void* /*handle*/, uint32_t /*glyph*/) { return 0.0f; }
    virtual void Reserved8(const void* /*handle*/) {}
    virtual void Reserved9(const void* /*handle*/) {}
    virtual uint32_t PassThrough(uint32_t /*a*/, uint32_t /*b*/, uint32_t c) { return c; }
    virtual void Reserved10(const void* /*handle*/) {}
    // Namespace and attribute tags hold the first character in the highest byte ("CORE").
    virtual uint32_t GetClientAttribute(uint32_t /*nameSpace*/, uint32_t /*attribute*/, const void* /*handle*/,
                                        float* /*out*/, uint32_t /*length*/) {
        return 0;
    }
    virtual bool MustShapeApart(uint32_t version, const void* a, const void* b) = 0;
    virtual void GetDesignVector(const void* /*handle*/, QeltoFloatArray* /*values*/) {}
    virtual uint32_t Reserved11(const void* handle) = 0;
    virtual uint32_t Reserved12(const void* handle) = 0;
    virtual uint32_t Reserved13(const void* handle) = 0;
    virtual void Reserved14(const void* handle) = 0;
    // Two rectangles of a glyph and two pairs of values: each pair becomes whether its two values
    // lie within 0.005 of each other.
    virtual bool CompareRects(const void* handle, uint32_t glyph, float l1, float t1, float r1, float b1, float l2,
                              float t2, float r2, float b2, float p1a, float p1b, float p2a, float p2b,
                              uint8_t f1, uint8_t f2) {
        const auto near = [](float u, float v) { return (u > v ? u - v : v - u) <= 0.005f; };
        return CompareRectsResult(handle, glyph, l1, t1, r1, b1, l2, t2, r2, b2, near(p1a, p1b), near(p2a, p2b),
                                  f1, f2);
    }
    virtual bool CompareRectsResult(const void* handle, uint32_t glyph, float l1, float t1, float r1, float b1,
                                    float l2, float t2, float r2, float b2, bool first, bool second, uint8_t f1,
                                    uint8_t f2) = 0;
    virtual void OffsetsQuery1(const void* handle, uint32_t glyph, uint32_t* a, uint32_t* b) {
        OffsetsQuery2(handle, glyph, a, b);
    }
    virtual void OffsetsQuery2(const void* handle, uint32_t glyph, uint32_t* a, uint32_t* b) {
        GetDefaultOffsets(handle, glyph, a, b);
    }
    virtual void GetDefaultOffsets(const void* /*handle*/, uint32_t /*glyph*/, uint32_t* a, uint32_t* b) {
        if (a != nullptr) *a = 0;
        if (b != nullptr) *b = 0;
    }
    virtual uint32_t Reserved15(const void* handle) = 0;
    virtual uint32_t PassThrough2(uint32_t /*a*/, uint32_t /*b*/, uint32_t c) { return c; }
    virtual uint32_t PassThrough3(uint32_t /*a*/, uint32_t /*b*/, uint32_t c) { return c; }
    virtual bool Reserved16(const void* /*handle*/) { return false; }
    virtual bool Reserved17(const void* /*handle*/) { return true; }
    virtual bool Reserved18(const void* /*handle*/) { return true; }
    virtual bool Reserved19(const void* /*handle*/) { return true; }
};
