// Stands in for the complex-script paragraph composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQQeltoComposerService, kTQQeltoComposerServiceImpl)
