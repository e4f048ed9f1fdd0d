#pragma once
// The stand-in host's object model: the class definitions (which implementation answers which
// interface of a boss) and the registry of implementation factories, one of each per process.
//
// A host area adds what it needs at load time with static registrations:
//   host::ClassDefinition kMine{kMyBoss, "kMyBoss", {{IID_IFOO, kFooImpl}}};   // a new class
//   host::InterfaceAddition kMore{kSessionBoss, IID_IBAR, kBarImpl};          // one more interface
//   host::HostImplementation<Foo> kFoo{kFooImpl, "Foo"};                        // a host implementation
//   host::ServiceProvision kOffers{kMyService, kMyBoss};                        // a service provider

#include "IFactoryRegistry.h"
#include "VXClassIDs.h"
#include "VXObjectModel.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

// The host's own implementations are registered under this plug-in id.
inline constexpr VXPluginID kHostPlugInID = 0;

// One registered implementation factory.
struct Implementation {
    VXPluginID plugin = kHostPlugInID;
    VXImplementationID id = 0;
    VXFactoryProcs procs;
    // Objects made by this factory that are still alive.
    std::atomic<int> live{0};
};
using ImplementationRef = std::shared_ptr<Implementation>;

struct InterfaceBinding {
    VXInterfaceID iid;
    VXImplementationID implementation;
};

struct ClassInfo {
    VXClassID id = kInvalidClass;
    std::string name;
    std::vector<InterfaceBinding> interfaces;
};

class ObjectModel final : public IObjectModel {
public:
    static ObjectModel& Instance();

    // Factories. Refused (false, with an assertion) without a create function or when the id is
    // taken.
    bool RegisterImplementation(VXPluginID plugin, VXImplementationID id,
                                const VXFactoryProcs& procs);
    // Forgets every factory of `plugin`; returns how many of its objects are still alive.
    int UnregisterPlugIn(VXPluginID plugin);
    ImplementationRef FindImplementation(VXImplementationID id) const;
    // Every registered factory, in the order the registry received them.
    std::vector<ImplementationRef> Implementations() const;

    // Display names of implementations (the host's own and the module's).
    void NameImplementation(VXImplementationID id, std::string name);
    std::string ImplementationName(VXImplementationID id) const;

    // Classes. Static registrations run in no fixed order across files, so a definition keeps
    // the interfaces added to the class before it (after its own); adding to an unknown class
    // defines it without a name. The first binding of an interface id is the one used.
    void DefineClass(ClassInfo info);
    void AddInterface(VXClassID classID, InterfaceBinding binding);
    bool FindClass(VXClassID classID, ClassInfo* out) const;

    // Service providers: the classes that provide a service, in the order they were added.
    void AddServiceProvider(VXServiceID service, VXClassID provider);
    std::vector<VXClassID> ServiceProviders(VXServiceID service) const;

    // A new boss of the class, holding one reference; null for an unknown class.
    IVXUnknown* CreateBoss(VXClassID classID);
    IVXUnknown* CreateInstance(VXClassID classID, VXInterfaceID iid) override;

private:
    ObjectModel() = default;

    mutable std::mutex fLock;
    std::vector<ImplementationRef> fImplementations;
    std::unordered_map<VXImplementationID, ImplementationRef> fByID;
    std::unordered_map<VXImplementationID, std::string> fNames;
    std::unordered_map<VXClassID, ClassInfo> fClasses;
    std::unordered_map<VXServiceID, std::vector<VXClassID>> fProviders;
};

// Static registrations for host areas (see the top of this file).
struct ClassDefinition {
    ClassDefinition(VXClassID id, std::string name, std::vector<InterfaceBinding> interfaces);
};
struct InterfaceAddition {
    InterfaceAddition(VXClassID classID, VXInterfaceID iid, VXImplementationID implementation);
};
struct ServiceProvision {
    ServiceProvision(VXServiceID service, VXClassID provider);
};

}  // namespace host
