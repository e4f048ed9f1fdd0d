#pragma once
// Hooks for the per-thread attribute-accessor cache of the shaping clients. The cache is built
// with the shaping utilities; until then the hooks do nothing.

// At load, after the registrations: allocates the thread-local key of the cache.
void TQAllocThreadAttributeCacheKey();
// At unload: releases that key.
void TQReleaseThreadAttributeCacheKey();
// At plug-in shut-down: lets go of the calling thread's cached accessors.
void TQClearThreadAttributeCache();
