/*
 * Runs the process's session and the services bound to its boss: factory registration, purging,
 * and lookup of service providers. StartSession creates the boss and stores its session interface
 * in gSession; EndSession releases it. The free functions reach the session through
 * GetExecutionContextSession, which prefers a context set on the calling thread over gSession.
 * Session-wide bosses and providers are made on demand, kept by the implementation that made them,
 * and released in its destructor.
 */
#include "core/Session.h"

#include "CVXUnknown.h"
#include "IFactoryRegistry.h"
#include "IServiceRegistry.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXImplementationIDs.h"
#include "core/HostImplementation.h"
#include "core/HostThreading.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace host {
namespace {

// The session's own interface also keeps the session-wide bosses: its preferences and the
// host's utilities, each made on first use.
class HostSession final : public CVXUnknown<ISession> {
public:
    using CVXUnknown::CVXUnknown;
    ~HostSession() override {
        if (fUtils) fUtils->Release();
        if (fPreferences) fPreferences->Release();
    }

    IVXUnknown* Preferences() { return Get(fPreferences, kSessionPreferencesBoss); }
    IVXUnknown* Utils() { return Get(fUtils, kUtilsBoss); }

private:
    // Takes the member by reference so one routine fills either pointer. The lock keeps two
    // threads from making the boss twice. The result is borrowed: the session keeps the reference.
    // If creation fails the member stays null, and a later call tries again.
    IVXUnknown* Get(IVXUnknown*& boss, VXClassID classID) {
        std::lock_guard lock(fLock);
        if (!boss) boss = ObjectModel::Instance().CreateBoss(classID);
        return boss;
    }

    std::mutex fLock;
    IVXUnknown* fPreferences = nullptr;
    IVXUnknown* fUtils = nullptr;
};

// The session's registry hands every factory to the process's object model.
class HostFactoryRegistry final : public CVXUnknown<IFactoryRegistry> {
public:
    using CVXUnknown::CVXUnknown;

    bool RegisterImplementation(VXPluginID plugin, VXImplementationID implementation,
                                VXCreateProc create, VXDestroyProc destroy, VXSizeProc size,
                                VXReadWriteProc readWrite, VXStreamProc secondStream,
                                VXReservedProc reserved) override {
        // The result is false when the object model refuses the factory, for a missing create
        // function or an id already taken.
        return ObjectModel::Instance().RegisterImplementation(
            plugin, implementation, {create, destroy, size, readWrite, secondStream, reserved});
    }
};

class HostPurgeService final : public CVXUnknown<IPurgeService> {
public:
    using CVXUnknown::CVXUnknown;

    void RegisterPurgeCallback(VXPurgeCallback callback, void* context,
                               std::int32_t priority) override {
        if (!callback) return;
        std::lock_guard lock(fLock);
        fCallbacks.push_back({callback, context, priority});
    }

    void UnregisterPurgeCallback(VXPurgeCallback callback, void* context) override {
        std::lock_guard lock(fLock);
        // A registration is identified by callback and context together, and one call removes the
        // first match. A pair registered twice needs two calls.
        auto found = std::find_if(fCallbacks.begin(), fCallbacks.end(), [&](const Entry& e) {
            return e.callback == callback && e.context == context;
        });
        if (found != fCallbacks.end()) fCallbacks.erase(found);
    }

