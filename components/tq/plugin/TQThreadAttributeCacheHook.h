#pragma once
// The thread-local key of the per-thread attribute-accessor cache of the shaping clients, and the
// hook that empties the calling thread's cache. The cache itself is built with the shaping
// utilities; until then emptying it does nothing.

#include <cstdint>

// At load, after the registrations: allocates the key.
void TQAllocThreadAttributeCacheKey();
// At unload: releases the key (every thread's cache is let go).
void TQReleaseThreadAttributeCacheKey();
// The key (0 while none is allocated).
std::uint32_t TQThreadAttributeCacheKey();
// At plug-in shut-down: lets go of the calling thread's cached accessors.
void TQClearThreadAttributeCache();
