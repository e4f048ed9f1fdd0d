#pragma once
// The host's reference to a persistent object: its database and its uid in that database.
// References order by the database pointer, then the uid, both unsigned.

#include <cstdint>
#include <functional>

class IDataBase;
using VXUID = std::uint32_t;

class UIDRef {
public:
    constexpr UIDRef() = default;
    constexpr UIDRef(IDataBase* db, VXUID uid) : fDataBase(db), fUID(uid) {}

    constexpr IDataBase* GetDataBase() const { return fDataBase; }
    constexpr VXUID GetUID() const { return fUID; }
    constexpr bool IsNull() const { return fDataBase == nullptr && fUID == 0; }

    friend constexpr bool operator==(const UIDRef&, const UIDRef&) = default;
    friend bool operator<(const UIDRef& a, const UIDRef& b) {
        if (a.fDataBase != b.fDataBase) return std::less<const IDataBase*>()(a.fDataBase, b.fDataBase);
        return a.fUID < b.fUID;
    }

private:
    IDataBase* fDataBase = nullptr;
    VXUID fUID = 0;
};
