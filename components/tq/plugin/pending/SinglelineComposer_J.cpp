// Stands in for the Japanese single-line composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(SinglelineComposer_J, kSinglelineComposerJImpl)
