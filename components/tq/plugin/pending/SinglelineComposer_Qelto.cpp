// Stands in for the complex-script single-line composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(SinglelineComposer_Qelto, kSinglelineComposerQeltoImpl)
