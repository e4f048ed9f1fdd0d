// Stands in for the close-document responder until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQCloseDocResponder, kTQCloseDocResponderImpl)
