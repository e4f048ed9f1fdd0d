// Stands in for the complex-script single-line composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQQeltoSinglelineService, kTQQeltoSinglelineServiceImpl)