    void Purge(std::int32_t level) {
        std::vector<Entry> callbacks;
        {
            std::lock_guard lock(fLock);
            // The pass works on a snapshot: a callback registered during it waits for the next
            // purge, and one unregistered during it is still called.
            callbacks = fCallbacks;
        }
        // Called without the lock, so a callback may register or unregister.
        std::stable_sort(callbacks.begin(), callbacks.end(),
                         [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
        // Equal priorities keep their registration order: entries A(1), B(5), C(5) are called as
        // B, C, A.
        for (const Entry& e : callbacks) e.callback(level, e.context);
    }

private:
    struct Entry {
        VXPurgeCallback callback;
        void* context;
        std::int32_t priority;
    };
    std::mutex fLock;
    std::vector<Entry> fCallbacks;
};

// Provider bosses are made on first use and kept until the session ends.
class HostServiceRegistry final : public CVXUnknown<IServiceRegistry> {
public:
    using CVXUnknown::CVXUnknown;
    ~HostServiceRegistry() override {
        for (auto& [classID, boss] : fProviders) boss->Release();
    }

    std::int32_t GetServiceProviderCount(VXServiceID service) override {
        return static_cast<std::int32_t>(ObjectModel::Instance().ServiceProviders(service).size());
    }

    VXClassID GetNthServiceProviderClassID(VXServiceID service, std::int32_t n) override {
        auto providers = ObjectModel::Instance().ServiceProviders(service);
        // An index outside the list gives class id 0, which QueryNthServiceProvider takes as "no
        // provider". With two providers, n may be 0 or 1.
        if (n < 0 || static_cast<std::size_t>(n) >= providers.size()) return 0;
        return providers[static_cast<std::size_t>(n)];
    }

    IVXUnknown* QueryNthServiceProvider(VXServiceID service, std::int32_t n,
                                        VXInterfaceID iid) override {
        VXClassID classID = GetNthServiceProviderClassID(service, n);
        if (classID == 0) return nullptr;
        IVXUnknown* boss = nullptr;
        {
            std::lock_guard lock(fLock);
            // The cache is keyed by class, not by service and index, so a class that provides two
            // services is represented by one shared boss.
            IVXUnknown*& provider = fProviders[classID];
            if (!provider) provider = ObjectModel::Instance().CreateBoss(classID);
            boss = provider;
            // The index operator above has already inserted a null entry. It must go when no boss
            // could be made, because the destructor releases each entry without a null check.
            if (!boss) fProviders.erase(classID);
        }
        // Queried after the lock is released, so an implementation made by the query can itself
        // ask this registry for a provider.
        return boss ? boss->QueryInterface(iid) : nullptr;
    }

private:
    std::mutex fLock;
    std::map<VXClassID, IVXUnknown*> fProviders;
};

HostImplementation<HostSession> kSessionImpl{kHostSessionImpl, "HostSession"};
HostImplementation<HostFactoryRegistry> kRegistryImpl{kHostFactoryRegistryImpl,
                                                       "HostFactoryRegistry"};
HostImplementation<HostPurgeService> kPurgeImpl{kHostPurgeServiceImpl, "HostPurgeService"};
HostImplementation<HostServiceRegistry> kServiceRegistryImpl{kHostServiceRegistryImpl,
                                                             "HostServiceRegistry"};

ClassDefinition kSessionClass{kSessionBoss,
                              "kSessionBoss",
                              {{IID_ISESSION, kHostSessionImpl},
                               {IID_IFACTORYREGISTRY, kHostFactoryRegistryImpl},
                               {IID_IPURGESERVICE, kHostPurgeServiceImpl},
                               {IID_ISERVICEREGISTRY, kHostServiceRegistryImpl},
                               {IID_ITQTABLEMASTERCACHE, kTQTableMasterCacheImpl}}};

std::mutex gSessionLock;  // serialises starting and ending
std::atomic<ISession*> gSession{nullptr};

// A separate flag is needed because a null tContext is a valid setting: it means "no session on
// this thread", not "use the process's session".
thread_local bool tHasContext = false;
thread_local ISession* tContext = nullptr;

}  // namespace

ISession* StartSession() {
    std::lock_guard lock(gSessionLock);
    // Further calls return the running session without counting, so a single EndSession ends it
    // however often it was started.
    if (!gSession) {
        MarkMainThread();  // the thread that starts the session is the host's main thread
        IVXUnknown* made = ObjectModel::Instance().CreateInstance(kSessionBoss, IID_ISESSION);
        // The one reference from CreateInstance is kept in gSession until EndSession. If creation
        // failed, gSession stays null and the next start tries again.
        gSession = static_cast<ISession*>(made);
    }
    return gSession.load();
}

void EndSession() {
    // Release comes before the pointer is cleared, so GetExecutionContextSession still answers
    // during the teardown. Code that runs in it must not call StartSession or EndSession, since
    // this thread already holds gSessionLock.
    std::lock_guard lock(gSessionLock);
    // Implementations that end with the session still find it (and its other services).
    if (ISession* session = gSession.load()) session->Release();
    gSession = nullptr;
}

// The previous flag and session are saved before they are replaced, so scopes can nest. They must
// end in reverse order and on the thread that began them, as both variables are thread-local. The
// session is not referenced and has to outlive the scope.
ScopedExecutionContext::ScopedExecutionContext(ISession* session)
    : fHadContext(tHasContext), fPrevious(tContext) {
    tHasContext = true;
    tContext = session;
}

ScopedExecutionContext::~ScopedExecutionContext() {
    tHasContext = fHadContext;
    tContext = fPrevious;
}

void PurgeMemory(std::int32_t level) {
    InterfacePtr<IPurgeService> service(GetExecutionContextSession(), IID_IPURGESERVICE);
    // Only the host's own purge service can be driven from here.
    if (auto* purge = dynamic_cast<HostPurgeService*>(service.get())) purge->Purge(level);
}

IVXUnknown* SessionPreferences() {
    // The cast gives null both without a session and for a session of another type, and the caller
    // then gets null.
    auto* session = dynamic_cast<HostSession*>(GetExecutionContextSession());
    return session ? session->Preferences() : nullptr;
}

IVXUnknown* SessionUtils() {
    auto* session = dynamic_cast<HostSession*>(GetExecutionContextSession());
    return session ? session->Utils() : nullptr;
}

}  // namespace host

ISession* GetExecutionContextSession() {
    // A context set on this thread wins even when it is null; gSession is read only without one.
    if (host::tHasContext) return host::tContext;
    return host::gSession.load();
}
