// The shaping-engine wrappers: the engine's set-up protocol, its return to the owner's factory,
// and the operations that do more than forward.
#include "shaping/NQQeltoInstance.h"

#include "IQeltoServices.h"
#include "VXAssert.h"
#include "VXPreferences.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t kEngineSwitchOn = 1;

// Whether the session's text preferences switch the engine to its own default mode.
bool SessionShapingSwitch() {
    // The query hands over a reference, which is released below once the switch is read. Missing
    // preferences count as switched off, which leads to the fixed mode.
    auto* preferences = static_cast<ITextShapingPreferences*>(QuerySessionPreferences(IID_ITEXTSHAPINGPREFERENCES));
    if (!preferences) return false;
    const bool on = preferences->GetShapingSwitch() != 0;
    preferences->Release();
    return on;
}

}  // namespace

// A null owner, factory or engine leaves fEngine null, and the other methods test for that.
// Otherwise the owners are set first, then the mode option, then the switch. The destructor
// depends on SetOwners, because it finds the factory through the engine's owner.
QeltoEngineHolder::QeltoEngineHolder(NQQeltoEngineOwner* owner, IVXUnknown* second, Setup setup) {
    NQQeltoEngineFactory* factory = owner ? owner->GetEngineFactory() : nullptr;
    fEngine = factory ? factory->NewEngine() : nullptr;
    if (!fEngine) return;
    fEngine->SetOwners(owner, second);
    // The session preferences are read only for kSessionPreference; the drop-cap wrapper's fixed
    // mode does not depend on them.
    if (setup == Setup::kSessionPreference && SessionShapingSwitch()) {
        fEngine->SetOption(kEngineDefaultMode, 0);
    } else {
        fEngine->SetOption(kFixedMode, kFixedModeOption);
    }
    fEngine->SetSwitch(kEngineSwitchOn);
}

QeltoEngineHolder::~QeltoEngineHolder() {
    if (!fEngine) return;
    // The engine names the owner it came from: it goes back to that owner's factory.
    NQQeltoEngineOwner* owner = fEngine->GetOwner();
    // The holder keeps no owner pointer of its own, so the owner and its factory must still exist
    // when the holder is destroyed.
    NQQeltoEngineFactory* factory = owner ? owner->GetEngineFactory() : nullptr;
    if (VX_ASSERT(factory != nullptr, "NQQeltoInstance: the engine names no owner to give it back to")) {
        factory->GiveBackEngine(fEngine);
    }
    fEngine = nullptr;
}

uint32_t QeltoEngineHolder::SetText(uint32_t length, const uint16_t* text, uint32_t before, uint32_t after) {
    if (!fEngine) return 1;
    // The length is checked before the cast to int32_t, where a larger value would not fit. A
    // failed conversion also returns 1, before the engine is given anything.
    if (length > static_cast<uint32_t>(INT32_MAX) || fEncodingMap.SetUTF16(text, static_cast<int32_t>(length)) != 0) {
        return 1;
    }
    const uint32_t* p = fEncodingMap.PeekUTF32();
    // From here on counts are code points, not UTF-16 units: a surrogate pair is two units but one
    // code point. That is why the contexts are cut against m and not against length.
    const uint32_t m = static_cast<uint32_t>(fEncodingMap.FixedSize());
    // Contexts that reach past the text are cut to it: the text itself is never negative.
    before = std::min(before, m);
    // The leading context has priority: with m = 10, before = 4 and after = 8, after becomes 6 and
    // the text is empty.
    after = std::min(after, m - before);
    // The three parts lie one after another in the same array. With m = 10, before = 2 and after =
    // 3, the text is elements 2 to 6 and the trailing context starts at 7.
    fEngine->SetText(p + before, m - before - after);
    fEngine->SetContextBefore(p, before);
    fEngine->SetContextAfter(p + m - after, after);
    return 0;
}

TEInputOutputMapping* QeltoEngineHolder::GetMapping() {
    if (!fEngine) return nullptr;
    return AssignMappingFromEngine(fSubLog, fHBMapping, fEngine);
}

uint32_t QeltoEngineHolder::MapCharsToGlyphs(QeltoFontHandle font, const uint16_t* units, int32_t n, uint32_t* records,
                                             uint32_t* remaining) {
    constexpr int32_t kRecordWords = 3;  // a glyph record: {glyph, x, y}
    // Null units or records skip the loop, and the answer is still 0. Each unit is looked up
    // alone, so the halves of a surrogate pair are two separate lookups.
    for (int32_t i = 0; units && records && i < n; ++i) {
        // Only the glyph word is written: unit 2 goes to records[6], while words 7 and 8 keep
        // their x and y.
        records[i * kRecordWords] = fEngine ? fEngine->GetGlyphForCharInFont(font, units[i]) : kNoGlyph;
        // The counter stops at 0 and does not limit the loop, so records needs room for all n
        // units.
        if (remaining && *remaining > 0) --*remaining;
    }
    return 0;
}

// ----- NQQeltoInstance: the slots of the drop-cap shaper's wrapper -----------------------------

NQQeltoInstance::NQQeltoInstance(NQQeltoEngineOwner* owner, IVXUnknown* second)
    : QeltoEngineHolder(owner, second, Setup::kFixedMode) {}

