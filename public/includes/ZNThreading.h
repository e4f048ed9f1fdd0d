#pragma once
// The host's threading helpers: the main-thread test and thread-local smart pointers.
//
// Main thread: the thread that initialised the host's session. Until a session is initialised
// it is the thread that loaded the host library (the process's main thread in practice).
//
// Thread-local smart pointers: a plug-in allocates a key once (at load) and then keeps, for each
// thread, one shared pointer under that key. The host holds the thread's reference: it lets the
// pointer go when the thread ends, when the key is released (for every thread at once), or when
// another pointer is set. Keys are never handed out twice, so a stale key finds nothing.

#include "VXAssert.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace ZNThreading {

// Whether the calling thread is the host's main thread.
VX_EXPORT bool IsMainThreadDomain();

// A new key (never 0).
VX_EXPORT uint32_t PublicThreadLocalSmartPointerAllocKey();
// Releases the key: every thread's pointer under it is let go now, on the calling thread.
// Releasing an unknown key does nothing.
VX_EXPORT void PublicThreadLocalSmartPointerRealeaseKey(uint32_t key);
// The calling thread's pointer under the key; empty when it has none or the key is not allocated.
VX_EXPORT boost::shared_ptr<void> PublicThreadLocalSmartPointerGet(uint32_t key);
// Keeps `pointer` as the calling thread's pointer under the key (an empty one lets the old go).
// Returns false, with an assertion, when the key is not allocated.
VX_EXPORT bool PublicThreadLocalSmartPointerSet(uint32_t key, const boost::shared_ptr<void>& pointer);

}  // namespace ZNThreading
