#pragma once
// A service the host starts after its modules loaded and shuts down before it unloads them.

#include "IVXUnknown.h"
#include "VXComposeIDs.h"

class IStartupShutdownService : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;

protected:
    ~IStartupShutdownService() = default;
};
