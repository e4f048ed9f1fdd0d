// Stands in for the standard paragraph composer's service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQComposerService, kTQComposerServiceImpl)
