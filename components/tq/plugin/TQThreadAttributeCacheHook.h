#pragma once
// The thread-local key of the per-thread attribute-accessor cache of the shaping clients, and the
// hook that empties the calling thread's cache (the cache is the shaping utilities', TQYVUtils).

#include <cstdint>

// At load, after the registrations: allocates the key.
void TQAllocThreadAttributeCacheKey();
// At unload: releases the key (every thread's cache is let go).
void TQReleaseThreadAttributeCacheKey();
// The key (0 while none is allocated).
std::uint32_t TQThreadAttributeCacheKey();
// At plug-in shut-down: lets go of the calling thread's cached accessors.
void TQClearThreadAttributeCache();
