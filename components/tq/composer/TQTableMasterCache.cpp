/*
 * Keeps finished break tables per story in two ordered maps and lets a text edit slide the later
 * ones by one running offset instead of rewriting their keys. Replaced, removed and edited tables
 * go through Retire, which parks them in fRetired while the lock count is above 0; the Unlock that
 * brings it to 0 frees them. The maps and fRetired are touched under fMutex, while the count is
 * atomic and changes without it. A reader therefore calls Lock first, then Find, and Unlock once
 * it is done with the pointer.
 */
#include "composer/TQTableMasterCache.h"

#include "IPurgeService.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "composer/TQTable.h"

#include <algorithm>
#include <limits>

namespace {
// Registration with the session's purge service; false when there is no session or service.
bool RegisterPurgeCallback(TQTableMasterCache* cache);
void UnregisterPurgeCallback(TQTableMasterCache* cache);
}  // namespace

TQTableMasterCache::TQTableMasterCache(IVXUnknown* boss) : CVXUnknown<ITQTableMasterCache>(boss) {
    fPurgeRegistered = RegisterPurgeCallback(this);
}

TQTableMasterCache::~TQTableMasterCache() {
    // Unregistering comes first so that the purge service no longer holds this object as its
    // context while the maps go.
    if (fPurgeRegistered) UnregisterPurgeCallback(this);
    std::lock_guard<std::mutex> guard(fMutex);
    fTables.clear();
    fRetired.clear();
}

// The caller holds fMutex, and std::mutex is not recursive, so destroying a table here must not
// lead back into the cache.
void TQTableMasterCache::Retire(std::unique_ptr<TQTable> table) {
    if (!table) return;
    if (fLockCount.load() > 0) {
        fRetired.push_back(std::move(table));
    }
    // Otherwise it goes with the unique_ptr.
}

void TQTableMasterCache::RetireStory(StoryTables& tables) {
    for (RangeMap* map : {&tables.before, &tables.after}) {
        // The moved-from slots stay in the map as nulls until the clear below.
        for (auto& [range, table] : *map) Retire(std::move(table));
        map->clear();
    }
}

std::unique_ptr<TQTable>* TQTableMasterCache::StoryTables::Find(const RangeKey& range) {
    auto b = before.find(range);
    if (b != before.end()) return &b->second;
    // Keys in after are stored less the shift: with a shift of 5, the present range (30, 40) is
    // looked up as (25, 35).
    auto a = after.find(RangeKey(range.first - shift, range.second - shift));
    return a == after.end() ? nullptr : &a->second;
}

std::unique_ptr<TQTable>& TQTableMasterCache::StoryTables::Slot(const RangeKey& range) {
    if (std::unique_ptr<TQTable>* found = Find(range)) return *found;
    // A new range goes where it keeps every table of before ahead of every table of after.
    if (!after.empty() && range.first >= after.begin()->first.first + shift)
        return after[RangeKey(range.first - shift, range.second - shift)];
    // With a first after key of 20 and a shift of 5, a range starting at 25 or later goes to after
    // and one starting at 24 lands here. The new slot is null until the caller fills it.
    return before[range];
}

// Tables cross over one at a time from the facing ends of the maps, which keeps both in order.
// Extracting the node changes its key without touching the table, so pointers handed out earlier
// stay valid.
void TQTableMasterCache::StoryTables::SplitAt(int64_t position) {
    while (!after.empty() && after.begin()->first.first + shift <= position) {
        auto node = after.extract(after.begin());
        node.key() = RangeKey(node.key().first + shift, node.key().second + shift);
        before.insert(std::move(node));
    }
    while (!before.empty() && std::prev(before.end())->first.first > position) {
        auto node = before.extract(std::prev(before.end()));
        node.key() = RangeKey(node.key().first - shift, node.key().second - shift);
        after.insert(std::move(node));
    }
}

// The pointer is still owned by the cache, so the lock count must already be raised when this is
// called; otherwise a purge or an edit could delete the table before it is read.
TQTable* TQTableMasterCache::Find(const UIDRef& story, const RangeData& range) {
    std::lock_guard<std::mutex> guard(fMutex);
    auto s = fTables.find(story);
    if (s == fTables.end()) return nullptr;
    std::unique_ptr<TQTable>* slot = s->second.Find(RangeKey(range.Start(), range.End()));
    return slot ? slot->get() : nullptr;
}

void TQTableMasterCache::Store(const UIDRef& story, const RangeData& range, TQTable* table) {
    std::lock_guard<std::mutex> guard(fMutex);
    std::unique_ptr<TQTable>& slot = fTables[story].Slot(RangeKey(range.Start(), range.End()));
    // Storing the table that already sits in the slot has to stop here, or two unique_ptrs would
    // own it.
    if (slot.get() == table) return;
    std::unique_ptr<TQTable> old = std::exchange(slot, std::unique_ptr<TQTable>(table));
    Retire(std::move(old));
}

void TQTableMasterCache::Remove(const UIDRef& story) {
    std::lock_guard<std::mutex> guard(fMutex);
    auto s = fTables.find(story);
    if (s == fTables.end()) return;
    // Retiring before the erase matters: erasing alone would destroy tables that a locked compose
    // may still be reading.
    RetireStory(s->second);
    fTables.erase(s);
}

void TQTableMasterCache::RemoveDatabase(IDataBase* database) {
    std::lock_guard<std::mutex> guard(fMutex);
    for (auto s = fTables.begin(); s != fTables.end();) {
        if (s->first.GetDataBase() == database) {
            RetireStory(s->second);
            s = fTables.erase(s);
        } else {
            ++s;
        }
    }
}

