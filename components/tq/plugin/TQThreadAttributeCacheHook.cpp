#include "plugin/TQThreadAttributeCacheHook.h"

void TQAllocThreadAttributeCacheKey() {}

void TQReleaseThreadAttributeCacheKey() {}

void TQClearThreadAttributeCache() {}
