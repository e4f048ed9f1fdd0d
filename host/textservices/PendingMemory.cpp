// Interim text-services allocator until the host's value types land with theirs.
#include "NQMemoryPending.h"

#include <cstdlib>

void* NQMalloc(std::size_t size) { return std::malloc(size ? size : 1); }
void* NQRealloc(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }
void NQFree(void* block) { std::free(block); }
