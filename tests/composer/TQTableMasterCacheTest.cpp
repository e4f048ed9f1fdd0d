/*
 * Checks the cache that hands out composed tables by story and text range: what it finds, what
 * removal and purging drop, and how long a found table stays readable. The fixture queries the
 * cache before each test and reaches the implementation only for its counts. A table given to
 * Store belongs to the cache from then on, so no test deletes one. Lock and Unlock bracket the
 * time in which a found table must outlive its removal; the last test runs that cycle on four
 * threads against a purging fifth.
 */
#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"

#include "InterfacePtr.h"
#include "core/Session.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The addresses serve only as distinct identities and are not read here; i must stay within 0 to
// 3. The array is static, so equal numbers give equal pointers on every thread.
IDataBase* Database(int i) {
    static char databases[4];
    return reinterpret_cast<IDataBase*>(&databases[i]);
}

class MasterCache : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        cache.reset(QueryMasterCache());
        ASSERT_TRUE(cache);
    }
    void TearDown() override {
        cache.reset();
        AssertionCapture::TearDown();
    }
    TQTable* NewTable() { return new TQTable(&composer, false); }
    TQTableMasterCache& Impl() { return *static_cast<TQTableMasterCache*>(cache.get()); }

    host::SessionScope session;
    tqfake::MasterCacheFactoryScope masterCacheFactory;
    // Declared before the cache and so destroyed after it: the tables stored there were built with
    // this address.
    TQ_Composer composer;
    InterfacePtr<ITQTableMasterCache> cache;
};

}  // namespace

TEST_F(MasterCache, FindsExactlyTheStoredRange) {
    const UIDRef story(Database(0), 3);
    TQTable* table = NewTable();
    // Two nodes make the table recognisable, so the count further down can show that storing it
    // again left it whole.
    table->fNodes.resize(2);
    cache->Store(story, RangeData(10, 20), table);
    EXPECT_EQ(cache->Find(story, RangeData(10, 20)), table);
    EXPECT_EQ(cache->Find(story, RangeData(10, 21)), nullptr);
    EXPECT_EQ(cache->Find(story, RangeData(11, 20)), nullptr);
    EXPECT_EQ(cache->Find(UIDRef(Database(0), 4), RangeData(10, 20)), nullptr);

    // The same table again changes nothing; another one replaces (and deletes) it.
    cache->Store(story, RangeData(10, 20), table);
    ASSERT_EQ(cache->Find(story, RangeData(10, 20)), table);
    EXPECT_EQ(table->NodeCount(), 2);  // kept as it was, not deleted and not emptied
    TQTable* second = NewTable();
    cache->Store(story, RangeData(10, 20), second);
    EXPECT_EQ(cache->Find(story, RangeData(10, 20)), second);
    EXPECT_EQ(Impl().TableCount(), 1u);
}

TEST_F(MasterCache, RemovesAStorysOrADatabasesTables) {
    const UIDRef a(Database(0), 1), b(Database(0), 2), other(Database(1), 1);
    cache->Store(a, RangeData(0, 5), NewTable());
    cache->Store(a, RangeData(5, 9), NewTable());
    cache->Store(b, RangeData(0, 5), NewTable());
    cache->Store(other, RangeData(0, 5), NewTable());
    cache->Remove(UIDRef(Database(2), 1));  // no such story
    EXPECT_EQ(Impl().TableCount(), 4u);
    cache->Remove(a);
    // Both ranges of story 1 went with one call; story 1 of the other database has the same number
    // and stays.
    EXPECT_EQ(Impl().TableCount(), 2u);
    EXPECT_EQ(cache->Find(a, RangeData(0, 5)), nullptr);
    cache->Store(a, RangeData(0, 5), NewTable());
    cache->RemoveDatabase(Database(0));
    EXPECT_EQ(Impl().TableCount(), 1u);
    EXPECT_NE(cache->Find(other, RangeData(0, 5)), nullptr);
    cache->Clear();
    EXPECT_EQ(Impl().TableCount(), 0u);
}

TEST_F(MasterCache, ThePurgeSkipsWhileLocked) {
    const UIDRef story(Database(0), 1);
    cache->Store(story, RangeData(0, 5), NewTable());
    cache->Lock();
    host::PurgeMemory(1);
    EXPECT_EQ(Impl().TableCount(), 1u);
    cache->Unlock();
    // The same call that did nothing under the lock now empties the cache, so the lock alone held
    // it back.
    host::PurgeMemory(1);
    EXPECT_EQ(Impl().TableCount(), 0u);
}

TEST_F(MasterCache, AFoundTableLivesWhileTheCacheIsLocked) {
    const UIDRef story(Database(0), 1);
    TQTable* table = NewTable();
    table->fNodes.resize(3);
    cache->Store(story, RangeData(0, 5), table);
    cache->Lock();
    TQTable* found = cache->Find(story, RangeData(0, 5));
    ASSERT_EQ(found, table);
    // Another compose (or the document closing) drops the story meanwhile.
    cache->RemoveDatabase(Database(0));
    // The second store replaces the first under the same key while locked; neither may disturb the
    // table found before.
    cache->Store(story, RangeData(0, 5), NewTable());
    cache->Store(story, RangeData(0, 5), NewTable());
    EXPECT_EQ(found->NodeCount(), 3);  // still readable (the sanitizer build checks)
    cache->Lock();                      // a nested compose
    cache->Unlock();
    EXPECT_EQ(found->NodeCount(), 3);
    cache->Unlock();  // the last unlock frees what was removed meanwhile
    EXPECT_EQ(Impl().LockCount(), 0);

    cache->Unlock();  // more unlocks than locks: reported, and the count stays at 0
    EXPECT_EQ(TakeAssertions().size(), 1u);
    EXPECT_EQ(Impl().LockCount(), 0);
}

TEST_F(MasterCache, ComposesOnSeveralThreadsShareTheCache) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            InterfacePtr<ITQTableMasterCache> mine(QueryMasterCache());
            ASSERT_TRUE(mine);
            for (int i = 0; i < 300; ++i) {
                // Two threads share each database and all use five stories, so they keep meeting
                // on the same ten keys.
                const UIDRef story(Database(t % 2), static_cast<VXUID>(i % 5));
                // Each table is tagged with the key it is stored under: a table found under a key
                // is one stored under it, and stays readable while the cache is locked.
                const int32_t tag = (t % 2) * 10 + i % 5;
                mine->Lock();
                // Finding nothing is a valid result, since another thread or the purge may have
                // removed the story.
                if (TQTable* found = mine->Find(story, RangeData(0, 5))) {
                    EXPECT_EQ(found->fStartIndex, tag);
                }
                auto* table = new TQTable(&composer, false);
                // Set before Store, because afterwards another thread may find the table and read
                // the tag.
                table->fStartIndex = tag;
                mine->Store(story, RangeData(0, 5), table);
                if (i % 7 == 0) mine->Remove(story);
                // Aims at the database the other pair of threads is using, so tables vanish while
                // those threads hold them.
                if (i % 11 == 0) mine->RemoveDatabase(Database(1 - t % 2));
                mine->Unlock();
            }
        });
    }
    std::thread purger([&] {
        while (!stop.load()) host::PurgeMemory(1);
    });
    for (std::thread& t : threads) t.join();
    // Set only after the workers have joined, so purging overlaps their whole run; without it the
    // purger would never end.
    stop = true;
    purger.join();
    EXPECT_EQ(Impl().LockCount(), 0);
}
