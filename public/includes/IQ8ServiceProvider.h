#pragma once
// A service provider: an object that the host finds by service id and asks what it offers. The
// composer services name one composer each and say whether it is the default for the host's
// locale.

#include "IVXUnknown.h"
#include "VXComposeIDs.h"
#include "VXServiceIDs.h"
#include "VXString.h"

#include <cstdint>

class IQ8ServiceProvider : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IQ8SERVICEPROVIDER;

    virtual void GetName(VXString* name) = 0;
    virtual VXServiceID GetServiceID() = 0;
    // Whether this service is the default of its kind for the host's current locale.
    virtual bool16 IsDefaultServiceProvider() = 0;
    // Registration of the service with the host's service registry: whether the provider took
    // the registration (false: the host keeps the provider only as its class's provider).
    virtual bool16 Register() = 0;
    virtual void Unregister() = 0;
    virtual bool16 IsRegistered() const = 0;
    // The number of service ids the provider offers beyond its own (a composer service: 2, the
    // composer and its kind).
    virtual int32_t GetInterfaceCount() const = 0;
    virtual ~IQ8ServiceProvider() = default;
};
