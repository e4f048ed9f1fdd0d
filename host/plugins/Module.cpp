/*
 * Brings a plug-in library up in the current session and takes it down again when the owning
 * object is destroyed. Loading runs in a fixed order: open the library, call its entry function,
 * assign an ID, let the plug-in load and register its factories, then start the services. The ID
 * ties the rest together, since the destructor and the listing both find the module's factories in
 * the object model by it.
 */
#include "plugins/Module.h"

#include "layout/Lifecycle.h"

#include "VXObjectModel.h"

#include <dlfcn.h>

#include <atomic>

namespace host {
namespace {

std::atomic<VXPluginID> gNextPluginID{kHostPlugInID + 1};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<Module> Module::Load(const std::string& path, std::string* error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror forgets its message once read, so it is called a single time and the result
        // kept.
        const char* reason = dlerror();
        SetError(error, reason ? reason : "cannot open " + path);
        return nullptr;
    }
    auto entry = reinterpret_cast<VXGetPlugInProc>(dlsym(handle, kGetPlugInSymbol));
    IPlugIn* plugIn = entry ? entry() : nullptr;
    if (!plugIn) {
        SetError(error, path + ": no plug-in object (" + kGetPlugInSymbol + ")");
        dlclose(handle);
        return nullptr;
    }
    // Taken only after the entry function has answered, so a failed load uses up no ID.
    VXPluginID id = gNextPluginID++;
    plugIn->SetPluginID(id);
    ISession* session = GetExecutionContextSession();
    plugIn->Load(session);
    plugIn->LoadFactories(id, session);
    auto module = std::unique_ptr<Module>(new Module(handle, plugIn, id, path));
    StartServices();
    return module;
}

Module::Module(void* handle, IPlugIn* plugIn, VXPluginID id, std::string path)
    : fHandle(handle), fPlugIn(plugIn), fPluginID(id), fPath(std::move(path)) {}

Module::~Module() {
    ShutdownServices();
    fPlugIn->Shutdown();
    int live = ObjectModel::Instance().UnregisterPlugIn(fPluginID);
    // Objects still alive need the library's code to end; keep it mapped for them.
    if (live == 0) dlclose(fHandle);
}

std::vector<ImplementationRef> Module::Implementations() const {
    std::vector<ImplementationRef> result;
    for (ImplementationRef& entry : ObjectModel::Instance().Implementations()) {
        if (entry->plugin == fPluginID) result.push_back(std::move(entry));
    }
    return result;
}

}  // namespace host
