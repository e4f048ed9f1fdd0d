#pragma once
// Base of the service providers a plug-in offers: an implementation inside the provider's boss
// that keeps whether the host registered it. A provider adds its name, service id, default test
// and interface count.

#include "CVXUnknown.h"
#include "IQ8ServiceProvider.h"

class CServiceProvider : public CVXUnknown<IQ8ServiceProvider> {
public:
    explicit CServiceProvider(IVXUnknown* boss) : CVXUnknown<IQ8ServiceProvider>(boss) {}

    bool16 Register() override {
        fRegistered = true;
        return 1;
    }
    void Unregister() override { fRegistered = false; }
    bool16 IsRegistered() const override { return fRegistered ? 1 : 0; }

private:
    bool fRegistered = false;
};
