// Stands in for the Japanese paragraph composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQJComposerService, kTQJComposerServiceImpl)
