#pragma once
// The host's shaping engine (Qelto): lays out a stretch of text with its style runs, embedding
// levels, line settings and tab stops in one pass, asking its style questions of a client. The
// engine's owner, handed out by the session's font services, holds the factory that makes engines
// and takes them back. Operations are listed in the order of one pass. host/README.md says what
// the stand-in host's engine does with each value.

#include "QeltoStyleClientControl.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class IVXUnknown;
class SubstitutionLog;
class InputOutputHB;
class NQQeltoEngineOwner;

// What reset clears for.
enum NQQeltoResetKind : uint32_t {
    kQeltoReset_DropCap = 0,
    kQeltoReset_Paragraph = 6,
};

// The justification record of the layout settings.
struct NQQeltoJustification {
    float values[11] = {};
    uint8_t flag = 0;
};

// One glyph of the glyph list.
struct NQQeltoGlyph {
    uint32_t glyph = 0;         // all bits set: no glyph
    float x = 0.0f;             // pen x
    float yOffsetA = 0.0f;      // the two vertical offsets
    float yOffsetB = 0.0f;
    float extra[3] = {};        // three further per-glyph values
    uint32_t joiningClass = 0;
};

// Bits of NQQeltoRun::runFlags.
inline constexpr uint8_t kQeltoRunJustified = 0x01;  // the run's glyphs were moved to justify the line

// One output run (40 bytes), in glyph order; the glyph counts of all runs add up to the glyph count.
struct NQQeltoRun {
    uint32_t reserved = 0;
    int32_t glyphCount = 0;
    const void* styleHandle = nullptr;  // the handle given to AddRun, unchanged
    uint8_t runFlags = 0;
    uint8_t reserved2[7] = {};
    float sizeScale = 1.0f;
    uint32_t reserved3[3] = {};
};
static_assert(sizeof(NQQeltoRun) == 40 && offsetof(NQQeltoRun, glyphCount) == 4 &&
              offsetof(NQQeltoRun, styleHandle) == 8 && offsetof(NQQeltoRun, runFlags) == 16 &&
              offsetof(NQQeltoRun, sizeScale) == 24);

class NQQeltoEngine {
public:
    // Construction protocol.
    // The owner (the engine gives itself back to the owner's factory) and the second object (the
    // session's font services, through which the engine reads the clients' font handles).
    virtual void SetOwners(NQQeltoEngineOwner* owner, IVXUnknown* second) = 0;
    virtual NQQeltoEngineOwner* GetOwner() = 0;
    virtual void SetOption(uint32_t mode, uint32_t value) = 0;
    virtual void SetSwitch(uint32_t value) = 0;

    // One pass.
    virtual void Reset(uint32_t kind) = 0;                           // NQQeltoResetKind
    virtual void SetText(const uint32_t* codePoints, uint32_t count) = 0;
    virtual void SetContextBefore(const uint32_t* codePoints, uint32_t count) = 0;
    virtual void SetContextAfter(const uint32_t* codePoints, uint32_t count) = 0;
    virtual uint8_t* GetLevelArray() = 0;                            // one byte per code point
    virtual void SetDirectionAndLevels(uint8_t rightToLeft, const uint8_t* levels) = 0;
    virtual void SetClient(QeltoStyleClientControl* client) = 0;
    virtual void AddRun(const void* styleHandle, uint32_t first, uint32_t count) = 0;
    virtual void SetLayoutSettings(uint32_t flags, const NQQeltoJustification& justification,
                                   float width) = 0;
    virtual void AddTabStop(uint32_t kind, float position, uint16_t alignChar,
                            uint32_t reserved) = 0;
    virtual void SetMode(uint32_t mode) = 0;                          // 0, 1 or 2
    virtual uint32_t Layout(bool line) = 0;                          // code points laid out
    // Nonzero: the results map through a SubstitutionLog; zero: through an InputOutputHB.
    virtual uint32_t UsesSubstitutionLog() = 0;
    virtual void Finish(bool line) = 0;

    // Results of the last layout.
    virtual uint32_t GetGlyphCount() = 0;
    virtual const NQQeltoGlyph* GetGlyphs() = 0;
    virtual float GetPenX(uint32_t glyphIndex) = 0;
    virtual float GetEndPenX() = 0;
    virtual uint32_t GetGlyphListValue() = 0;
    virtual uint32_t GetRunCount() = 0;
    virtual const NQQeltoRun* GetRuns() = 0;
    virtual uint32_t GetLineGrade() = 0;                             // above 4 counts as 4
    virtual const SubstitutionLog* GetSubstitutionLog() = 0;
    // Hands out the cluster map of the last layout; the caller shares it from then on.
    virtual std::shared_ptr<InputOutputHB> GetInputOutputMap() = 0;
    virtual uint32_t GetGlyphForChar(uint32_t codePoint) = 0;       // all bits set when missing
    // The glyph of a character in the font of a handle; all bits set when missing.
    virtual uint32_t GetGlyphForCharInFont(QeltoFontHandle font, uint32_t codePoint) = 0;
    virtual float GetEngineValue() = 0;
    // The engine's version (the version it hands to MustShapeApart).
    virtual uint32_t GetVersion() = 0;

protected:
    ~NQQeltoEngine() = default;
};

class NQQeltoEngineFactory {
public:
    virtual NQQeltoEngine* NewEngine() = 0;
    virtual void GiveBackEngine(NQQeltoEngine* engine) = 0;
    // Engines made and not given back yet.
    virtual uint32_t GetLiveEngineCount() = 0;

protected:
    ~NQQeltoEngineFactory() = default;
};

class NQQeltoEngineOwner {
public:
    virtual NQQeltoEngineFactory* GetEngineFactory() = 0;

protected:
    ~NQQeltoEngineOwner() = default;
};
