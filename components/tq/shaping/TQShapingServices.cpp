// The settings' bidi pass runs through the host text services; the full-width test is the
// Japanese character rule.
#include "shaping/TQShapingServices.h"

#include "NQBidi.h"
#include "composer/TQGlobals.h"
#include "shaping/TQCharUtils.h"

namespace {

bool CharacterClass(uint32_t codePoint, TE::ILanguage*, uint16_t* bidiClass) {
    // Neither bidi class depends on the language, so the language code passed is 0.
    uint16_t value = 0;
    if (NQUDGetCharacterProperty(codePoint, kNQProperty_BidiClass, &value, sizeof value, 0) != kNQ_OK) return false;
    if (bidiClass) *bidiClass = value;
    return true;
}

bool ResolveDirections(uint8_t baseRightToLeft, const int16_t* classes, uint8_t* levels, int16_t* resolverOut,
                       int32_t n, const uint16_t* languages) {
    return NQDSResolveDirections(baseRightToLeft, classes, levels, resolverOut, n, languages,
                                 kNQBidiAlgorithm_Unicode, nullptr, nullptr) == kNQ_OK;
}

}  // namespace

void TQInstallShapingServices() {
    TQ_Globals::Services services = TQ_Globals::GetServices();
    services.characterClass = &CharacterClass;
    services.resolveDirections = &ResolveDirections;
    services.isFullWidth = &TQ_CharUtils::IsFullWidth;
    TQ_Globals::SetServices(services);
}
