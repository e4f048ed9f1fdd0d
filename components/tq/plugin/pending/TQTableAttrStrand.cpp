// Stands in for the attribute strand until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_CLASS(TQTableAttrStrand)

FactoryRecord TQTableAttrStrand_Registration() {
    return TQFactory<TQTableAttrStrand>::Record(kTQTableAttrStrandImpl, nullptr, &TQPendingImplementation::SecondStream);
}
