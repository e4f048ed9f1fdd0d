// Stands in for the master cache of break tables until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQTableMasterCache, kTQTableMasterCacheImpl)
