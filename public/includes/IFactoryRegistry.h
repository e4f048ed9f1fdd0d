#pragma once
// The session's registry of implementation factories. A plug-in hands it one factory per
// implementation it offers; the host then builds bosses from those implementations.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

// The host's stream of persistent data (declared where persistence is built).
class IVXStream;

// Makes a new implementation object bound to `boss`, seen as its IVXUnknown.
using VXCreateProc = IVXUnknown* (*)(IVXUnknown* boss);
// Ends an object made by the create function; does nothing for null.
using VXDestroyProc = void (*)(IVXUnknown* object);
// The size in bytes of the implementation object.
using VXSizeProc = std::uint32_t (*)();
// Reads or writes the object's persistent data.
using VXReadWriteProc = void (*)(IVXUnknown* object, IVXStream* stream, VXImplementationID id);
// A second stream operation on the object's persistent data.
using VXStreamProc = void (*)(IVXUnknown* object, IVXStream* stream);
// Reserved; no plug-in supplies it.
using VXReservedProc = void (*)();

// The functions of one implementation's factory.
struct VXFactoryProcs {
    VXCreateProc create = nullptr;
    VXDestroyProc destroy = nullptr;
    VXSizeProc size = nullptr;
    VXReadWriteProc readWrite = nullptr;  // null when the object has no persistent data
    VXStreamProc secondStream = nullptr;  // null when the object has no second stream operation
    VXReservedProc reserved = nullptr;
};

class IFactoryRegistry : public IVXUnknown {
public:
    // Registers the factory of one implementation of plug-in `plugin`. Returns false when the
    // registry refuses it (no create function, or the implementation id is taken).
    virtual bool RegisterImplementation(VXPluginID plugin, VXImplementationID implementation,
                                        VXCreateProc create, VXDestroyProc destroy, VXSizeProc size,
                                        VXReadWriteProc readWrite, VXStreamProc secondStream,
                                        VXReservedProc reserved) = 0;

protected:
    ~IFactoryRegistry() = default;
};
