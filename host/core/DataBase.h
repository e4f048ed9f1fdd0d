#pragma once
// A document's database: its persistent objects by uid, the root object (the document, uid 1)
// and the document's preferences.

#include "IDataBase.h"

#include <map>
#include <mutex>

namespace host {

class DataBase final : public IDataBase {
public:
    DataBase();
    ~DataBase();
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    VXUID GetRootUID() const override { return kRootUID; }
    IVXUnknown* Instantiate(VXUID uid, VXInterfaceID iid) override;
    IVXUnknown* NewObject(VXClassID classID, VXInterfaceID iid) override;
    // A new object under a given uid (a document being read); null when the uid is taken.
    IVXUnknown* NewObjectAt(VXUID uid, VXClassID classID, VXInterfaceID iid);

    // The document's preference `iid`, holding one reference; null when it has none.
    IVXUnknown* QueryPreferences(VXInterfaceID iid);

    static constexpr VXUID kRootUID = 1;

    // Objects that every document holds in common (the process's font families) have uids from
    // kSharedUIDBase on, which no database gives its own objects; the area that makes them answers
    // for them (one reference, null when it has no such object).
    static constexpr VXUID kSharedUIDBase = 0x40000000;
    using SharedObjectLookup = IVXUnknown* (*)(VXUID uid, VXInterfaceID iid);
    static void SetSharedObjectLookup(SharedObjectLookup lookup);

    // The uid of the document's footnote options, which the root object hands out.
    void SetFootnoteOptionsUID(VXUID uid) { fFootnoteOptions = uid; }
    VXUID GetFootnoteOptionsUID() const { return fFootnoteOptions; }

private:
    std::mutex fLock;
    std::map<VXUID, IVXUnknown*> fObjects;  // each holds one reference
    VXUID fNextUID = kRootUID;
    IVXUnknown* fPreferences = nullptr;
    VXUID fFootnoteOptions = kInvalidUID;
};

}  // namespace host
