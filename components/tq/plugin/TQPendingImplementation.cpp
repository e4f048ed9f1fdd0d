/*
 * Reports a pending class through VX_ASSERT: the constructor uses the name it is given, the two
 * stream functions the name they read back from the object.
 */
#include "plugin/TQPendingImplementation.h"

#include "VXAssert.h"

#include <string>

namespace {

void ReportMissing(const char* className) {
    // A null name, which ClassOf also gives for a null object, reads "implementation: not built
    // yet".
    std::string message = className ? className : "implementation";
    message += ": not built yet";
    VX_ASSERT(false, message.c_str());
}

const char* ClassOf(IVXUnknown* object) {
    return object ? static_cast<TQPendingImplementation*>(object)->GetClassName() : nullptr;
}

}  // namespace

// Only the pointer is kept, so the name must outlive the object; TQ_PENDING_CLASS passes a string
// literal.
TQPendingImplementation::TQPendingImplementation(IVXUnknown* boss, const char* className)
    : CVXUnknown<IVXUnknown>(boss), fClassName(className) {
    ReportMissing(fClassName);
}

void TQPendingImplementation::ReadWrite(IVXUnknown* object, IVXStream*, VXImplementationID) {
    ReportMissing(ClassOf(object));
}

void TQPendingImplementation::SecondStream(IVXUnknown* object, IVXStream*) {
    ReportMissing(ClassOf(object));
}
