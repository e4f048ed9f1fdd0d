#include "ZNThreading.h"

#include "core/HostThreading.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};  // the loading thread

using Slots = std::unordered_map<uint32_t, boost::shared_ptr<void>>;

// One thread's pointers. Its own thread reads and writes them; a key release empties them from
// another thread, hence the lock (uncontended in practice).
struct ThreadSlots {
    std::mutex mutex;
    Slots values;
};

// Live keys and every thread's slots. Never destroyed, so threads that end during process exit
// still find it.
struct Registry {
    std::mutex mutex;
    uint32_t nextKey = 1;
    std::unordered_set<uint32_t> keys;
    std::vector<ThreadSlots*> threads;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// Registers the thread's slots on first use; lets every pointer go when the thread ends.
struct ThreadHolder {
    ThreadSlots slots;
    ThreadHolder() {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        r.threads.push_back(&slots);
    }
    ~ThreadHolder() {
        Registry& r = TheRegistry();
        {
            std::lock_guard lock(r.mutex);
            r.threads.erase(std::remove(r.threads.begin(), r.threads.end(), &slots), r.threads.end());
        }
        Slots values;
        {
            std::lock_guard lock(slots.mutex);
            values.swap(slots.values);
        }
        // The pointers' deleters run here, outside every lock.
    }
};

ThreadSlots& MySlots() {
    thread_local ThreadHolder holder;
    return holder.slots;
}

}  // namespace

namespace host {

void MarkMainThread() { gMainThread = std::this_thread::get_id(); }

}  // namespace host

namespace ZNThreading {

bool IsMainThreadDomain() { return gMainThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

uint32_t PublicThreadLocalSmartPointerAllocKey() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    uint32_t key = r.nextKey++;
    r.keys.insert(key);
    return key;
}

void PublicThreadLocalSmartPointerRealeaseKey(uint32_t key) {
    std::vector<boost::shared_ptr<void>> released;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        if (r.keys.erase(key) == 0) return;
        for (ThreadSlots* t : r.threads) {
            std::lock_guard slotLock(t->mutex);
            auto it = t->values.find(key);
            if (it == t->values.end()) continue;
            released.push_back(std::move(it->second));
            t->values.erase(it);
        }
    }
    // The pointers' deleters run when `released` goes, outside every lock.
}

boost::shared_ptr<void> PublicThreadLocalSmartPointerGet(uint32_t key) {
    ThreadSlots& slots = MySlots();
    std::lock_guard lock(slots.mutex);
    auto it = slots.values.find(key);
    return it == slots.values.end() ? boost::shared_ptr<void>() : it->second;
}

bool PublicThreadLocalSmartPointerSet(uint32_t key, const boost::shared_ptr<void>& pointer) {
    ThreadSlots& slots = MySlots();
    boost::shared_ptr<void> old;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        if (!VX_ASSERT(r.keys.count(key) != 0, "ZNThreading: thread-local key is not allocated")) return false;
        std::lock_guard slotLock(slots.mutex);
        auto& value = slots.values[key];
        old = std::exchange(value, pointer);
        if (!pointer) slots.values.erase(key);
    }
    return true;  // the old pointer is let go here, outside every lock
}

}  // namespace ZNThreading
