// Stands in for the calculated-text utilities until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(CompositionUtils, kCompositionUtilsImpl)
