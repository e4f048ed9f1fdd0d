// Stands in for the conversion of stories of older versions until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQPhase2Conversion, kTQPhase2ConversionImpl)
