// Edit notifications on hand-made break tables: which nodes become placeholders, which go, how
// the offsets move, and what the master cache keeps.

#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"

#include "InterfacePtr.h"
#include "core/Session.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "plugin/TQTableNotify.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

namespace {

IDataBase* Database(int i) {
    static char databases[3];
    return reinterpret_cast<IDataBase*>(&databases[i]);
}

constexpr VXUID kStory = 7;
constexpr VXUID kStrand = 9;
const UIDRef kMine(Database(0), kStrand);

// Nodes after node 0 written as offsets; "c" after one gives it a continuation count, "w" the
// warichu flag, "P" before it makes it a placeholder already.
void Fill(TQTable& table, const std::string& spec, int32_t start) {
    table.ClearNodes();
    table.fNodes.push_back(BreakNode());
    std::istringstream in(spec);
    std::string word;
    while (in >> word) {
        BreakNode node;
        std::size_t at = 0;
        if (word[0] == 'P') {
            node.fBreakType = BreakType::kPlaceholder;
            at = 1;
        }
        node.fOffset = static_cast<int16_t>(std::stoi(word.substr(at)));
        if (word.back() == 'c') node.fBreakQuality = 1;
        if (word.back() == 'w') node.fFlags |= BreakFlag::kWarichu;
        table.fNodes.push_back(node);
    }
    table.fStartIndex = start;
    table.fKey.fStory = UIDRef(Database(0), kStory);
    table.fKey.fStrandUID = kStrand;
}

// Offsets after node 0, placeholders as "P<offset>".
std::string Offsets(const TQTable& table) {
    std::string s;
    for (std::size_t i = 1; i < table.fNodes.size(); ++i) {
        if (!s.empty()) s += ' ';
        if (table.fNodes[i].IsPlaceholder()) s += 'P';
        s += std::to_string(table.fNodes[i].fOffset);
    }
    return table.fNodes.empty() ? "empty" : s;
}

struct Case {
    const char* what;
    const char* nodes;
    uint32_t operation;
    int32_t position, length;
    const char* expected;
    int32_t start = 100;
    UIDRef reference = kMine;
};

const Case kCases[] = {
    // Insertions (compose start 100).
    {"at the start", "5 10 15 20 25", 2, 100, 2, "P7 12 17 22 27"},
    {"between nodes", "5 10 15 20 25", 2, 107, 3, "P5 P13 18 23 28"},
    {"at a node's offset", "5 10 15 20 25", 2, 110, 3, "5 P10 P18 23 28"},
    {"at the last offset", "5 10 15 20 25", 2, 125, 1, "5 10 15 20"},
    {"at the last offset + 2", "5 10 15 20 25", 2, 127, 1, "5 10 15 20 P25"},
    {"at the last offset + 3", "5 10 15 20 25", 2, 128, 1, "5 10 15 20 25"},
    {"before the start", "5 10 15 20 25", 2, 90, 4, "5 10 15 20 25", 100},
    {"so long that offsets would wrap", "5 10 15 20 25", 2, 103, 40000, "empty"},
    // Deletions.
    {"before the start", "5 10 15 20 25", 1, 99, 2, "empty"},
    {"longer than the next step", "5 10 15 20 25", 1, 107, 6, ""},
    {"as long as the next step", "5 10 15 20 25", 1, 107, 5, "P5 P10 15 20"},
    {"shorter than the next step", "5 10 15 20 25", 1, 107, 3, "P5 P7 P12 17 22"},
    {"beyond the last offset", "5 10 15 20 25", 1, 126, 2, "5 10 15 20 25"},
    // Attribute changes.
    {"inside", "5 10 15 20 25", 0, 111, 2, "5 P10 P15 20 25"},
    {"from before the start", "5 10 15 20 25", 0, 95, 8, "P5 10 15 20 25"},
    {"up to the end", "5 10 15 20 25", 0, 123, 5, "5 10 15"},
    {"after the table", "5 10 15 20 25", 0, 130, 5, "5 10 15 20 25"},
    // Marking stops at a node measured on its own, or at one marked before.
    {"backward over continuations", "5 10c 15c 20 25", 2, 121, 1, "5"},
    {"forward over continuations", "5c 10c 15 20 25", 2, 103, 1, "P6 P11 P16 21 26"},
    {"forward up to a placeholder", "5c P10 15 20 25", 2, 103, 1, "P6 P11 16 21 26"},
    {"forward over a warichu break", "5w 10 15 20 25", 2, 103, 1, "P6 P11 16 21 26"},
    // Another strand, another database.
    {"another strand's insertion", "5 10 15 20 25", 2, 107, 3, "5 10 15 20 25", 100, UIDRef(Database(0), 10)},
    {"another database's deletion", "5 10 15 20 25", 1, 99, 2, "5 10 15 20 25", 100, UIDRef(Database(1), kStrand)},
    // Story reset and closed documents.
    {"a reset of the story", "5 10 15 20 25", 3, 0, 0, "empty"},
    {"a reset of another story", "5 10 15 20 25", 3, 0, 0, "5 10 15 20 25", 100, UIDRef(Database(0), 10)},
    {"its document closed", "5 10 15 20 25", 4, 0, 0, "empty", 100, UIDRef(Database(0), 1)},
    {"another document closed", "5 10 15 20 25", 4, 0, 0, "5 10 15 20 25", 100, UIDRef(Database(1), 1)},
};

class TableNotify : public ::testing::Test {
protected:
    TQ_Composer composer;
    TQTable table{&composer, false};
};

}  // namespace

