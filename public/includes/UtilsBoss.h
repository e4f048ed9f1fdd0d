#pragma once
// The host's utilities: stateless helper interfaces shared by the whole process.

#include "IVXUnknown.h"
#include "VXAssert.h"

class VX_EXPORT UtilsBoss {
public:
    // The utilities interface `iid`, holding one reference; null when the host has none such.
    static IVXUnknown* QueryUtils(VXInterfaceID iid);
};
