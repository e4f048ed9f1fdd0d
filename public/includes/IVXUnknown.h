#pragma once
// The host's interface base. Every host object, and every object a plug-in offers the host, is
// reached through interfaces named by 32-bit ids and counted by references.

#include <cstdint>

using VXInterfaceID = std::uint32_t;
using VXClassID = std::uint32_t;
using VXImplementationID = std::uint32_t;
using VXServiceID = std::uint32_t;
using VXPluginID = std::uint32_t;

class IVXUnknown {
public:
    // Returns the interface with one reference added, or null when the object has none such.
    virtual IVXUnknown* QueryInterface(VXInterfaceID iid) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IVXUnknown() = default;
};
