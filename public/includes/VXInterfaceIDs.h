#pragma once
// Interface ids of the host's object model, defined once. The ids a plug-in passes to the host are
// fixed by the host's published interfaces; ids the stand-in host chose for itself lie at
// 0x7F0000 and above (host/README.md lists them).

#include "IVXUnknown.h"

// The object model and the session.
inline constexpr VXInterfaceID IID_ISESSION = 258;            // the session itself
inline constexpr VXInterfaceID IID_IFACTORYREGISTRY = 260;    // session: implementation factories
inline constexpr VXInterfaceID IID_IBOSS = 306;               // the boss object itself
inline constexpr VXInterfaceID IID_ISERVICEREGISTRY = 0x120;  // session: service providers
inline constexpr VXInterfaceID IID_IPURGESERVICE = 0x136;     // session: purge callbacks
inline constexpr VXInterfaceID IID_ITQTABLEMASTERCACHE = 0x2007;  // session: cached break tables

// Documents and preferences.
inline constexpr VXInterfaceID IID_IDOCUMENT = 0xE02;            // root object of a document database
inline constexpr VXInterfaceID IID_ICOMPOSEPREFERENCE = 0x3736;  // document compose preference

// The stand-in host's own choices.
inline constexpr VXInterfaceID IID_IPERSISTENT = 0x7F0001;  // database and uid of a persistent boss
