// Writing a text leaf through the wax builder: the calls it makes, where host wax runs begin, the
// pen position it hands on, and leaves whose runs end early or are missing.
#include "node/ContextBaseText.h"

#include "TEWaxBuilder.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "shaping/TQGlyphLayout.h"

#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"
#include "support/LayoutFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes each call as a word: "glyphs@x", "style", "g" (a glyph), "end" (a line end), "tab",
// "special", "object", "cluster", "mark", "finish", "finish+n" (with a cluster of n), "clear".
class RecordingBuilder : public tqfake::WaxBuilder {
public:
    void SetGlyphs(ComposeContext*, double penX, ShapedGlyph*, const float*, bool) override {
        // The position is cut to a whole number to keep the word short. The parameter hides the
        // member penX, which only the finishing calls return.
        calls.push_back("glyphs@" + std::to_string(static_cast<int>(penX)));
    }
    void SetShapedGlyphs(ComposeContext*, double penX, ShapedGlyph*, const float*, bool, const uint32_t*,
                         const uint32_t*, const uint32_t*, TEInputOutputMapping*, int32_t, int32_t glyphs) override {
        // Adds the glyph count after a slash, which tells a shaped line from a plain one.
        calls.push_back("shaped@" + std::to_string(static_cast<int>(penX)) + "/" + std::to_string(glyphs));
    }
    void SetDrawingStyle(TE::IDrawingStyle*, bool, bool) override { calls.push_back("style"); }
    bool WriteGlyph() override {
        calls.push_back("g");
        return false;
    }
    bool WriteLineEnd() override {
        calls.push_back("end");
        return false;
    }
    bool WriteTab() override {
        calls.push_back("tab");
        return tabBeginsRun;
    }
    bool WriteSpecialTab() override {
        calls.push_back("special");
        return false;
    }
    void WriteInlineObject(const InlineObjectRecord*) override { calls.push_back("object"); }
    bool WriteExpandedCharacter(TextRunPosition*, int32_t n, bool) override {
        calls.push_back("cluster" + std::to_string(n));
        return false;
    }
    void MarkSpecialCharacter(bool) override { calls.push_back("mark"); }
    double FinishRun() override {
        calls.push_back("finish");
        // A fixed 77 whatever was written. The advances in these tests would never add up to it,
        // so finding it in the origin proves that the leaf took the builder's pen.
        return penX;
    }
    double FinishRunWithCluster(int32_t n) override {
        calls.push_back("finish+" + std::to_string(n));
        return penX;
    }
    int32_t ClearGlyphs() override {
        calls.push_back("clear");
        return 0;
    }

    std::string Calls() const {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : " ") + c;
        return out;
    }

    std::vector<std::string> calls;
    double penX = 77.0;
    bool tabBeginsRun = false;
};

class WriteToWax : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        // The fixture keeps only a plain pointer for access and never deletes the leaf itself.
        leaf = new Context_BaseText(&root, 0);
        root.AppendChild(leaf);
    }

    // The text in runs of the given counts and styles (style a when none is given).
    void Load(std::u16string_view units, std::vector<int32_t> counts = {},
              std::vector<TE::IDrawingStyle*> styles = {}) {
        leaf->fText = TE::UTF16String(units);
        const int32_t n = static_cast<int32_t>(leaf->fText.CodePointCount());
        if (counts.empty()) counts = {n};
        leaf->fRuns.clear();
        for (size_t r = 0; r < counts.size(); ++r) {
            TextRun run(r < styles.size() ? styles[r] : &a);
            run.fCharCount = run.fOutputCount = counts[r];
            leaf->fRuns.push_back(run);
        }
        leaf->fCharCount = n;
        // A new layout on each load drops glyph shifts, expansions and object entries left by the
        // case before. Every character is 5 wide.
        leaf->fLayout = std::make_unique<TQ_GlyphLayout>();
        tqfake::MeasureFixed(*leaf->fLayout, leaf->fText, [](char32_t) { return 5.0; });
        leaf->fWidth = leaf->fLayout->fWidth;
    }

    std::string Write(double x = 10.0) {
        // WriteToWax changes the origin, so both it and the recorded calls are reset. Changes made
        // to the leaf's runs stay until the next Load.
        builder.calls.clear();
        origin[0] = x;
        leaf->WriteToWax(origin, &builder);
        return builder.Calls();
    }

    // The root takes the composer's address, so the composer is declared first and is destroyed
    // after it.
    TQ_Composer composer;
    Context_Root root{&composer};
    tqfake::DrawingStyle a, b;
    Context_BaseText* leaf = nullptr;
    RecordingBuilder builder;
    double origin[2] = {0.0, 0.0};
};

TEST_F(WriteToWax, RunsThatWriteAlikeMakeOneWaxRunAndAChangedOrientationSplitsThem) {
    Load(u"abcdef", {2, 2, 2});
    // Each text run sends its style, but "finish" comes only where a wax run ends: three alike
    // runs give three "style" and one "finish".
    EXPECT_EQ(Write(), "glyphs@10 style g g style g g style g g finish clear");
    EXPECT_EQ(origin[0], 77.0) << "the next leaf starts where the builder's pen is";

    // Only the middle run changes, so it differs from both neighbours and two breaks appear.
    leaf->fRuns[1].fFlags |= TextRun::kUpright;
    EXPECT_EQ(Write(), "glyphs@10 style g g finish style g g finish style g g finish clear");

    Load(u"abcd", {2, 2}, {&a, &b});
    EXPECT_EQ(Write(), "glyphs@10 style g g finish style g g finish clear");
    EXPECT_EQ(leaf->fRunOffset, 1);
    EXPECT_EQ(leaf->fRunIndex, 2);
    EXPECT_EQ(leaf->fPosition, 2) << "the last wax run began at the second run's first character";
}

