#include "plugin/TQPlugInYV.h"

#include "plugin/TQThreadAttributeCacheHook.h"

bool TQPlugInYV::Shutdown() {
    TQClearThreadAttributeCache();
    return true;
}
