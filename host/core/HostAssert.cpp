/*
 * Prints each failed assertion to standard error if that is switched on, then appends it to a
 * record shared by all threads, which TakeAssertions empties.
 */
#include "core/HostAssert.h"

#include "VXAssert.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace host {
namespace {

std::mutex gMutex;
std::vector<AssertRecord> gRecords;
std::atomic<bool> gPrinted{true};

}  // namespace

std::vector<AssertRecord> TakeAssertions() {
    std::lock_guard lock(gMutex);
    // Moves the records out and leaves an empty vector in one step under the lock, so an assertion
    // from another thread lands in this batch or the next.
    return std::exchange(gRecords, {});
}

void SetAssertionsPrinted(bool printed) { gPrinted = printed; }

}  // namespace host

void VXAssertFailed(const char* message, const char* file, int line) {
    const char* text = message ? message : "";
    const char* source = file ? file : "";
    if (host::gPrinted) std::fprintf(stderr, "assertion: %s (%s:%d)\n", text, source, line);
    std::lock_guard lock(host::gMutex);
    host::gRecords.push_back({text, source, line});
}
