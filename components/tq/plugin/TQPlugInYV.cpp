#include "plugin/TQPlugInYV.h"

#include "plugin/TQThreadAttributeCacheHook.h"
#include "znte/ZNTEStoryBinding.h"

bool TQPlugInYV::Load(ISession* theSession) {
    ZNTE_InstallStoryBinding();
    return PlugIn::Load(theSession);
}

bool TQPlugInYV::Shutdown() {
    TQClearThreadAttributeCache();
    return true;
}
