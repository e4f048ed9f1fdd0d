// Stands in for the Japanese single-line composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQJSinglelineService, kTQJSinglelineServiceImpl)
