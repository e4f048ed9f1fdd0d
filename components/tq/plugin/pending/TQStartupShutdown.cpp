// Stands in for the start-up and shut-down service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQStartupShutdown, kTQStartupShutdownImpl)
