#pragma once
// Object creation and the session of the calling thread.

#include "ISession.h"
#include "IVXUnknown.h"
#include "VXAssert.h"

class IDataBase;

// The host's object model: builds bosses from their class definitions.
class IObjectModel {
public:
    // A new boss of `classID` seen through `iid`, holding one reference; null when the class is
    // unknown or lacks the interface.
    virtual IVXUnknown* CreateInstance(VXClassID classID, VXInterfaceID iid) = 0;

protected:
    ~IObjectModel() = default;
};

VX_EXPORT IObjectModel* GetObjectModelInstance();

// A new object of `classID` seen through `iid`, holding one reference (null on failure).
VX_EXPORT IVXUnknown* CreateObject(VXClassID classID, VXInterfaceID iid, IObjectModel* model);
// A new persistent object of `classID` inside `database`, seen through `iid`, holding one
// reference (null on failure or without a database).
VX_EXPORT IVXUnknown* CreateObject(IDataBase* database, VXClassID classID, VXInterfaceID iid);

// The session of the calling thread, or null when there is none. The pointer is borrowed: the
// caller adds no reference and releases none.
VX_EXPORT ISession* GetExecutionContextSession();
