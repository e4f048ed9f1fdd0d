#pragma once
// The host's view of the module's composers: the classes of the six composer bosses and of their
// services (providers of service 513), and the catalogue the host builds from the services: each
// composer's name, whether it is the default for the current locale, and how to make it.

#include "IParagraphComposer.h"
#include "IVXUnknown.h"

#include <string>
#include <vector>

namespace host {

inline constexpr VXClassID kTQComposerServiceBoss = 0x7E0111;
inline constexpr VXClassID kTQJComposerServiceBoss = 0x7E0112;
inline constexpr VXClassID kTQQeltoComposerServiceBoss = 0x7E0113;
inline constexpr VXClassID kTQSinglelineServiceBoss = 0x7E0114;
inline constexpr VXClassID kTQJSinglelineServiceBoss = 0x7E0115;
inline constexpr VXClassID kTQQeltoSinglelineServiceBoss = 0x7E0116;
inline constexpr VXClassID kTQComposerBoss = 0x7E0121;
inline constexpr VXClassID kTQJComposerBoss = 0x7E0122;
inline constexpr VXClassID kTQQeltoComposerBoss = 0x7E0123;
inline constexpr VXClassID kTQSinglelineComposerBoss = 0x7E0124;
inline constexpr VXClassID kTQJSinglelineComposerBoss = 0x7E0125;
inline constexpr VXClassID kTQQeltoSinglelineComposerBoss = 0x7E0126;

struct ComposerEntry {
    std::string name;
    bool isDefault = false;
    VXClassID composerClass = 0;
};

// The composers that the session's composer services offer, in the order of the services;
// empty until a module with composers is loaded.
std::vector<ComposerEntry> ListComposers();
// A new composer of the named composer service (one reference, the caller's); null when no
// service has that name.
IParagraphComposer* CreateComposer(const std::string& name);
// The name of the default composer for the current locale; empty when none is.
std::string DefaultComposerName();

}  // namespace host
