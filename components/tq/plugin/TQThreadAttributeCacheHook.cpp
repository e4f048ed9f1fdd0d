/*
 * Keeps one thread-local key in gKey, where 0 means none: allocating again keeps the existing key,
 * and releasing sets 0 so that a later allocation can succeed.
 */
#include "plugin/TQThreadAttributeCacheHook.h"

#include "ZNThreading.h"
#include "utils/TQYVUtils.h"

namespace {

constinit std::uint32_t gKey = 0;

}  // namespace

void TQAllocThreadAttributeCacheKey() {
    if (gKey == 0) gKey = ZNThreading::PublicThreadLocalSmartPointerAllocKey();
}

void TQReleaseThreadAttributeCacheKey() {
    if (gKey != 0) ZNThreading::PublicThreadLocalSmartPointerRealeaseKey(gKey);
    gKey = 0;
}

std::uint32_t TQThreadAttributeCacheKey() { return gKey; }

void TQClearThreadAttributeCache() { TQYVUtils::ClearThreadAttributeCache(); }
