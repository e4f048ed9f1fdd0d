#pragma once
// The session's service registry: for a service id, the bosses that provide that service, in the
// order the host knows them. Each provider is one boss per session, made on first use.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

class IServiceRegistry : public IVXUnknown {
public:
    virtual std::int32_t GetServiceProviderCount(VXServiceID service) = 0;
    // The class of provider `n` (from 0) of the service; 0 when there is no such provider.
    virtual VXClassID GetNthServiceProviderClassID(VXServiceID service, std::int32_t n) = 0;
    // Interface `iid` of provider `n` of the service, holding one reference; null when there is
    // no such provider or it lacks the interface.
    virtual IVXUnknown* QueryNthServiceProvider(VXServiceID service, std::int32_t n,
                                                VXInterfaceID iid) = 0;

protected:
    ~IServiceRegistry() = default;
};
