#pragma once
// Loading a plug-in module: open the library, take its plug-in object, let it load and hand its
// factories to the session's registry.

#include "IPlugIn.h"
#include "core/ObjectModel.h"

#include <memory>
#include <string>

namespace host {

class Module {
public:
    // Loads the module at `path` into the current session; null (with the reason in `error`)
    // when the library or its GetPlugIn cannot be found.
    static std::unique_ptr<Module> Load(const std::string& path, std::string* error = nullptr);
    // Shuts the plug-in down and forgets its factories. The library stays mapped while objects
    // made by its factories are alive.
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    IPlugIn* GetPlugIn() const { return fPlugIn; }
    VXPluginID GetPluginID() const { return fPluginID; }
    const std::string& GetPath() const { return fPath; }
    // The module's factories, in the order the registry received them.
    std::vector<ImplementationRef> Implementations() const;

private:
    Module(void* handle, IPlugIn* plugIn, VXPluginID id, std::string path);

    void* fHandle;
    IPlugIn* fPlugIn;
    VXPluginID fPluginID;
    std::string fPath;
};

}  // namespace host
