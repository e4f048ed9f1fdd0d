#pragma once
// The allocator of the host's text services. Buffers handed to or filled by the text services
// are allocated, grown and freed through these, never through another allocator.
//
// NQMalloc (0) gives a valid, unique pointer; NQRealloc (null, n) is NQMalloc (n); a failed
// allocation gives null and, for NQRealloc, leaves the old block as it was. NQFree (null) does
// nothing.

#include "VXAssert.h"

#include <cstddef>

VX_EXPORT void* NQMalloc(size_t size);
VX_EXPORT void* NQRealloc(void* block, size_t size);
VX_EXPORT void NQFree(void* block);
