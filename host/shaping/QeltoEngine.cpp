// The shaping engine's protocol: what each call keeps for the next layout, the results it hands
// out, and the owner whose factory makes and takes back engines.

#include "shaping/QeltoEngine.h"

#include "VXAssert.h"
#include "fonts/FontLibrary.h"
#include "fonts/HostFonts.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace host::shaping {
namespace {

// Stores what a caller sets for one stretch of text and hands out what the last layout produced.
// Setters fill the text, contexts, levels, runs and settings; Layout reads them and replaces the
// glyphs, output runs, pen end and map. SetText sizes the level array, so levels are given after
// it. Reset empties the inputs and results but keeps the owners, option values and switch. Engines
// come from a factory whose locked set of live pointers decides what may be given back.
class EngineFactory final : public NQQeltoEngineFactory {
public:
    NQQeltoEngine* NewEngine() override {
        auto* engine = new QeltoEngine();
        std::lock_guard lock(fMutex);
        fLive.insert(engine);
        return engine;
    }
    void GiveBackEngine(NQQeltoEngine* engine) override {
        if (engine == nullptr) return;
        {
            std::lock_guard lock(fMutex);
            // Erasing is both the lookup and the claim, under one lock: of two calls with the same
            // pointer only one reaches the delete, and an unknown pointer is compared but not
            // dereferenced.
            if (fLive.erase(engine) == 0) {
                VX_ASSERT(false, "NQQeltoEngineFactory::GiveBackEngine: not an engine of this factory");
                return;
            }
        }
        delete static_cast<QeltoEngine*>(engine);
    }
    uint32_t GetLiveEngineCount() override {
        std::lock_guard lock(fMutex);
        return static_cast<uint32_t>(fLive.size());
    }

private:
    std::mutex fMutex;
    std::unordered_set<NQQeltoEngine*> fLive;
};

class EngineOwner final : public NQQeltoEngineOwner {
public:
    NQQeltoEngineFactory* GetEngineFactory() override { return &fFactory; }

private:
    EngineFactory fFactory;
};

}  // namespace

NQQeltoEngineOwner* QeltoEngineOwner() {
    // Made at the first call and never deleted, so engines can still be given back while other
    // statics are being destroyed.
    static EngineOwner* owner = new EngineOwner();
    return owner;
}

IVXUnknown* QeltoSecondObject() { return fonts::FontServices()->GetQeltoSecondObject(); }

QeltoEngine::QeltoEngine() : fMap(InputOutputHB::createMapping()) {}
QeltoEngine::~QeltoEngine() = default;

void QeltoEngine::SetOwners(NQQeltoEngineOwner* owner, IVXUnknown* second) {
    fOwner = owner;
    fSecond = second;
}

void QeltoEngine::SetOption(uint32_t mode, uint32_t value) {
    fConstructionMode = mode;
    fOptionValue = value;
}

void QeltoEngine::Reset(uint32_t) {
    fText.clear();
    fBefore.clear();
    fAfter.clear();
    fLevels.clear();
    fRightToLeft = 0;
    fClient = nullptr;
    fRuns.clear();
    // Bits 13 and 14 are clear in this value, so a line is not justified until SetLayoutSettings
    // asks for it.
    fFlags = 0x8000;
    fJustification = NQQeltoJustification{};
    fWidth = 0.0;
    fTabs.clear();
    fMode = 0;
    ClearResults();
}

void QeltoEngine::ClearResults() {
    fGlyphs.clear();
    fOutRuns.clear();
    fEndPenX = 0.0f;
    fGrade = 0;
    fEngineValue = 1.0f;
    // A map handed out stays with its holder; the next layout fills a new one.
    fMap = InputOutputHB::createMapping();
}

void QeltoEngine::SetText(const uint32_t* codePoints, uint32_t count) {
    if (codePoints == nullptr) count = 0;
    fText.assign(codePoints, codePoints + count);
    // 0xFF makes the layout use the paragraph level; levels set for an earlier text are lost here.
    fLevels.assign(count, 0xFF);
}

void QeltoEngine::SetContextBefore(const uint32_t* codePoints, uint32_t count) {
    if (codePoints == nullptr) count = 0;
    fBefore.assign(codePoints, codePoints + count);
}

void QeltoEngine::SetContextAfter(const uint32_t* codePoints, uint32_t count) {
    if (codePoints == nullptr) count = 0;
    fAfter.assign(codePoints, codePoints + count);
}

uint8_t* QeltoEngine::GetLevelArray() { return fLevels.empty() ? nullptr : fLevels.data(); }

void QeltoEngine::SetDirectionAndLevels(uint8_t rightToLeft, const uint8_t* levels) {
    fRightToLeft = rightToLeft != 0 ? 1 : 0;
    // The array must hold one level per character of the last SetText. Null keeps the present
    // levels, including those written through GetLevelArray.
    if (levels != nullptr) std::copy(levels, levels + fLevels.size(), fLevels.begin());
}

void QeltoEngine::AddRun(const void* styleHandle, uint32_t first, uint32_t count) {
    fRuns.push_back({styleHandle, first, count});
}

void QeltoEngine::SetLayoutSettings(uint32_t flags, const NQQeltoJustification& justification, float width) {
    fFlags = flags;
    fJustification = justification;
    // A width that is not a number or negative sets nothing: it reads as no width at all.
    fWidth = (width > 0.0f) ? width : 0.0;
}

void QeltoEngine::AddTabStop(uint32_t kind, float position, uint16_t alignChar, uint32_t) {
    if (!(position == position)) return;  // NaN
    // Stops stay in call order and the layout takes the first one past the pen, so they must be
    // added by rising position.
    fTabs.push_back({kind <= 3 ? kind : 0, position, alignChar});
}

void QeltoEngine::Finish(bool) {}

float QeltoEngine::GetPenX(uint32_t glyphIndex) {
    if (glyphIndex < fGlyphs.size()) return fGlyphs[glyphIndex].x;
    // An index at or past the glyph count gives the right end of the last glyph's advance.
    return fEndPenX;
}

uint32_t QeltoEngine::GetGlyphForCharInFont(QeltoFontHandle font, uint32_t codePoint) {
    const auto face = fonts::FontLibrary::Instance().FromHandle(font);
    const uint32_t glyph = face ? face->GlyphForChar(static_cast<char32_t>(codePoint)) : 0;
    // Glyph 0 is the font's missing glyph, so it is reported as no glyph.
    return glyph != 0 ? glyph : kQeltoNoGlyph;
}

uint32_t QeltoEngine::GetGlyphForChar(uint32_t codePoint) {
    if (fClient == nullptr || fRuns.empty()) return kQeltoNoGlyph;
    float x = 0.0f, y = 0.0f;
    return GetGlyphForCharInFont(fClient->GetFontAndSizes(fRuns.front().handle, &x, &y), codePoint);
}

}  // namespace host::shaping
