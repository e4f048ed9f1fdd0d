// Stands in for the story strand until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_CLASS(TQTableStrand)

FactoryRecord TQTableStrand_Registration() {
    return TQFactory<TQTableStrand>::Record(kTQTableStrandImpl, &TQPendingImplementation::ReadWrite);
}