NQQeltoInstance::~NQQeltoInstance() = default;

// The count belongs to the factory, not to this engine, and is reached through the engine's owner.
// A missing link in that chain gives 0.
uint32_t NQQeltoInstance::QueryEngineState() {
    NQQeltoEngineOwner* owner = Engine() ? Engine()->GetOwner() : nullptr;
    NQQeltoEngineFactory* factory = owner ? owner->GetEngineFactory() : nullptr;
    return factory ? factory->GetLiveEngineCount() : 0;
}

uint32_t NQQeltoInstance::SetText(uint32_t length, const uint16_t* text, uint32_t before, uint32_t after) {
    // The class qualification matters: an unqualified call would reach this override again and
    // recurse without end. The same holds for GetMapping and MapCharsToGlyphs below.
    return QeltoEngineHolder::SetText(length, text, before, after);
}

void NQQeltoInstance::Reset(uint32_t mode) {
    if (Engine()) Engine()->Reset(mode);
}

void NQQeltoInstance::SetClient(QeltoStyleClientControl* client) {
    if (Engine()) Engine()->SetClient(client);
}

void NQQeltoInstance::SetDirection(uint8_t rightToLeft, const uint8_t* levels) {
    if (Engine()) Engine()->SetDirectionAndLevels(rightToLeft, levels);
}

void NQQeltoInstance::AddRun(const void* styleHandle, uint32_t start, uint32_t count) {
    if (Engine()) Engine()->AddRun(styleHandle, start, count);
}

void NQQeltoInstance::SetLayoutSettings(uint32_t flags, const NQQeltoJustification& record, float width) {
    if (Engine()) Engine()->SetLayoutSettings(flags, record, width);
}

uint32_t NQQeltoInstance::Layout(bool line) { return Engine() ? Engine()->Layout(line) : 0; }

// The list holds just the engine pointer and asks the engine at each call. It therefore shows the
// engine's current state, not a snapshot, and must not be used after this wrapper is gone.
QeltoGlyphList NQQeltoInstance::GetGlyphList() { return QeltoGlyphList{Engine()}; }

uint8_t* NQQeltoInstance::GetLevelArray() { return Engine() ? Engine()->GetLevelArray() : nullptr; }

TEInputOutputMapping* NQQeltoInstance::GetMapping() { return QeltoEngineHolder::GetMapping(); }

uint32_t NQQeltoInstance::GetLineGrade() { return Engine() ? Engine()->GetLineGrade() : 0; }

void NQQeltoInstance::Finish(bool line) {
    if (Engine()) Engine()->Finish(line);
}

uint32_t NQQeltoInstance::GetOutputRunCount() { return Engine() ? Engine()->GetRunCount() : 0; }

const NQQeltoRun* NQQeltoInstance::GetOutputRuns() { return Engine() ? Engine()->GetRuns() : nullptr; }

float NQQeltoInstance::GetEngineValue() { return Engine() ? Engine()->GetEngineValue() : 0.0f; }

uint32_t NQQeltoInstance::QueryEngineExtra() { return Engine() ? Engine()->GetVersion() : 0; }

// Takes a single 16-bit unit, so a character above U+FFFF cannot be looked up here. Without an
// engine the answer is kNoGlyph, not 0, which is a valid glyph index.
uint32_t NQQeltoInstance::MapCharToGlyph(uint16_t unit) { return Engine() ? Engine()->GetGlyphForChar(unit) : kNoGlyph; }

uint32_t NQQeltoInstance::MapCharsToGlyphs(QeltoFontHandle font, const uint16_t* units, int32_t n, uint32_t* records,
                                           uint32_t* remaining) {
    return QeltoEngineHolder::MapCharsToGlyphs(font, units, n, records, remaining);
}

void NQQeltoInstance::SetTabStop(uint32_t kind, float position, uint16_t character) {
    // The engine's fourth argument is fixed at 0; callers have no way to set it.
    if (Engine()) Engine()->AddTabStop(kind, position, character, 0);
}

// Points at the holder's own member, so it is not null even without an engine and stays valid only
// as long as the wrapper.
NQEncodingMap* NQQeltoInstance::GetEncodingMap() { return &EncodingMap(); }

void NQQeltoInstance::SetMode(uint32_t mode) {
    if (Engine()) Engine()->SetMode(mode);
}

uint32_t NQQeltoInstance::UsesSubstitutionLog() { return Engine() ? Engine()->UsesSubstitutionLog() : 0; }

// ----- NQQeltoInstanceTE: the paragraph's wrapper ----------------------------------------------

NQQeltoInstanceTE::NQQeltoInstanceTE(NQQeltoEngineOwner* owner, IVXUnknown* second)
    : QeltoEngineHolder(owner, second, Setup::kSessionPreference) {}

NQQeltoInstanceTE::~NQQeltoInstanceTE() = default;

// As in NQQeltoInstance, this is a live view of the engine; without one, its counts are 0 and its
// glyph pointer is null.
QeltoGlyphList NQQeltoInstanceTE::GetGlyphList() { return QeltoGlyphList{Engine()}; }

uint8_t* NQQeltoInstanceTE::GetLevelArray() { return Engine() ? Engine()->GetLevelArray() : nullptr; }