TEST_F(TableNotify, TableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + " (operation " + std::to_string(c.operation) + ")");
        Fill(table, c.nodes, 100);
        TQTableEdit::ApplyToTable(table, c.reference, c.operation, c.position, c.length);
        EXPECT_EQ(Offsets(table), c.expected);
        if (c.operation == 2 && c.position < 100) {
            EXPECT_EQ(table.fStartIndex, 104);
        }
        const bool reset = std::string(c.expected) == "empty" && c.operation != 1;
        EXPECT_EQ(table.fKey.fStory.IsNull(), reset);
        EXPECT_EQ(table.fKey.fStrandUID == 0, reset);
    }
}

// Every relative offset finds the first node beyond it, also where the search narrows by halving
// (more than ten nodes): a zero-length attribute change there marks that node and the one before.
TEST_F(TableNotify, SearchFindsTheFirstNodeBeyondTheOffset) {
    std::string spec;
    for (int o = 3; o <= 60; o += 3) spec += std::to_string(o) + " ";
    for (int32_t t = 0; t < 57; ++t) {
        SCOPED_TRACE(t);
        Fill(table, spec, 0);
        TQTableEdit::ApplyToTable(table, kMine, TQTableEdit::kAttributeChange, t, 0);
        const int32_t expected = t / 3 + 1;  // node k sits at 3k
        for (int32_t k = 1; k < table.NodeCount(); ++k) {
            const bool marked = k == expected || (t >= 1 && k == expected - 1);
            EXPECT_EQ(table.Node(k).IsPlaceholder(), marked) << "node " << k;
        }
    }
}

TEST_F(TableNotify, AnUnboundOrSingleNodeTableIsLeftAlone) {
    Fill(table, "5 10", 0);
    table.fKey.fStory = UIDRef();
    for (uint32_t op : {0u, 1u, 2u}) TQTableEdit::ApplyToTable(table, kMine, op, 3, 1);
    EXPECT_EQ(Offsets(table), "5 10");
    Fill(table, "", 0);
    for (uint32_t op : {0u, 1u, 2u}) TQTableEdit::ApplyToTable(table, kMine, op, 0, 1);
    EXPECT_EQ(table.NodeCount(), 1);
}

// --- Through the dispatcher, with the session's master cache -------------------------------------

