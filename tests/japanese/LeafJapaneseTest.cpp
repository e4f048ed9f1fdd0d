// The Japanese parts of the text leaf that stand on the aki engine: the runs' fixed aki in the
// parts of a hyphenated stretch, and the classes of its first and last characters.
#include "node/ContextBaseText.h"

#include "composer/BreakNode.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "shaping/TQGlyphLayout.h"
#include "support/AssertionCapture.h"
#include "support/LayoutFakes.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

namespace {

struct FixedAkiStyle : tqfake::DrawingStyle {
    struct Mojikumi : tqfake::MojikumiStyle {
        double GetAkiAfter() override { return after; }
        double after = -1.0;
    } facet;
    TE::IMojikumiStyle* GetMojikumiStyle() override { return &facet; }
    int32_t GetFontScript() override { return 1; }
};

class JapaneseLeaf : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        leaf = new Context_BaseText(&root, 0);
        root.AppendChild(leaf);
        leaf->fJapanese = 1;
    }
    void Load(std::u16string_view units, std::vector<TE::IDrawingStyle*> perRun, std::vector<int32_t> counts) {
        leaf->fText = TE::UTF16String(units);
        leaf->fRuns.clear();
        for (size_t r = 0; r < counts.size(); ++r) {
            TextRun run(perRun[r]);
            run.fCharCount = run.fOutputCount = counts[r];
            leaf->fRuns.push_back(run);
        }
        leaf->fCharCount = static_cast<int32_t>(leaf->fText.CodePointCount());
        leaf->fLayout = std::make_unique<TQ_GlyphLayout>();
        tqfake::MeasureFixed(*leaf->fLayout, leaf->fText, [](char32_t) { return 12.0; });
        leaf->fWidth = leaf->fLayout->fWidth;
    }

    TQ_Composer composer;
    Context_Root root{&composer};
    Context_BaseText* leaf = nullptr;
    FixedAkiStyle plain, fixed, negative;
};

}  // namespace

// Each part of a hyphenated stretch carries the fixed aki of its own characters; a negative
// fixed aki is fixed too (only -1.0 leaves the aki to the table).
TEST_F(JapaneseLeaf, HyphenationPartsCarryTheirFixedAki) {
    fixed.facet.after = 0.5;      // 6 points at 12 pt
    negative.facet.after = -0.25;  // -3 points
    Load(u"abcdef", {&fixed, &negative}, {2, 4});
    const TE::UTF16String first(u"abc"), second(u"def");
    leaf->AddBreakCandidate(0, 6, &first, &second, 80, nullptr);
    ASSERT_EQ(leaf->fCandidates.fFirstParts.size(), 1u);
    EXPECT_DOUBLE_EQ(leaf->fCandidates.fFirstParts[0].fWidth, 36.0 + 6.0 + 6.0 - 3.0);
    EXPECT_DOUBLE_EQ(leaf->fCandidates.fSecondParts[0].fWidth, 36.0 - 9.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(JapaneseLeaf, FirstAndLastCharacterClasses) {
    Load(u"\u300C\u6F22\u3002", {&plain}, {3});
    uint16_t cls = 99;
    uint32_t c = 0;
    EXPECT_TRUE(leaf->GetFirstCharInfo(&cls, &c, nullptr, true));
    EXPECT_EQ(c, 0x300Cu);
    EXPECT_EQ(cls, 1);
    EXPECT_TRUE(leaf->GetLastCharInfo(&cls, &c, nullptr, true));
    EXPECT_EQ(c, 0x3002u);
    EXPECT_EQ(cls, 6);
    EXPECT_TRUE(TakeAssertions().empty());
}
