#pragma once
// The session's cache of break tables of whole paragraphs, keyed by story and paragraph range.
//
// A paragraph composed from its first character keeps its measured break nodes here, so that a
// later recompose of the same paragraph copies them instead of measuring the text again. The
// session offers the cache under ITQTableMasterCache; the session's purge empties it when the
// host asks for memory back.
//
// Composes on any thread and the host's document closing use the one cache of the session, so
// its maps are guarded by a mutex. A compose holds the lock count for as long as it reads a found
// table: while the count is above 0 the purge does nothing and tables that are removed or
// replaced are kept alive until the count drops back to 0.

#include "CVXUnknown.h"
#include "RangeData.h"
#include "UIDRef.h"
#include "VXInterfaceIDs.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TQTable;

class ITQTableMasterCache : public IVXUnknown {
public:
    static constexpr VXInterfaceID kIID = IID_ITQTABLEMASTERCACHE;

    // Deletes every table of the story.
    virtual void Remove(const UIDRef& story) = 0;
    // The table stored for exactly this story and range, or null; the cache keeps it.
    virtual TQTable* Find(const UIDRef& story, const RangeData& range) = 0;
    // The cache takes the table over, replacing (and deleting) one stored for the same key.
    virtual void Store(const UIDRef& story, const RangeData& range, TQTable* table) = 0;
    // Deletes every table of every story of the database.
    virtual void RemoveDatabase(IDataBase* database) = 0;
    virtual void Clear() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The text of the story whose table strand is `strand` changed: every table whose paragraph
    // range the edit touches is deleted and the tables after it move with the text (their keys
    // move; a table's nodes are relative to its paragraph's start and stay as they are). Kinds are the
    // edit notifications': 0 attributes of [position, position + length) changed, 1 those
    // characters were deleted, 2 length characters were inserted before position.
    virtual void EditText(const UIDRef& strand, uint32_t kind, int32_t position, int32_t length) = 0;
    virtual ~ITQTableMasterCache() = default;
};

class TQTableMasterCache : public CVXUnknown<ITQTableMasterCache> {
public:
    explicit TQTableMasterCache(IVXUnknown* boss);
    ~TQTableMasterCache() override;

    void Remove(const UIDRef& story) override;
    TQTable* Find(const UIDRef& story, const RangeData& range) override;
    void Store(const UIDRef& story, const RangeData& range, TQTable* table) override;
    void RemoveDatabase(IDataBase* database) override;
    void Clear() override;
    void Lock() override;
    void Unlock() override;
    void EditText(const UIDRef& strand, uint32_t kind, int32_t position, int32_t length) override;

    // Registered with the session's purge service: empties the cache unless it is locked.
    static void PurgeCallback(int32_t ignored, void* cache);

    int32_t LockCount() const { return fLockCount.load(); }
    // Tables stored now (not counting removed ones kept alive for a locked compose).
    std::size_t TableCount() const;

private:
    using RangeKey = std::pair<int64_t, int64_t>;
    using RangeMap = std::map<RangeKey, std::unique_ptr<TQTable>>;

    // The tables of one story by paragraph range. An edit moves every table after its position
    // by the same amount, so the tables after the last edit's position are kept under their ranges
    // less a running shift: typing at one place moves no key.
    struct StoryTables {
        RangeMap before;  // under their present ranges
        RangeMap after;   // under their present ranges less shift; all start after those before
        int64_t shift = 0;

        bool Empty() const { return before.empty() && after.empty(); }
        std::size_t Size() const { return before.size() + after.size(); }
        // The slot of the present range, or null.
        std::unique_ptr<TQTable>* Find(const RangeKey& range);
        // The slot of the present range, made empty when there is none.
        std::unique_ptr<TQTable>& Slot(const RangeKey& range);
        // Moves keys between the two maps so that before holds exactly the tables starting at or
        // before the position.
        void SplitAt(int64_t position);
    };

    // Deletes the table now, or keeps it until the lock count drops to 0. Called with fMutex held.
    void Retire(std::unique_ptr<TQTable> table);
    void RetireStory(StoryTables& tables);

    mutable std::mutex fMutex;
    std::map<UIDRef, StoryTables> fTables;
    std::vector<std::unique_ptr<TQTable>> fRetired;
    std::atomic<int32_t> fLockCount{0};
    bool fPurgeRegistered = false;
};

// The session's master cache with one reference, or null when the session has none.
ITQTableMasterCache* QueryMasterCache();
