#pragma once
// The session's purge service: when the host wants memory back it calls every registered purge
// callback with the callback's context.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

// `level` says how hard the host is pressed (the host's choice); `context` is the registered one.
using VXPurgeCallback = void (*)(std::int32_t level, void* context);

class IPurgeService : public IVXUnknown {
public:
    // Adds a callback; callbacks of higher priority are called first.
    virtual void RegisterPurgeCallback(VXPurgeCallback callback, void* context,
                                       std::int32_t priority) = 0;
    // Removes one registration of (callback, context); nothing when there is none.
    virtual void UnregisterPurgeCallback(VXPurgeCallback callback, void* context) = 0;

protected:
    ~IPurgeService() = default;
};
