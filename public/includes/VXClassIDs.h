#pragma once
// Class ids of the host's bosses, defined once. Ids the stand-in host chose for itself lie at
// 0x7E0000 and above (host/README.md lists them).

#include "IVXUnknown.h"

inline constexpr VXClassID kInvalidClass = 0;

inline constexpr VXClassID kSessionBoss = 0x7E0001;              // the process's session
inline constexpr VXClassID kSessionPreferencesBoss = 0x7E0002;   // preferences of the session
inline constexpr VXClassID kDocumentBoss = 0x7E0003;             // root object of a document
inline constexpr VXClassID kDocumentPreferencesBoss = 0x7E0004;  // preferences of one document
inline constexpr VXClassID kUtilsBoss = 0x7E0005;                // the host's utility interfaces
