// Stands in for the new-story responder until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQNewStoryResponder, kTQNewStoryResponderImpl)
