#pragma once
// A recording shaping engine with its owner, for tests of the module's engine pass, instances and
// clients. It records every call of a pass and answers from a script: by default one glyph per
// code point of the text (x = 10 per glyph, joining class 0) and one output run per run added,
// in the order added.

#include "NQQeltoEngine.h"
#include "NQInputOutputHB.h"
#include "NQSubstitutionLog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tqfake {

struct QeltoTabStop {
    uint32_t kind = 0;
    float position = 0.0f;
    uint16_t character = 0;
    bool operator==(const QeltoTabStop&) const = default;
};

struct QeltoAddedRun {
    const void* handle = nullptr;
    uint32_t start = 0;
    uint32_t count = 0;
};

class QeltoEngineOwner;

class RecordingQeltoEngine final : public NQQeltoEngine {
public:
    // --- what was called, in the order of the calls ---------------------------------------------
    NQQeltoEngineOwner* owner = nullptr;
    IVXUnknown* second = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> options;  // SetOption (mode, value)
    std::vector<uint32_t> switches;
    std::vector<uint32_t> resets;
    std::vector<uint32_t> text, before, after;
    std::vector<std::vector<uint32_t>> textHistory;   // every text set, also across resets
    std::vector<std::vector<uint8_t>> levelHistory;   // the levels of every pass
    std::vector<std::vector<QeltoAddedRun>> runHistory;  // the runs of every layout
    std::vector<uint8_t> levelArray;  // sized by SetText
    uint8_t rightToLeft = 0;
    bool levelsGiven = false;
    std::vector<uint8_t> levels;  // the levels given, or the level array when none were
    QeltoStyleClientControl* client = nullptr;
    std::vector<QeltoAddedRun> runs;
    uint32_t flags = 0;
    NQQeltoJustification justification;
    float width = 0.0f;
    std::vector<QeltoTabStop> stops;
    std::vector<uint32_t> modes;
    int layouts = 0;
    std::vector<bool> layoutLines;
    int finishes = 0;

    // --- the script -----------------------------------------------------------------------------
    int emptyLayouts = 0;      // the first layouts that give no glyph
    uint32_t usesLog = 0;
    uint32_t grade = 0;
    float engineValue = 1.0f;
    float advance = 10.0f;
    std::vector<uint8_t> runFlags;      // per output run (0 beyond the list)
    std::vector<float> sizeScales;      // per output run (1.0 beyond the list)
    std::vector<uint32_t> joining;      // per glyph (0 beyond the list)
    std::vector<uint32_t> glyphIds;     // per glyph (the code point beyond the list)
    float yOffsetA = 0.0f, yOffsetB = 0.0f;
    bool noRuns = false;                // the layout gives glyphs but no run

