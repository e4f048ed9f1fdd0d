// Stands in for the standard single-line composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(SinglelineComposer, kSinglelineComposerImpl)
