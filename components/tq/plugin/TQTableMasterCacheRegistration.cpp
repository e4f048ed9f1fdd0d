// The master cache's factory: the host makes the cache on the session from this record. The
// cache registers with the session's purge service itself, when it is made.
#include "VXImplementationIDs.h"
#include "composer/TQTableMasterCache.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"

FactoryRecord TQTableMasterCache_Registration() {
    return TQFactory<TQTableMasterCache>::Record(kTQTableMasterCacheImpl);
}
