/*
 * Copies the current service table, points two entries at TQYVUtils and writes the whole table
 * back.
 */
#include "utils/TQScriptAttributeServices.h"

#include "composer/TQGlobals.h"
#include "utils/TQYVUtils.h"

void TQInstallScriptAttributeServices() {
    TQ_Globals::Services services = TQ_Globals::GetServices();
    services.languageCode = &TQYVUtils::GetLanguageCode;
    services.clientAttribute = &TQYVUtils::GetClientAttribute;
    TQ_Globals::SetServices(services);
}
