#pragma once
// Interface ids of the host's object model. Ids the module passes are fixed; the others are the
// stand-in host's own choice, made once here.

#include "IVXUnknown.h"

inline constexpr VXInterfaceID IID_IBOSS = 306;               // the boss object itself
inline constexpr VXInterfaceID IID_IFACTORYREGISTRY = 260;    // session: implementation factories
inline constexpr VXInterfaceID IID_ITQTABLEMASTERCACHE = 0x2007;  // session: cached break tables
