#pragma once
// Interim declaration of the text-services allocator until the host's value types land with
// their own header; replaced then.

#include "VXAssert.h"

#include <cstddef>

VX_EXPORT void* NQMalloc(std::size_t size);
VX_EXPORT void* NQRealloc(void* block, std::size_t size);
VX_EXPORT void NQFree(void* block);