    void SetOwners(NQQeltoEngineOwner* o, IVXUnknown* s) override {
        owner = o;
        second = s;
    }
    NQQeltoEngineOwner* GetOwner() override { return owner; }
    void SetOption(uint32_t mode, uint32_t value) override { options.emplace_back(mode, value); }
    void SetSwitch(uint32_t value) override { switches.push_back(value); }
    void Reset(uint32_t kind) override {
        resets.push_back(kind);
        text.clear();
        before.clear();
        after.clear();
        runs.clear();
        stops.clear();
        levels.clear();
        fGlyphs.clear();
        fRuns.clear();
    }
    void SetText(const uint32_t* p, uint32_t n) override {
        text.assign(p, p + n);
        textHistory.push_back(text);
        levelArray.assign(n, 0xEE);
    }
    void SetContextBefore(const uint32_t* p, uint32_t n) override { before.assign(p, p + n); }
    void SetContextAfter(const uint32_t* p, uint32_t n) override { after.assign(p, p + n); }
    uint8_t* GetLevelArray() override { return levelArray.data(); }
    void SetDirectionAndLevels(uint8_t rtl, const uint8_t* l) override {
        rightToLeft = rtl;
        levelsGiven = l != nullptr;
        levels = l ? std::vector<uint8_t>(l, l + text.size()) : levelArray;
        levelHistory.push_back(levels);
    }
    void SetClient(QeltoStyleClientControl* c) override { client = c; }
    void AddRun(const void* handle, uint32_t start, uint32_t count) override { runs.push_back({handle, start, count}); }
    void SetLayoutSettings(uint32_t f, const NQQeltoJustification& j, float w) override {
        flags = f;
        justification = j;
        width = w;
    }
    void AddTabStop(uint32_t kind, float position, uint16_t character, uint32_t) override {
        stops.push_back({kind, position, character});
    }
    void SetMode(uint32_t mode) override { modes.push_back(mode); }
    uint32_t Layout(bool line) override {
        ++layouts;
        layoutLines.push_back(line);
        runHistory.push_back(runs);
        fGlyphs.clear();
        fRuns.clear();
        if (layouts <= emptyLayouts) return 0;
        for (size_t i = 0; i < text.size(); ++i) {
            NQQeltoGlyph g;
            g.glyph = i < glyphIds.size() ? glyphIds[i] : text[i];
            g.x = advance * static_cast<float>(i);
            g.yOffsetA = yOffsetA;
            g.yOffsetB = yOffsetB;
            g.extra[0] = 1.0f + static_cast<float>(i);
            g.extra[2] = 0.5f;
            g.joiningClass = i < joining.size() ? joining[i] : 0;
            fGlyphs.push_back(g);
        }
        for (size_t r = 0; r < runs.size() && !noRuns; ++r) {
            NQQeltoRun run;
            run.glyphCount = static_cast<int32_t>(runs[r].count);
            run.styleHandle = runs[r].handle;
            run.runFlags = r < runFlags.size() ? runFlags[r] : 0;
            run.sizeScale = r < sizeScales.size() ? sizeScales[r] : 1.0f;
            fRuns.push_back(run);
        }
        return static_cast<uint32_t>(text.size());
    }
    uint32_t UsesSubstitutionLog() override { return usesLog; }
    void Finish(bool) override { ++finishes; }
    uint32_t GetGlyphCount() override { return static_cast<uint32_t>(fGlyphs.size()); }
    const NQQeltoGlyph* GetGlyphs() override { return fGlyphs.data(); }
    float GetPenX(uint32_t i) override { return i < fGlyphs.size() ? fGlyphs[i].x : GetEndPenX(); }
    float GetEndPenX() override { return advance * static_cast<float>(fGlyphs.size()); }
    uint32_t GetGlyphListValue() override { return 7; }
    uint32_t GetRunCount() override { return static_cast<uint32_t>(fRuns.size()); }
    const NQQeltoRun* GetRuns() override { return fRuns.data(); }
    uint32_t GetLineGrade() override { return grade; }
    const SubstitutionLog* GetSubstitutionLog() override { return &fLog; }
    std::shared_ptr<InputOutputHB> GetInputOutputMap() override { return fMap; }
    uint32_t GetGlyphForChar(uint32_t c) override { return c; }
    uint32_t GetGlyphForCharInFont(QeltoFontHandle, uint32_t c) override { return c == 0xFFFF ? 0xFFFFFFFF : c + 1; }
    float GetEngineValue() override { return engineValue; }
    uint32_t GetVersion() override { return 0x606; }

private:
    std::vector<NQQeltoGlyph> fGlyphs;
    std::vector<NQQeltoRun> fRuns;
    SubstitutionLog fLog;
    std::shared_ptr<InputOutputHB> fMap = InputOutputHB::createMapping();
};

// An owner whose factory makes recording engines and counts what it made and got back.
class QeltoEngineOwner final : public NQQeltoEngineOwner, public NQQeltoEngineFactory {
public:
    NQQeltoEngineFactory* GetEngineFactory() override { return this; }
    NQQeltoEngine* NewEngine() override {
        ++made;
        engines.push_back(std::make_unique<RecordingQeltoEngine>());
        last = engines.back().get();
        return last;
    }
    void GiveBackEngine(NQQeltoEngine* engine) override {
        for (auto& e : engines) {
            if (e.get() == engine) ++givenBack;
        }
    }
    uint32_t GetLiveEngineCount() override { return static_cast<uint32_t>(made - givenBack); }

    int made = 0;
    int givenBack = 0;
    RecordingQeltoEngine* last = nullptr;
    std::vector<std::unique_ptr<RecordingQeltoEngine>> engines;  // kept for reading after give-back
};

}  // namespace tqfake
