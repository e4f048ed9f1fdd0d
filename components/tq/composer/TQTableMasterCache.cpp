#include "composer/TQTableMasterCache.h"

#include "IPurgeService.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "composer/TQTable.h"

#include <algorithm>

namespace {
// Registration with the session's purge service; false when there is no session or service.
bool RegisterPurgeCallback(TQTableMasterCache* cache);
void UnregisterPurgeCallback(TQTableMasterCache* cache);
}  // namespace

TQTableMasterCache::TQTableMasterCache(IVXUnknown* boss) : CVXUnknown<ITQTableMasterCache>(boss) {
    fPurgeRegistered = RegisterPurgeCallback(this);
}

TQTableMasterCache::~TQTableMasterCache() {
    if (fPurgeRegistered) UnregisterPurgeCallback(this);
    std::lock_guard<std::mutex> guard(fMutex);
    fTables.clear();
    fRetired.clear();
}

void TQTableMasterCache::Retire(std::unique_ptr<TQTable> table) {
    if (!table) return;
    if (fLockCount.load() > 0) {
        fRetired.push_back(std::move(table));
    }
    // Otherwise it goes with the unique_ptr.
}

void TQTableMasterCache::RetireStory(RangeMap& ranges) {
    for (auto& [range, table] : ranges) Retire(std::move(table));
    ranges.clear();
}

TQTable* TQTableMasterCache::Find(const UIDRef& story, const RangeData& range) {
    std::lock_guard<std::mutex> guard(fMutex);
    auto s = fTables.find(story);
    if (s == fTables.end()) return nullptr;
    auto r = s->second.find(RangeKey(range.Start(), range.End()));
    return r == s->second.end() ? nullptr : r->second.get();
}

void TQTableMasterCache::Store(const UIDRef& story, const RangeData& range, TQTable* table) {
    std::lock_guard<std::mutex> guard(fMutex);
    std::unique_ptr<TQTable>& slot = fTables[story][RangeKey(range.Start(), range.End())];
    if (slot.get() == table) return;
    std::unique_ptr<TQTable> old = std::exchange(slot, std::unique_ptr<TQTable>(table));
    Retire(std::move(old));
}

void TQTableMasterCache::Remove(const UIDRef& story) {
    std::lock_guard<std::mutex> guard(fMutex);
    auto s = fTables.find(story);
    if (s == fTables.end()) return;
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
            case 0: return s < std::max(end, p + 1) && p < e;
            case 1: return s <= end && p < e;
            default: return s <= p && p < e;
        }
    };
    const int64_t shift = kind == 1 ? -static_cast<int64_t>(length) : kind == 2 ? length : 0;
    auto after = [&](int64_t s) { return kind == 1 ? s > end : s > p; };

    std::lock_guard<std::mutex> guard(fMutex);
    for (auto& [story, ranges] : fTables) {
        if (story.GetDataBase() != strand.GetDataBase()) continue;
        RangeMap kept;
        auto keep = [&](const RangeKey& range, std::unique_ptr<TQTable>& table) {
            if (!kept.try_emplace(range, std::move(table)).second) Retire(std::move(table));
        };
        for (auto& [range, table] : ranges) {
            if (!table || table->fKey.fStrandUID != strand.GetUID()) {
                keep(range, table);
                continue;
            }
            if (touched(range.first, range.second)) {
                Retire(std::move(table));
            } else if (shift != 0 && after(range.first)) {
                const RangeKey moved(static_cast<int32_t>(range.first + shift), static_cast<int32_t>(range.second + shift));
                table->fStartIndex = static_cast<int32_t>(table->fStartIndex + shift);
                keep(moved, table);
            } else {
                keep(range, table);
            }
        }
        ranges = std::move(kept);
    }
    for (auto s = fTables.begin(); s != fTables.end();) s = s->second.empty() ? fTables.erase(s) : std::next(s);
}

void TQTableMasterCache::Clear() {
    std::lock_guard<std::mutex> guard(fMutex);
    for (auto& [story, ranges] : fTables) RetireStory(ranges);
    fTables.clear();
}

void TQTableMasterCache::Lock() { fLockCount.fetch_add(1); }

void TQTableMasterCache::Unlock() {
    int32_t count = fLockCount.load();
    do {
        if (count <= 0) {
            VX_ASSERT(false, "TQTableMasterCache::Unlock without a matching Lock");
            return;
        }
    } while (!fLockCount.compare_exchange_weak(count, count - 1));
    if (count == 1) {
        std::lock_guard<std::mutex> guard(fMutex);
        if (fLockCount.load() == 0) fRetired.clear();
    }
}

void TQTableMasterCache::PurgeCallback(int32_t, void* context) {
    auto* cache = static_cast<TQTableMasterCache*>(context);
    if (!cache) return;
    std::lock_guard<std::mutex> guard(cache->fMutex);
    if (cache->fLockCount.load() > 0) return;
    cache->fTables.clear();
}

std::size_t TQTableMasterCache::TableCount() const {
    std::lock_guard<std::mutex> guard(fMutex);
    std::size_t n = 0;
    for (const auto& [story, ranges] : fTables) n += ranges.size();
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

