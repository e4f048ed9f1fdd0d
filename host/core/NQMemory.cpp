/*
 * Passes memory requests to the C allocator, raising size zero to one byte because realloc with
 * size zero may free the block.
 */
#include "NQMemory.h"

#include <cstdlib>

void* NQMalloc(size_t size) { return std::malloc(size ? size : 1); }

void* NQRealloc(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

void NQFree(void* block) { std::free(block); }
