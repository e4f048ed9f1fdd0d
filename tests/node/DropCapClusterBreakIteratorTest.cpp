// The drop cap's cluster iterator: classes of the characters it hands the host's iterator, and
// how many characters the drop cap must add to end at a cluster end, over a story whose drop cap
// starts at position 500.

#include "support/TEFakes.h"

#include "composer/TQGlobals.h"
#include "node/DropCapClusterBreakIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = 500;

// Reports the inline objects whose ids it holds as not visible characters.
class ReportingHandler : public tqfake::InlineGraphicHandler {
public:
    bool HasInlineGraphicType(uint32_t id) override {
        for (uint32_t r : reported)
            if (r == id) return true;
        return false;
    }
    std::vector<uint32_t> reported;
};

template <class Base>
class Helper : public Base {
public:
    TE::IInlineGraphicHandler* GetInlineGraphicHandler() override { return &handler; }
    ReportingHandler handler;
};

class DropCapClusters : public ::testing::Test {
protected:
    void SetUp() override { fSettings.fRecomposeHelper = &fRecompose; }

    // An iterator over `text` from position kStart; nothing after the text.
    DropCapClusterBreakIterator Over(std::u32string text) {
        fText = std::move(text);
        return DropCapClusterBreakIterator(kNQClusterMode_All, &fSettings, [this](uint32_t p) -> uint32_t {
            return p >= kStart && p - kStart < fText.size() ? fText[p - kStart] : 0;
        }, kStart);
    }
    // An inline object at the position, reported by the handler when `reported`.
    void AddObject(uint32_t position, bool reported) {
        const uint32_t id = 40 + static_cast<uint32_t>(fRecompose.ownedItems.size());
        fRecompose.ownedItems.push_back({static_cast<int32_t>(position), id, OwnedItemRecord::kInlineGraphic});
        if (reported) fRecompose.handler.reported.push_back(id);
    }

    TQ_Globals fSettings;
    Helper<tqfake::RecomposeHelper> fRecompose;
    std::u32string fText;
};

TEST_F(DropCapClusters, ClassesOfCharacters) {
    AddObject(520, true);
    AddObject(521, false);
    struct Row {
        uint32_t codePoint, position;
        uint16_t cluster;
        bool host;
    };
    const Row rows[] = {
        {'A', 500, kNQCluster_Ordinary, true},      {0x0301, 500, kNQCluster_Ordinary, true},
        {0x0003, 500, kNQCluster_Ordinary, false},  {0x200B, 500, kNQCluster_Ordinary, false},
        {0x200E, 500, kNQCluster_Ordinary, false},  {0x202C, 500, kNQCluster_Ordinary, false},
        {0x000A, 500, kNQCluster_HardBreak, false}, {0x000D, 500, kNQCluster_HardBreak, false},
        {0x0016, 500, kNQCluster_HardBreak, false}, {0x0017, 500, kNQCluster_HardBreak, false},
        {0x0007, 500, kNQCluster_Joiner, false},    {0x00AD, 500, kNQCluster_Joiner, false},
        {0x200D, 500, kNQCluster_Joiner, false},    {0x2063, 500, kNQCluster_Joiner, false},
        {0xFEFF, 500, kNQCluster_Joiner, false},
        // An object joins only where the handler reports the owned item at that very position.
        {0xFFFC, 520, kNQCluster_Joiner, false},    {0xFFFC, 521, kNQCluster_Ordinary, true},
        {0xFFFC, 522, kNQCluster_Ordinary, true},
    };
    DropCapClusterBreakIterator it = Over(U"A");
    for (const Row& r : rows) {
        bool host = !r.host;
        EXPECT_EQ(it.ClassifyChar(r.codePoint, r.position, &host), r.cluster) << std::hex << r.codePoint;
        EXPECT_EQ(host, r.host) << std::hex << r.codePoint;
    }
}

TEST_F(DropCapClusters, FetchIsRelativeToTheDropCapStart) {
    DropCapClusterBreakIterator it = Over(U"a\u000D");
    NQClusterChar before{-1, 0x1234, 0, 0};
    it.FetchChar(before);
    EXPECT_EQ(before.clusterClass, kNQCluster_TextStart);
    EXPECT_EQ(before.codePoint, 0x1234u);  // left alone
    NQClusterChar first{0, 0, 0, 0}, second{1, 0, 0, 0}, past{2, 0, 0, 0};
    it.FetchChar(first);
    it.FetchChar(second);
    it.FetchChar(past);
    EXPECT_EQ(first.codePoint, U'a');
    EXPECT_EQ(first.clusterClass, kNQCluster_Ordinary);
    EXPECT_EQ(second.clusterClass, kNQCluster_HardBreak);
    EXPECT_EQ(past.clusterClass, kNQCluster_TextStart);  // the end of the text
}

TEST_F(DropCapClusters, CountToTheClusterEnd) {
    struct Row {
        const char* name;
        std::u32string text;
        uint32_t position;
        int32_t count;
    };
    const Row rows[] = {
        // e with two marks: asked at the first mark, both marks; at the second, one. The question
        // at 502 reads 502 on, not index 502.
        {"MarksFromFirst", U"e\u0301\u0302x", 501, 2},
        {"MarksFromSecond", U"e\u0301\u0302x", 502, 1},
        {"ClusterStart", U"e\u0301\u0302x", 500, 0},
        {"NextClusterStart", U"e\u0301\u0302x", 503, 0},
        {"BeforeTheDropCap", U"e\u0301\u0302x", 2, 0},
        {"PastTheText", U"e\u0301", 502, 0},
        // A Hangul syllable of three jamo (L V T) is one cluster.
        {"Jamo", U"\u1100\u1161\u11A8", 501, 2},
        // Joiners and soft hyphens join, but the drop cap takes them without counting.
        {"ZeroWidthJoiner", U"e\u200D\u0301", 501, 1},
        {"SoftHyphen", U"a\u0301\u00AD", 501, 1},
        // A hard break is a cluster of its own.
        {"HardBreak", U"a\u0301\u000D\u0301", 501, 1},
    };
    for (const Row& r : rows) {
        DropCapClusterBreakIterator it = Over(r.text);
        EXPECT_EQ(it.CountToClusterEnd(r.position), r.count) << r.name;
    }
}

TEST_F(DropCapClusters, ReportedObjectsJoinTheClusterUncounted) {
    AddObject(502, true);
    DropCapClusterBreakIterator it = Over(U"a\u0301\uFFFC\u0302");
    int32_t first = -1, end = -1;
    ASSERT_TRUE(it.GetCluster(2, &first, &end));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(it.CountToClusterEnd(501), 2);  // U+0301 and U+0302, not the object

    // On the rebuild road the rebuild request's owned items decide; this one reports nothing, so
    // the object is an ordinary character that starts a cluster of its own.
    Helper<tqfake::RebuildHelper> rebuild;
    rebuild.ownedItems.push_back({502, 9, OwnedItemRecord::kInlineGraphic});
    fSettings.fRebuildHelper = &rebuild;
    ASSERT_TRUE(it.GetCluster(2, &first, &end));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(it.CountToClusterEnd(501), 1);
    fSettings.fRebuildHelper = nullptr;
}

}  // namespace
