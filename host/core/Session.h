#pragma once
// The session: one per process, shared by all threads. The host starts it before it loads a
// module and ends it after the last document is gone.

#include "IPurgeService.h"
#include "ISession.h"

namespace host {

// Starts the process's session (when there is none) and returns it. The calling thread becomes
// the host's main thread.
ISession* StartSession();
// Ends the process's session: every implementation it made ends with it.
void EndSession();

// Starts the session for a scope (a test, the command-line host).
class SessionScope {
public:
    SessionScope() { StartSession(); }
    ~SessionScope() { EndSession(); }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
};

// Gives the calling thread another execution context for a scope: GetExecutionContextSession
// answers `session` (which may be null) on this thread until the scope ends.
class ScopedExecutionContext {
public:
    explicit ScopedExecutionContext(ISession* session);
    ~ScopedExecutionContext();
    ScopedExecutionContext(const ScopedExecutionContext&) = delete;
    ScopedExecutionContext& operator=(const ScopedExecutionContext&) = delete;

private:
    bool fHadContext;
    ISession* fPrevious;
};

// The preferences boss and the utilities boss of the current session (made on first use); null
// without a session. The pointers are borrowed.
IVXUnknown* SessionPreferences();
IVXUnknown* SessionUtils();

// Calls every purge callback registered with the current session's purge service, the highest
// priority first.
void PurgeMemory(std::int32_t level);

}  // namespace host
