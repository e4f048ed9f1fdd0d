#pragma once
// Service ids: what a service provider offers the host.

#include "IVXUnknown.h"

inline constexpr VXServiceID kComposerService = 513;          // the module's composer services
inline constexpr VXServiceID kNewStoryResponderService = 515;  // the new-story responder service
