#pragma once
// A document's database: it hands out the unique ids (UIDs) of the document's persistent objects,
// remembers each id's class and, once an object is bound to it, instantiates it by interface id.

#include "IVXUnknown.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace host {

using UID = std::uint32_t;
inline constexpr UID kInvalidUID = 0;

class Database {
public:
    explicit Database(std::string name = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Name() const { return fName; }

    // The document's root object is made with the database and always has this id.
    static constexpr UID kRootUID = 1;
    UID GetRootUID() const { return kRootUID; }

    // A fresh id of the class; ids are never reused within one database.
    UID NewUID(VXClassID classID);
    // The class the id was made with; 0 for an id this database never made or has deleted.
    VXClassID GetClass(UID uid) const;
    bool IsValid(UID uid) const { return GetClass(uid) != 0; }
    // Forgets the id and releases its bound object.
    void DeleteUID(UID uid);

    // Binds the object that answers for the id (one reference is added and held).
    void Bind(UID uid, IVXUnknown* object);
    // The id's object seen through the interface, with a reference added; null when the id is
    // unknown, has no object bound, or the object lacks the interface.
    IVXUnknown* Instantiate(UID uid, VXInterfaceID iid) const;

private:
    struct Entry {
        VXClassID classID = 0;
        IVXUnknown* object = nullptr;
    };
    std::string fName;
    std::unordered_map<UID, Entry> fEntries;
    UID fNext = kRootUID + 1;
};

}  // namespace host
