/*
 * Keeps a document's objects in a map from uid to boss and hands out their interfaces. NewObjectAt
 * makes a boss from its class definition, gives it a database and uid, stores it and then queries
 * the wanted interface; Instantiate finds it again by uid. The map owns one reference to each
 * boss, while callers get the reference their query returned. fLock guards the map, the uid
 * counter and the creation of the preferences boss, and is released before an interface is
 * queried.
 */
#include "core/DataBase.h"

#include "CVXUnknown.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"

#include <algorithm>
#include <atomic>

namespace host {
namespace {

// Holds no state of its own: both answers are read from the boss, where SetPersistence put them. A
// boss that is not a host Boss gives a null database and kInvalidUID.
class HostPersistent final : public CVXUnknown<IPersistent> {
public:
    using CVXUnknown::CVXUnknown;

    IDataBase* GetDataBase() const override {
        const Boss* boss = dynamic_cast<const Boss*>(GetBoss());
        return boss ? boss->GetDataBase() : nullptr;
    }
    VXUID GetUID() const override {
        const Boss* boss = dynamic_cast<const Boss*>(GetBoss());
        return boss ? boss->GetUID() : kInvalidUID;
    }
};

class HostDocument final : public CVXUnknown<IDocument> {
public:
    using CVXUnknown::CVXUnknown;

    UIDRef GetFootnoteOptions() const override {
        const Boss* boss = dynamic_cast<const Boss*>(GetBoss());
        // The footnote uid is kept by the concrete DataBase, hence the second cast. Until that uid
        // is set the answer is an empty UIDRef.
        auto* database = boss ? dynamic_cast<DataBase*>(boss->GetDataBase()) : nullptr;
        if (!database || database->GetFootnoteOptionsUID() == kInvalidUID) return UIDRef();
        return UIDRef(database, database->GetFootnoteOptionsUID());
    }
    // The root object keeps the family list itself.
    UIDRef GetFontFamilyList() const override {
        const Boss* boss = dynamic_cast<const Boss*>(GetBoss());
        return boss ? UIDRef(boss->GetDataBase(), boss->GetUID()) : UIDRef();
    }
};

// One lookup serves all databases of the process, so it is an atomic and not covered by a
// database's fLock.
std::atomic<DataBase::SharedObjectLookup>& SharedLookup() {
    static std::atomic<DataBase::SharedObjectLookup> lookup{nullptr};
    return lookup;
}

HostImplementation<HostPersistent> kPersistentImpl{kHostPersistentImpl, "HostPersistent"};
HostImplementation<HostDocument> kDocumentImpl{kHostDocumentImpl, "HostDocument"};

ClassDefinition kDocumentClass{kDocumentBoss, "kDocumentBoss",
                               {{IID_IDOCUMENT, kHostDocumentImpl},
                                {IID_IPERSISTENT, kHostPersistentImpl}}};

}  // namespace

DataBase::DataBase() {
    // The first uid given out is the start value of fNextUID, kRootUID (1), so the document has to
    // be the first object made here.
    InterfacePtr<IVXUnknown> root(NewObject(kDocumentBoss, IID_IBOSS));
}

DataBase::~DataBase() {
    if (fPreferences) fPreferences->Release();
    // The newest objects end first; the root (the document) last.
    while (!fObjects.empty()) {
        auto last = std::prev(fObjects.end());
        IVXUnknown* object = last->second;
        // The entry leaves the map before its object is released, so code that runs while the
        // object ends cannot find it by uid.
        fObjects.erase(last);
        object->Release();
    }
}

void DataBase::SetSharedObjectLookup(SharedObjectLookup lookup) { SharedLookup().store(lookup); }

IVXUnknown* DataBase::Instantiate(VXUID uid, VXInterfaceID iid) {
    // Uid 0x40000000 and above goes to the shared lookup; 0x3FFFFFFF is still searched for in this
    // database.
    if (uid >= kSharedUIDBase) {
        const SharedObjectLookup lookup = SharedLookup().load();
        return lookup ? lookup(uid, iid) : nullptr;
    }
    IVXUnknown* boss = nullptr;
    {
        std::lock_guard lock(fLock);
        auto found = fObjects.find(uid);
        if (found == fObjects.end()) return nullptr;
        boss = found->second;
        // The extra reference is taken under the lock, so the boss stays alive for the query even
        // if the map's reference is dropped meanwhile.
        boss->AddRef();
    }
    // Queried without fLock: making an implementation can call back into this database, and
    // std::mutex cannot be locked twice by one thread.
    IVXUnknown* result = boss->QueryInterface(iid);
    boss->Release();
    return result;
}

IVXUnknown* DataBase::NewObject(VXClassID classID, VXInterfaceID iid) { return NewObjectAt(kInvalidUID, classID, iid); }

IVXUnknown* DataBase::NewObjectAt(VXUID wanted, VXClassID classID, VXInterfaceID iid) {
    ClassInfo info;
    if (!ObjectModel::Instance().FindClass(classID, &info)) return nullptr;
    {
        std::lock_guard lock(fLock);
        if (wanted != kInvalidUID && (wanted >= kSharedUIDBase || fObjects.count(wanted))) return nullptr;
    }
    // Every persistent object answers for its database and uid.
    bool persistent = std::any_of(info.interfaces.begin(), info.interfaces.end(),
                                  [](const InterfaceBinding& b) { return b.iid == IID_IPERSISTENT; });
    // Added to the local copy of the class, so the registered definition stays as it is.
    if (!persistent) info.interfaces.push_back({IID_IPERSISTENT, kHostPersistentImpl});
    Boss* boss = new Boss(std::move(info));
    {
        std::lock_guard lock(fLock);
        // A boss has its uid before any of its implementations is made.
        const VXUID uid = wanted != kInvalidUID ? wanted : fNextUID++;
        // Keeps the counter above each uid in use. With fNextUID at 4, a wanted uid of 10 moves it
        // to 11, while a wanted uid of 2 leaves it at 4.
        if (uid >= fNextUID) fNextUID = uid + 1;
        boss->SetPersistence(this, uid);
        fObjects.emplace(uid, boss);  // the database keeps the first reference
    }
    // A null result does not undo the creation: the object stays in the map under its uid.
    return boss->QueryInterface(iid);
}

IVXUnknown* DataBase::QueryPreferences(VXInterfaceID iid) {
    IVXUnknown* preferences = nullptr;
    {
        std::lock_guard lock(fLock);
        // When the class is unknown the pointer stays null, and the next call tries again.
        if (!fPreferences) fPreferences = ObjectModel::Instance().CreateBoss(kDocumentPreferencesBoss);
        preferences = fPreferences;
    }
    return preferences ? preferences->QueryInterface(iid) : nullptr;
}

}  // namespace host

IDataBase* GetDataBase(IVXUnknown* object) {
    InterfacePtr<IPersistent> persistent(object, IID_IPERSISTENT);
    return persistent ? persistent->GetDataBase() : nullptr;
}

UIDRef GetUIDRef(IVXUnknown* object) {
    InterfacePtr<IPersistent> persistent(object, IID_IPERSISTENT);
    return persistent ? UIDRef(persistent->GetDataBase(), persistent->GetUID()) : UIDRef();
}

IVXUnknown* CreateObject(IDataBase* database, VXClassID classID, VXInterfaceID iid) {
    return database ? database->NewObject(classID, iid) : nullptr;
}
