#pragma once
// A document's database of persistent objects, each named by a uid.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXAssert.h"
#include "VXInterfaceIDs.h"

inline constexpr VXUID kInvalidUID = 0;

class IDataBase {
public:
    // The uid of the root object (the document).
    virtual VXUID GetRootUID() const = 0;
    // The object `uid` seen through `iid`, holding one reference; null when there is none.
    virtual IVXUnknown* Instantiate(VXUID uid, VXInterfaceID iid) = 0;
    // A new object of `classID` in this database seen through `iid`, holding one reference.
    virtual IVXUnknown* NewObject(VXClassID classID, VXInterfaceID iid) = 0;

protected:
    ~IDataBase() = default;
};

// Every persistent boss answers this interface.
class IPersistent : public IVXUnknown {
public:
    virtual IDataBase* GetDataBase() const = 0;
    virtual VXUID GetUID() const = 0;

protected:
    ~IPersistent() = default;
};

// The database of a persistent object (any of its interfaces); null for a null or transient
// object. The pointer is borrowed.
VX_EXPORT IDataBase* GetDataBase(IVXUnknown* object);
// The reference {database, uid} of a persistent object; the null reference for a null or transient
// object.
VX_EXPORT UIDRef GetUIDRef(IVXUnknown* object);
