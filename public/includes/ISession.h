#pragma once
// The session: one per process, shared by every thread. It answers QueryInterface for its
// services (the factory registry, the purge service, the module's master cache, ...).

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

class ISession : public IVXUnknown {
protected:
    ~ISession() = default;
};
