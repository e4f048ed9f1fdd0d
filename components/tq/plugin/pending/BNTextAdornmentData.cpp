// Stands in for the text adornment data until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(BNTextAdornmentData, kBNTextAdornmentDataImpl)
