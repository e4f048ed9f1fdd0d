// Stands in for the new-story responder service until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQNewStoryRespService, kTQNewStoryRespServiceImpl)
