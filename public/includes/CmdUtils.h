#pragma once
// Commands: the host's undoable changes of a document. A command is a boss made from its class;
// its data interfaces are set before it is processed.

#include "IVXUnknown.h"
#include "VXAssert.h"
#include "VXComposeIDs.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class ICommand : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMMAND;
    // Does the command's work; answers an error code (0 for none).
    virtual int32_t Do() = 0;

protected:
    ~ICommand() = default;
};

// The object a command works on.
class ICommandItemList : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMMANDITEMLIST;
    virtual void SetItem(IVXUnknown* item) = 0;
    virtual IVXUnknown* GetItem() const = 0;  // borrowed

protected:
    ~ICommandItemList() = default;
};

class IClassIDData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICLASSIDDATA;
    virtual void Set(VXClassID classID) = 0;
    virtual VXClassID Get() const = 0;

protected:
    ~IClassIDData() = default;
};

class IBoolData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBOOLDATA;
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() const = 0;

protected:
    ~IBoolData() = default;
};

namespace CmdUtils {
// A new command of the class (one reference), or null for a class that is no command.
VX_EXPORT ICommand* CreateCommand(VXClassID commandClass);
// Processes the command; answers its error code (0 for none).
VX_EXPORT int32_t ProcessCommand(ICommand* command);
}  // namespace CmdUtils
