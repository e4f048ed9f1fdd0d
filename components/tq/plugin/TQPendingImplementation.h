#pragma once
// Stand-in for an implementation class that is not built yet: the host can register, create and
// destroy it, and creating it reports that the class is missing.

#include "CVXUnknown.h"
#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"

class TQPendingImplementation : public CVXUnknown<IVXUnknown> {
public:
    TQPendingImplementation(IVXUnknown* boss, const char* className);

    const char* GetClassName() const { return fClassName; }

    // Stream functions of a pending class: report that the class is missing.
    static void ReadWrite(IVXUnknown* object, IVXStream* stream, VXImplementationID id);
    static void SecondStream(IVXUnknown* object, IVXStream* stream);

private:
    const char* fClassName;
};

// Declares the pending class `Class` (its object reports "Class: not built yet").
#define TQ_PENDING_CLASS(Class)                                                        \
    namespace {                                                                        \
    class Class final : public TQPendingImplementation {                               \
    public:                                                                            \
        explicit Class(IVXUnknown* boss) : TQPendingImplementation(boss, #Class) {}    \
    };                                                                                 \
    }

// Declares the pending class and its registration record without stream functions.
#define TQ_PENDING_IMPLEMENTATION(Class, id) \
    TQ_PENDING_CLASS(Class)                  \
    FactoryRecord Class##_Registration() { return TQFactory<Class>::Record(id); }