void TQTableMasterCache::EditText(const UIDRef& strand, uint32_t kind, int32_t position, int32_t length) {
    if (kind > 2 || length < 0) return;
    const int64_t p = position;
    const int64_t end = p + length;
    // Whether the paragraph [s, e) is touched. A deletion that ends where a paragraph starts took
    // the end mark before it, so it joins that paragraph to the one before.
    auto touched = [&](int64_t s, int64_t e) {
        switch (kind) {
            // An attribute change of length 0 still counts as one character, so the paragraph
            // holding the position is touched.
            case 0: return s < std::max(end, p + 1) && p < e;
            // Deleting 5 characters at 10 gives an end of 15, so a paragraph [15, 20) is touched
            // as well because s <= end.
            case 1: return s <= end && p < e;
            default: return s <= p && p < e;
        }
    };
    // Attribute changes move nothing; a deletion of 5 makes this -5, so an untouched table at 30
    // is afterwards found at 25.
    const int64_t shift = kind == 1 ? -static_cast<int64_t>(length) : kind == 2 ? length : 0;

    std::lock_guard<std::mutex> guard(fMutex);
    for (auto s = fTables.begin(); s != fTables.end();) {
        StoryTables& tables = s->second;
        auto mine = [&](const std::unique_ptr<TQTable>& table) {
            return table && table->fKey.fStrandUID == strand.GetUID();
        };
        if (tables.Empty()) {
            s = fTables.erase(s);
            continue;
        }
        // A story's tables all name its one table strand.
        const std::unique_ptr<TQTable>& any = tables.before.empty() ? tables.after.begin()->second
                                                                   : tables.before.begin()->second;
        if (s->first.GetDataBase() != strand.GetDataBase() || !mine(any)) {
            ++s;
            continue;
        }
        tables.SplitAt(p);
        // Only the paragraph holding the position lies before it; the touched ones after it
        // start within the edit.
        if (!tables.before.empty()) {
            auto last = std::prev(tables.before.end());
            if (touched(last->first.first, last->first.second)) {
                Retire(std::move(last->second));
                tables.before.erase(last);
            }
        }
        for (auto r = tables.after.begin(); r != tables.after.end();) {
            const int64_t first = r->first.first + tables.shift;
            const int64_t last = r->first.second + tables.shift;
            // Keys are sorted, so every later table starts past the edit too. The ranges here are
            // read with the old shift, which is why the shift changes only after this loop.
            if (first > end) break;
            if (touched(first, last)) {
                Retire(std::move(r->second));
                r = tables.after.erase(r);
            } else {
                ++r;
            }
        }
        // Everything after the position moves with the text.
        tables.shift += shift;
        s = tables.Empty() ? fTables.erase(s) : std::next(s);
    }
}

void TQTableMasterCache::Clear() {
    std::lock_guard<std::mutex> guard(fMutex);
    for (auto& [story, tables] : fTables) RetireStory(tables);
    fTables.clear();
}

void TQTableMasterCache::Lock() { fLockCount.fetch_add(1); }

void TQTableMasterCache::Unlock() {
    int32_t count = fLockCount.load();
    // The exchange loop refuses to go below 0 even when threads unlock at once. A failed exchange
    // reloads count, and after success it holds the value before the decrement, so 1 means this
    // call released the last lock.
    do {
        if (count <= 0) {
            VX_ASSERT(false, "TQTableMasterCache::Unlock without a matching Lock");
            return;
        }
    } while (!fLockCount.compare_exchange_weak(count, count - 1));
    if (count == 1) {
        std::lock_guard<std::mutex> guard(fMutex);
        // Another compose may have locked since the decrement; the tables then wait for its
        // Unlock. One that locks after this check cannot reach them, since retired tables are no
        // longer in the maps.
        if (fLockCount.load() == 0) fRetired.clear();
    }
}

void TQTableMasterCache::PurgeCallback(int32_t, void* context) {
    auto* cache = static_cast<TQTableMasterCache*>(context);
    if (!cache) return;
    std::lock_guard<std::mutex> guard(cache->fMutex);
    // A locked cache is left whole, so the tables can be destroyed directly below without passing
    // through Retire.
    if (cache->fLockCount.load() > 0) return;
    cache->fTables.clear();
}

std::size_t TQTableMasterCache::TableCount() const {
    std::lock_guard<std::mutex> guard(fMutex);
    std::size_t n = 0;
    for (const auto& [story, tables] : fTables) n += tables.Size();
    return n;
}

// --- Session glue -------------------------------------------------------------------------------

namespace {

bool RegisterPurgeCallback(TQTableMasterCache* cache) {
    InterfacePtr<IPurgeService> service(GetExecutionContextSession(), IID_IPURGESERVICE);
    if (!service) return false;
    service->RegisterPurgeCallback(&TQTableMasterCache::PurgeCallback, cache, 1);
    return true;
}

// The function and context must be the same pair that was registered.
void UnregisterPurgeCallback(TQTableMasterCache* cache) {
    InterfacePtr<IPurgeService> service(GetExecutionContextSession(), IID_IPURGESERVICE);
    if (service) service->UnregisterPurgeCallback(&TQTableMasterCache::PurgeCallback, cache);
}

}  // namespace

ITQTableMasterCache* QueryMasterCache() {
    InterfacePtr<ISession> session(GetExecutionContextSession(), IID_ISESSION);
    if (!session) return nullptr;
    return static_cast<ITQTableMasterCache*>(session->QueryInterface(IID_ITQTABLEMASTERCACHE));
}

