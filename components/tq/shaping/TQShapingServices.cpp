// The settings' bidi pass runs through the host text services; the complex-script composer's
// shaping instance over the engine owner of the session's font services; the full-width test is
// the Japanese character rule.
#include "shaping/TQShapingServices.h"

#include "IFontServices.h"
#include "ISession.h"
#include "NQBidi.h"
#include "VXObjectModel.h"
#include "composer/TQGlobals.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQCharUtils.h"

namespace {

bool CharacterClass(uint32_t codePoint, TE::ILanguage* language, uint16_t* bidiClass) {
    // The host's code of the chunk's language (neither bidi class of the stand-in depends on it).
    auto languageCode = TQ_Globals::GetServices().languageCode;
    const uint16_t code = languageCode && language ? languageCode(language) : 0;
    uint16_t value = 0;
    if (NQUDGetCharacterProperty(codePoint, kNQProperty_BidiClass, &value, sizeof value, code) != kNQ_OK) return false;
    if (bidiClass) *bidiClass = value;
    return true;
}

bool ResolveDirections(uint8_t baseRightToLeft, const int16_t* classes, uint8_t* levels, int16_t* resolverOut,
                       int32_t n, const uint16_t* languages) {
    return NQDSResolveDirections(baseRightToLeft, classes, levels, resolverOut, n, languages,
                                 kNQBidiAlgorithm_Unicode, nullptr, nullptr) == kNQ_OK;
}

// The paragraph's instance; none when the session offers no engine owner (the complex-script
// pass then lays nothing out and says so).
std::shared_ptr<NQQeltoInstanceTE> MakeShapingInstance() {
    NQQeltoEngineOwner* owner = nullptr;
    IVXUnknown* second = nullptr;
    if (!TQGetQeltoEngineOwner(&owner, &second)) return nullptr;
    auto instance = std::make_shared<NQQeltoInstanceTE>(owner, second);
    if (!instance->Engine()) return nullptr;
    return instance;
}

uint32_t MappingKind(const NQQeltoInstanceTE& instance) {
    NQQeltoEngine* engine = instance.Engine();
    return engine ? engine->UsesSubstitutionLog() : 0;
}

void SetEngineMode(NQQeltoInstanceTE& instance, uint32_t mode) {
    if (NQQeltoEngine* engine = instance.Engine()) engine->SetMode(mode);
}

}  // namespace

bool TQGetQeltoEngineOwner(NQQeltoEngineOwner** owner, IVXUnknown** second) {
    *owner = nullptr;
    *second = nullptr;
    ISession* session = GetExecutionContextSession();
    auto* fonts = session ? static_cast<IFontServices*>(session->QueryInterface(IID_IFONTSERVICES)) : nullptr;
    if (!fonts) return false;
    *owner = fonts->GetQeltoEngineOwner();
    *second = fonts->GetQeltoSecondObject();
    fonts->Release();
    if (!*owner) *second = nullptr;
    return *owner != nullptr;
}

void TQInstallShapingServices() {
    TQ_Globals::Services services = TQ_Globals::GetServices();
    services.characterClass = &CharacterClass;
    services.resolveDirections = &ResolveDirections;
    services.makeShapingInstance = &MakeShapingInstance;
    services.mappingKind = &MappingKind;
    services.setEngineMode = &SetEngineMode;
    services.isFullWidth = &TQ_CharUtils::IsFullWidth;
    TQ_Globals::SetServices(services);
}