TEST_F(WriteToWax, UniformAdvancesSplitRunsOnlyWhenTheyDiffer) {
    // Both values are exact as floats, so the equality test below is reliable. Both runs are
    // upright, which leaves the common advance as the only thing that can split them: 12 and 12
    // join, 12 and 10.5 do not.
    for (const float second : {10.5f, 12.0f}) {
        Load(u"abcd", {2, 2});
        for (TextRun& run : leaf->fRuns) run.fFlags |= TextRun::kEqualAdvances | TextRun::kUpright;
        leaf->fRuns[0].fCommonAdvance = 12.0f;
        leaf->fRuns[1].fCommonAdvance = second;
        const std::string expected = second == 12.0f ? "glyphs@10 style g g style g g finish clear"
                                                     : "glyphs@10 style g g finish style g g finish clear";
        EXPECT_EQ(Write(), expected) << "second advance " << second;
    }
}

TEST_F(WriteToWax, SpecialCharactersGoToTheirOwnBuilderCalls) {
    // The tab, the backspace and the carriage return each replace a glyph call by their own, and
    // none of them ends the wax run here.
    Load(u"a\tb\bc\r");
    EXPECT_EQ(Write(), "glyphs@10 style g tab g special g end finish clear");

    // A raised glyph begins a wax run of its own.
    Load(u"abc");
    // The break comes on both sides: before the raised glyph and again before the next one, which
    // is back on the baseline. The last wax run thus begins at position 2.
    leaf->fLayout->fGlyphs[1].SetY(-3.0);
    EXPECT_EQ(Write(), "glyphs@10 style g finish g finish g finish clear");
    EXPECT_EQ(leaf->fPosition, 2);

    // An expansion is one cluster of its characters.
    Load(u"abcd");
    // The expansion starts at character 1 and takes 2, so b and c become one call while a and d
    // stay single glyphs.
    leaf->fLayout->fBreakIndex.InsertExpansion(1, 2, 0);
    EXPECT_EQ(Write(), "glyphs@10 style g cluster2 g finish clear");
}

TEST_F(WriteToWax, AnInlineObjectIsARunOfItsOwnAndWithoutAnObjectAGlyph) {
    Load(u"a\uFFFCb");
    // The entry sits at 2, one past the object character's position 1. Its first value decides the
    // case: 7 makes an object, 0 below leaves an ordinary glyph.
    leaf->fLayout->fBreakIndex.SetValue(2, {7, 12.0});
    // The run before the object is finished first. No "finish" follows the object itself, so the
    // new start shows only in fPosition.
    EXPECT_EQ(Write(), "glyphs@10 style g finish object g finish clear");
    EXPECT_EQ(leaf->fPosition, 2) << "the character after the object starts a new wax run";

    Load(u"a\uFFFCb");
    leaf->fLayout->fBreakIndex.SetValue(2, {0, 12.0});
    EXPECT_EQ(Write(), "glyphs@10 style g g g finish clear");
}

TEST_F(WriteToWax, AHyphenatedLineEndFinishesItsLastRunWithTheAddedCharacters) {
    Load(u"hyph-");
    // The hyphen is already part of the text, so it is written as the fifth glyph. The count only
    // changes the closing call, from FinishRun to FinishRunWithCluster(1).
    leaf->fAppendedCount = 1;
    EXPECT_EQ(Write(), "glyphs@10 style g g g g g finish+1 clear");
}

TEST_F(WriteToWax, RunsThatEndEarlyLeaveTheRestInTheLastStyleAndNoRunsWriteNothing) {
    // The runs cover two of five characters and end in an empty run.
    Load(u"abcde", {2, 0});
    // The second "style" belongs to the empty run; the three characters that no run covers are
    // then written under it.
    EXPECT_EQ(Write(), "glyphs@10 style g g style g g g finish clear");

    Load(u"abc");
    // The runs are cleared after loading because Load turns an empty count list into one run over
    // the whole text. Without runs not even the glyphs are handed over, and the pen stays where it
    // was.
    leaf->fRuns.clear();
    EXPECT_EQ(Write(), "");
    EXPECT_EQ(origin[0], 10.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(WriteToWax, AComplexScriptLeafWalksItsGlyphsAndMarksSpecialCharacters) {
    composer.fComposerKind = 3;
    Load(u"a\u0018b");
    tqfake::MakeComplexScript(*leaf);
    // The first glyph's own offset is added to the pen, 10 + 2, which gives the 12 in the first
    // call.
    leaf->fLayout->fGlyphs[0].SetX(2.0);
    // The mark comes in addition to the glyph of U+0018, not instead of it, so three glyphs are
    // still written.
    EXPECT_EQ(Write(10.0), "shaped@12/3 style g mark g g finish clear");
    composer.fComposerKind = 0;
}

}  // namespace
