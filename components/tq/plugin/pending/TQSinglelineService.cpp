// Stands in for the standard single-line composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQSinglelineService, kTQSinglelineServiceImpl)
