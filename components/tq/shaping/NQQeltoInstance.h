#pragma once
// The module's wrappers of one host shaping engine. The engine is never held bare: with it go
// the UTF-16 to UTF-32 conversion of the text it is handed and the two host-backed mappings that
// read its results (a substitution log or an input/output map, whichever the engine keeps).
//
// NQQeltoInstance is the wrapper the drop-cap shaper drives through its slots; NQQeltoInstanceTE
// is the paragraph's (owned by TQ_Globals, driven by the glyph layout's engine pass), which
// reaches its engine directly. An instance made without an engine owner has no engine: it lays
// nothing out, and every operation declines without calling anything.

#include "NQEncodingMap.h"
#include "NQQeltoEngine.h"
#include "shaping/TEInputOutputMapping.h"

#include <cstdint>

class IVXUnknown;

// The glyph list of the engine's last layout.
struct QeltoGlyphList {
    NQQeltoEngine* engine = nullptr;

    uint32_t Count() const { return engine ? engine->GetGlyphCount() : 0; }
    const NQQeltoGlyph* Glyphs() const { return engine ? engine->GetGlyphs() : nullptr; }
    float PenX(uint32_t i) const { return engine ? engine->GetPenX(i) : 0.0f; }
    float EndPenX() const { return engine ? engine->GetEndPenX() : 0.0f; }
    uint32_t Value() const { return engine ? engine->GetGlyphListValue() : 0; }
};

// The engine with its encoding map and result mappings: what both wrappers hold.
class QeltoEngineHolder {
public:
    // How the engine is set up after it has its owner.
    enum class Setup {
        kFixedMode,         // mode 2 with the option value 27
        kSessionPreference  // mode 0 when the session's shaping switch is on, else as kFixedMode
    };
    static constexpr uint32_t kFixedMode = 2;
    static constexpr uint32_t kFixedModeOption = 27;
    static constexpr uint32_t kEngineDefaultMode = 0;
    static constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

    QeltoEngineHolder(NQQeltoEngineOwner* owner, IVXUnknown* second, Setup setup);
    ~QeltoEngineHolder();
    QeltoEngineHolder(const QeltoEngineHolder&) = delete;
    QeltoEngineHolder& operator=(const QeltoEngineHolder&) = delete;

    // Null when the instance was made without an owner (or the factory made none).
    NQQeltoEngine* Engine() const { return fEngine; }
    NQEncodingMap& EncodingMap() { return fEncodingMap; }
    TESubLog& SubLog() { return fSubLog; }
    TEInputOutputHB& HBMapping() { return fHBMapping; }

    // Converts `length` UTF-16 units and hands the engine all but `before` code points at the
    // start and `after` at the end as text, those as context. Answers 0, or 1 when nothing could
    // be handed over (no engine, or bad counts).
    uint32_t SetText(uint32_t length, const uint16_t* text, uint32_t before, uint32_t after);
    // The mapping of the last layout, now current: the substitution log or the input/output map.
    TEInputOutputMapping* GetMapping();
    // For each of the n UTF-16 units the engine's glyph in the font into the first field of its
    // 3-word record (all bits set when missing); *remaining falls by one per unit. Answers 0.
    uint32_t MapCharsToGlyphs(QeltoFontHandle font, const uint16_t* units, int32_t n, uint32_t* records,
                              uint32_t* remaining);

private:
    NQQeltoEngine* fEngine = nullptr;
    NQEncodingMap fEncodingMap;
    TESubLog fSubLog;
    TEInputOutputHB fHBMapping;
};

class NQQeltoInstance : public QeltoEngineHolder {
public:
    NQQeltoInstance(NQQeltoEngineOwner* owner, IVXUnknown* second);
    virtual ~NQQeltoInstance();

    // Engines of the owner's factory that are live.
    virtual uint32_t QueryEngineState();
    virtual uint32_t SetText(uint32_t length, const uint16_t* text, uint32_t before, uint32_t after);
    virtual void Reset(uint32_t mode);
    virtual void SetClient(QeltoStyleClientControl* client);
    virtual void SetDirection(uint8_t rightToLeft, const uint8_t* levels);
    virtual void AddRun(const void* styleHandle, uint32_t start, uint32_t count);
    virtual void SetLayoutSettings(uint32_t flags, const NQQeltoJustification& record, float width);
    virtual uint32_t Layout(bool line);
    virtual QeltoGlyphList GetGlyphList();
    // One byte per code point of the text; null without an engine.
    virtual uint8_t* GetLevelArray();
    virtual TEInputOutputMapping* GetMapping();
    virtual uint32_t GetLineGrade();
    virtual void Finish(bool line);
    virtual uint32_t GetOutputRunCount();
    virtual const NQQeltoRun* GetOutputRuns();
    virtual float GetEngineValue();
    // The engine's version.
    virtual uint32_t QueryEngineExtra();
    virtual uint32_t MapCharToGlyph(uint16_t unit);
    virtual uint32_t MapCharsToGlyphs(QeltoFontHandle font, const uint16_t* units, int32_t n, uint32_t* records,
                                      uint32_t* remaining);
    virtual void SetTabStop(uint32_t kind, float position, uint16_t character);
    virtual NQEncodingMap* GetEncodingMap();
    virtual void SetMode(uint32_t mode);
    virtual uint32_t UsesSubstitutionLog();
};

class NQQeltoInstanceTE : public QeltoEngineHolder {
public:
    // Set up by the session's shaping switch (text preferences).
    NQQeltoInstanceTE(NQQeltoEngineOwner* owner, IVXUnknown* second);
    virtual ~NQQeltoInstanceTE();

    virtual QeltoGlyphList GetGlyphList();
    virtual uint8_t* GetLevelArray();
};
