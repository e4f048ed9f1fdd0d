/*
 * Runs both ZNTE installs before the base class load, whose result Load answers; Shutdown clears
 * the thread-attribute cache.
 */
#include "plugin/TQPlugInYV.h"

#include "plugin/TQThreadAttributeCacheHook.h"
#include "znte/ZNTEPreviewStyles.h"
#include "znte/ZNTEStoryBinding.h"

bool TQPlugInYV::Load(ISession* theSession) {
    ZNTE_InstallStoryBinding();
    ZNTE_InstallPreviewStyles();
    return PlugIn::Load(theSession);
}

bool TQPlugInYV::Shutdown() {
    TQClearThreadAttributeCache();
    return true;
}