namespace {

class Dispatch : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        cache.reset(QueryMasterCache());
        ASSERT_TRUE(cache);
    }
    void TearDown() override {
        // The hand-made tables go while their composer lives.
        if (cache) cache->Clear();
        cache.reset();
        TQ_Composer::DeleteCachedComposer();
        AssertionCapture::TearDown();
    }
    // A stored table of the story for the paragraph [s, e).
    TQTable* Store(int32_t s, int32_t e, VXUID strand = kStrand, int db = 0) {
        auto* table = new TQTable(&composer, false);
        Fill(*table, "2 4", s);
        table->fKey.fStory = UIDRef(Database(db), kStory);
        table->fKey.fStrandUID = strand;
        cache->Store(table->fKey.fStory, RangeData(s, e), table);
        return table;
    }
    TQTable* Find(int32_t s, int32_t e, int db = 0) {
        return cache->Find(UIDRef(Database(db), kStory), RangeData(s, e));
    }
    TQTableMasterCache& Impl() { return *static_cast<TQTableMasterCache*>(cache.get()); }

    host::SessionScope session;
    tqfake::MasterCacheFactoryScope masterCacheFactory;
    TQ_Composer composer;
    InterfacePtr<ITQTableMasterCache> cache;
};

}  // namespace

// Paragraphs [0, 10), [10, 20), [20, 30), [30, 40) of one story.
TEST_F(Dispatch, EditsDropTheTouchedTablesAndMoveTheLaterOnes) {
    struct Edit {
        const char* what;
        uint32_t operation;
        int32_t position, length;
        std::vector<std::pair<int32_t, int32_t>> kept;  // present ranges of the kept tables
    } edits[] = {
        {"a word inserted into paragraph 2", 2, 12, 5, {{0, 10}, {25, 35}, {35, 45}}},
        {"an insertion at paragraph 3's start", 2, 20, 5, {{0, 10}, {10, 20}, {35, 45}}},
        {"the end mark of 2 deleted, joining 2 and 3", 1, 19, 1, {{0, 10}, {29, 39}}},
        {"a word of 3 restyled", 0, 22, 3, {{0, 10}, {10, 20}, {30, 40}}},
        {"a same-length replacement in 1", 0, 2, 3, {{10, 20}, {20, 30}, {30, 40}}},
        {"text across 1 and 2 deleted", 1, 5, 10, {{10, 20}, {20, 30}}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        cache->Clear();
        for (int32_t s = 0; s < 40; s += 10) Store(s, s + 10);
        Store(0, 10, kStrand, 1);  // the same story uid in another document
        TQTableEdit::Notify(kMine, e.operation, e.position, e.length);
        EXPECT_EQ(Impl().TableCount(), e.kept.size() + 1);
        for (auto [s, e2] : e.kept) {
            TQTable* table = Find(s, e2);
            ASSERT_NE(table, nullptr) << s << ".." << e2;
        }
        EXPECT_NE(Find(0, 10, 1), nullptr);
    }
}

TEST_F(Dispatch, AnotherStrandsEditLeavesTheCacheAsItIs) {
    Store(0, 10);
    Store(10, 20);
    TQTableEdit::Notify(UIDRef(Database(0), kStrand + 1), TQTableEdit::kInsertion, 2, 4);
    EXPECT_NE(Find(0, 10), nullptr);
    EXPECT_NE(Find(10, 20), nullptr);
}

TEST_F(Dispatch, ATableHeldByALockedComposeOutlivesItsRemoval) {
    TQTable* held = Store(0, 10);
    cache->Lock();
    TQTableEdit::Notify(kMine, TQTableEdit::kInsertion, 3, 1);
    EXPECT_EQ(Find(0, 10), nullptr);
    EXPECT_EQ(held->NodeCount(), 3);  // still alive for the compose that found it
    cache->Unlock();
}

TEST_F(Dispatch, TheMainThreadTableIsOnlyTouchedWhenItsComposerExists) {
    TQ_Composer::DeleteCachedComposer();
    TQTableEdit::Notify(kMine, TQTableEdit::kInsertion, 3, 1);
    EXPECT_EQ(TQ_Composer::ExistingCachedComposer(), nullptr);

    TQTable& table = *TQ_Composer::GetCachedComposer()->CurrentTable();
    Fill(table, "5 10 15", 0);
    TQTableEdit::Notify(kMine, TQTableEdit::kInsertion, 7, 2);
    EXPECT_EQ(Offsets(table), "P5 P12 17");
}

TEST_F(Dispatch, OffTheMainThreadOnlyTheCacheChanges) {
    TQTable& table = *TQ_Composer::GetCachedComposer()->CurrentTable();
    Fill(table, "5 10 15", 0);
    Store(0, 10);
    Store(0, 10, kStrand, 1);
    std::thread([&] {
        TQTableEdit::Notify(kMine, TQTableEdit::kInsertion, 7, 2);
        EXPECT_EQ(Find(0, 10), nullptr);
        Store(0, 10);
        TQTableEdit::Notify(kMine, TQTableEdit::kStoryReset, 0, 0);
        EXPECT_EQ(Find(0, 10), nullptr);
        EXPECT_NE(Find(0, 10, 1), nullptr);
        TQTableEdit::Notify(UIDRef(Database(1), 1), TQTableEdit::kDocumentClosed, 0, 0);
        EXPECT_EQ(Find(0, 10, 1), nullptr);
        TQTableEdit::Notify(UIDRef(Database(0), 1), TQTableEdit::kDocumentClosed, 0, 0);
        // A table of this thread bound to the closed document reads the note and leaves it.
        TQTable own(nullptr, false);
        Fill(own, "5", 0);
        TQTableEdit::ForgetClosedDocuments(own);
        EXPECT_TRUE(own.fKey.fStory.IsNull());
    }).join();
    EXPECT_EQ(Offsets(table), "5 10 15");
    EXPECT_FALSE(table.fKey.fStory.IsNull());
    // The main thread reads the note of the closed document before it uses the table.
    TQTableEdit::ForgetClosedDocuments(table);
    EXPECT_TRUE(table.fKey.fStory.IsNull());
    EXPECT_EQ(table.NodeCount(), 0);
}

// A seeded run of edits at scattered places against a plain model of the paragraphs: after each
// one the cache holds exactly the untouched paragraphs' tables, each under its present range, and
// tables stored between edits land where they are found again.
TEST_F(Dispatch, ScatteredEditsKeepEveryTableUnderItsPresentRange) {
    struct Paragraph {
        int32_t start, end;
        TQTable* table;
    };
    std::vector<Paragraph> model;
    for (int32_t s = 0; s < 400; s += 10) model.push_back({s, s + 10, Store(s, s + 10)});
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const uint32_t kind = next(3);
        const int32_t length = static_cast<int32_t>(1 + next(4));
        const int32_t position = static_cast<int32_t>(next(static_cast<uint32_t>(model.back().end)));
        TQTableEdit::Notify(kMine, kind, position, length);
        std::vector<Paragraph> kept;
        for (Paragraph p : model) {
            const bool touched = kind == 0   ? p.start < position + length && position < p.end
                                 : kind == 1 ? p.start <= position + length && position < p.end
                                             : p.start <= position && position < p.end;
            if (touched) continue;
            const bool after = kind == 1 ? p.start > position + length : p.start > position;
            const int32_t shift = kind == 0 ? 0 : kind == 1 ? -length : length;
            if (after) {
                p.start += shift;
                p.end += shift;
            }
            kept.push_back(p);
        }
        model = kept;
        // A recompose stores a table for a paragraph that has none.
        const int32_t s = model.empty() ? 0 : model.back().end + 3;
        model.push_back({s, s + 10, Store(s, s + 10)});
        ASSERT_EQ(Impl().TableCount(), model.size());
        for (const Paragraph& p : model) {
            ASSERT_EQ(Find(p.start, p.end), p.table) << p.start << ".." << p.end;
        }
    }
    EXPECT_GT(model.size(), 20u);
}
