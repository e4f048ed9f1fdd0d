#pragma once
// The plug-in object a module hands the host through its exported GetPlugIn.

#include "ISession.h"
#include "IVXUnknown.h"
#include "VXFile.h"

class IPlugIn {
public:
    // Called once after the module is loaded; true when the plug-in can be used.
    virtual bool Load(ISession* session) = 0;
    // Called when the host shuts down: the plug-in lets go of what it holds per thread.
    virtual bool Shutdown() = 0;
    // Whether the host may unload the module while it runs.
    virtual bool CanUnload() = 0;
    // Whether the plug-in works with this version of the host.
    virtual bool IsCompatible() = 0;
    // Called when the host has finished starting up.
    virtual void StartupComplete() = 0;
    // Writes the host-assigned plug-in id to `out` (when given) and returns it.
    virtual VXPluginID GetPluginID(VXPluginID* out) const = 0;
    virtual void SetPluginID(VXPluginID id) = 0;
    // The file the plug-in's resources are read from.
    virtual VXFile GetResourceFile() const = 0;
    // Hands every implementation factory of the module to the session's factory registry.
    virtual void LoadFactories(VXPluginID plugin, ISession* session) = 0;
    virtual ~IPlugIn() = default;
};

// The module's one export.
using VXGetPlugInProc = IPlugIn* (*)();
inline constexpr const char* kGetPlugInSymbol = "GetPlugIn";
