/*
 * Maps each id to a class and at most one counted object. An id is made first and then bound;
 * until then Instantiate answers null for it.
 */
#include "text/Database.h"

#include <utility>

namespace host {

Database::Database(std::string name) : fName(std::move(name)) {
    fEntries[kRootUID] = Entry{1, nullptr};
}

Database::~Database() {
    for (auto& [uid, entry] : fEntries)
        if (entry.object) entry.object->Release();
}

UID Database::NewUID(VXClassID classID) {
    UID uid = fNext++;
    // Class 0 is stored as 1, because GetClass answers 0 for an unknown id and IsValid would then
    // reject this one.
    fEntries[uid] = Entry{classID ? classID : 1, nullptr};
    return uid;
}

VXClassID Database::GetClass(UID uid) const {
    auto it = fEntries.find(uid);
    return it == fEntries.end() ? 0 : it->second.classID;
}

void Database::DeleteUID(UID uid) {
    auto it = fEntries.find(uid);
    if (it == fEntries.end() || uid == kRootUID) return;
    IVXUnknown* object = it->second.object;
    // The entry goes first, so code run by the release no longer finds the id.
    fEntries.erase(it);
    if (object) object->Release();
}

void Database::Bind(UID uid, IVXUnknown* object) {
    auto it = fEntries.find(uid);
    if (it == fEntries.end()) return;
    // Adding before releasing keeps the object alive when it is bound again to the same id.
    if (object) object->AddRef();
    if (it->second.object) it->second.object->Release();
    it->second.object = object;
}

IVXUnknown* Database::Instantiate(UID uid, VXInterfaceID iid) const {
    auto it = fEntries.find(uid);
    if (it == fEntries.end() || !it->second.object) return nullptr;
    return it->second.object->QueryInterface(iid);
}

}  // namespace host
