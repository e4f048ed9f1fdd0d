#pragma once
// Service ids: what a service provider offers the host.

#include "IVXUnknown.h"

inline constexpr VXServiceID kComposerService = 513;          // the module's composer services
inline constexpr VXServiceID kNewStoryResponderService = 515;  // the new-story responder service

// Services the stand-in host chose (host/README.md lists them).
inline constexpr VXServiceID kCloseDocResponderService = 0x7C0001;   // responders to a closed document
inline constexpr VXServiceID kConversionResponderService = 0x7C0002; // responders to a conversion
inline constexpr VXServiceID kStartupShutdownService = 0x7C0003;     // start-up and shut-down services
