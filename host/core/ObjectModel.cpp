/*
 * Holds the process-wide tables from which bosses are built: factories by implementation id,
 * classes by class id, and providers by service id. Static registration objects fill them through
 * Instance() at load time, in any order. CreateBoss then copies a class definition into a new
 * Boss. One mutex guards the tables, and lookups return copies or shared pointers, so their
 * results stay usable after it is released.
 */
#include "core/ObjectModel.h"

#include "VXAssert.h"
#include "core/Boss.h"

#include <cstdio>

namespace host {
namespace {

std::string HexID(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", id);
    return text;
}

}  // namespace

ObjectModel& ObjectModel::Instance() {
    static ObjectModel* model = new ObjectModel;  // never destroyed: bosses may outlive statics
    return *model;
}

bool ObjectModel::RegisterImplementation(VXPluginID plugin, VXImplementationID id,
                                         const VXFactoryProcs& procs) {
    // The refusal text is built under the lock, but the assertion is raised after the block ends,
    // so whatever the assertion runs can use the model.
    std::string refusal;
    {
        std::lock_guard lock(fLock);
        if (!procs.create) {
            refusal = "FactoryRegistry: no create function for implementation " + HexID(id);
        } else if (fByID.count(id)) {
            refusal = "FactoryRegistry: implementation " + HexID(id) + " is registered already";
        } else {
            // The list keeps registration order and the map finds by id; both share this one
            // entry.
            auto entry = std::make_shared<Implementation>();
            entry->plugin = plugin;
            entry->id = id;
            entry->procs = procs;
            fImplementations.push_back(entry);
            fByID.emplace(id, std::move(entry));
            return true;
        }
    }
    VX_ASSERT(false, refusal.c_str());
    return false;
}

int ObjectModel::UnregisterPlugIn(VXPluginID plugin) {
    std::lock_guard lock(fLock);
    int live = 0;
    std::erase_if(fImplementations, [&](const ImplementationRef& entry) {
        if (entry->plugin != plugin) return false;
        // The live count is read before the entry goes. A boss slot that holds an
        // ImplementationRef keeps the entry itself alive after it has left both tables.
        live += entry->live.load();
        fByID.erase(entry->id);
        return true;
    });
    return live;
}

ImplementationRef ObjectModel::FindImplementation(VXImplementationID id) const {
    std::lock_guard lock(fLock);
    auto found = fByID.find(id);
    return found == fByID.end() ? nullptr : found->second;
}

std::vector<ImplementationRef> ObjectModel::Implementations() const {
    std::lock_guard lock(fLock);
    return fImplementations;
}

void ObjectModel::NameImplementation(VXImplementationID id, std::string name) {
    std::lock_guard lock(fLock);
    fNames[id] = std::move(name);
}

std::string ObjectModel::ImplementationName(VXImplementationID id) const {
    std::lock_guard lock(fLock);
    auto found = fNames.find(id);
    return found == fNames.end() ? std::string() : found->second;
}

void ObjectModel::DefineClass(ClassInfo info) {
    std::lock_guard lock(fLock);
    ClassInfo& existing = fClasses[info.id];
    // Own bindings go first, earlier ones after them. If IID_IBAR was added before a definition
    // with IID_IFOO arrives, the class ends up as IID_IFOO, IID_IBAR. Since the first binding of
    // an id is used, the definition wins over an earlier addition.
    info.interfaces.insert(info.interfaces.end(), existing.interfaces.begin(),
                           existing.interfaces.end());
    existing = std::move(info);
}

void ObjectModel::AddInterface(VXClassID classID, InterfaceBinding binding) {
    std::lock_guard lock(fLock);
    // The index operator creates the class when it is unknown, so the id has to be set here as
    // well.
    ClassInfo& info = fClasses[classID];
    info.id = classID;
    info.interfaces.push_back(binding);
}

bool ObjectModel::FindClass(VXClassID classID, ClassInfo* out) const {
    std::lock_guard lock(fLock);
    auto found = fClasses.find(classID);
    if (found == fClasses.end()) return false;
    // The caller gets a copy, so interfaces added later do not reach bosses already made from it.
    if (out) *out = found->second;
    return true;
}

void ObjectModel::AddServiceProvider(VXServiceID service, VXClassID provider) {
    std::lock_guard lock(fLock);
    // Duplicates are kept: a class added twice for one service takes two positions in the list.
    fProviders[service].push_back(provider);
}

std::vector<VXClassID> ObjectModel::ServiceProviders(VXServiceID service) const {
    std::lock_guard lock(fLock);
    auto found = fProviders.find(service);
    return found == fProviders.end() ? std::vector<VXClassID>() : found->second;
}

IVXUnknown* ObjectModel::CreateBoss(VXClassID classID) {
    ClassInfo info;
    if (!FindClass(classID, &info)) return nullptr;
    return new Boss(std::move(info));
}

IVXUnknown* ObjectModel::CreateInstance(VXClassID classID, VXInterfaceID iid) {
    IVXUnknown* boss = CreateBoss(classID);
    if (!boss) return nullptr;
    IVXUnknown* result = boss->QueryInterface(iid);
    // Drops the reference the new boss was born with. The boss then lives by the reference in the
    // result, and ends here when the query gave null.
    boss->Release();
    return result;
}

ClassDefinition::ClassDefinition(VXClassID id, std::string name,
                                 std::vector<InterfaceBinding> interfaces) {
    ObjectModel::Instance().DefineClass({id, std::move(name), std::move(interfaces)});
}

InterfaceAddition::InterfaceAddition(VXClassID classID, VXInterfaceID iid,
                                     VXImplementationID implementation) {
    ObjectModel::Instance().AddInterface(classID, {iid, implementation});
}

ServiceProvision::ServiceProvision(VXServiceID service, VXClassID provider) {
    ObjectModel::Instance().AddServiceProvider(service, provider);
}

}  // namespace host

IObjectModel* GetObjectModelInstance() { return &host::ObjectModel::Instance(); }

IVXUnknown* CreateObject(VXClassID classID, VXInterfaceID iid, IObjectModel* model) {
    return model ? model->CreateInstance(classID, iid) : nullptr;
}
