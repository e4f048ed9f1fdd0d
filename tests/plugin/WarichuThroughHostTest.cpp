// Warichu notes in stories set by the Japanese composers of the loaded libtq.so in IPAMincho.

#include "support/LoadedStoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

class WarichuThroughHost : public tqtest::LoadedStoryFixture {
protected:
    // `before` kanji of body text, the note, then `after` kanji.
    void SetNote(int32_t before, const std::u16string& note, int32_t after, const host::attributes::TextAttributes& noteValues) {
        std::u16string text(static_cast<size_t>(before), u'\u672C');
        text += note;
        text += std::u16string(static_cast<size_t>(after), u'\u6587');
        text += u"\r";
        IVXUnknown* body = Make(Mincho());
        story->SetText(text, body, body);
        host::attributes::TextAttributes v = noteValues;
        v.warichu = true;
        story->SetCharacterAttributes(before, static_cast<int32_t>(note.size()), Make(v));
    }
    // The note's set run on the line and its small-line runs.
    static IWaxRun* SetRun(const host::WaxLine& line) {
        for (int32_t r = 0; r < line.runs.Count(); ++r)
            if (line.runs.At(r)->GetRunClass() == kWaxWarichuSetClass) return line.runs.At(r);
        return nullptr;
    }
    struct SmallLine {
        double x = 0.0;  // in the set
        std::vector<host::WaxGlyph> glyphs;
        double Width() const {
            double w = 0.0;
            for (const host::WaxGlyph& g : glyphs) w += g.advance;
            return w;
        }
    };
    static std::vector<SmallLine> SmallLines(IWaxRun* set) {
        std::vector<SmallLine> out;
        InterfacePtr<IWaxRunCollection> lines(set, IID_IWAXRUNCOLLECTION);
        for (int32_t i = 0; lines && i < lines->Count(); ++i) {
            IWaxRun* line = lines->GetRun(i);
            InterfacePtr<IWaxRunCollection> runs(line, IID_IWAXRUNCOLLECTION);
            SmallLine small;
            for (int32_t r = 0; runs && r < runs->Count(); ++r) {
                IWaxRun* run = runs->GetRun(r);
                if (r == 0) small.x = ToDouble(line->GetX()) + ToDouble(run->GetX());
                if (const auto* glyphs = host::GlyphsOf(run))
                    for (const host::WaxGlyph& g : *glyphs)
                        if (g.glyph != 0xFFFFFFFF) small.glyphs.push_back(g);
            }
            out.push_back(std::move(small));
        }
        return out;
    }
    // Every character of each line lies in one of its pieces, and no piece's text is wider than
    // the piece (a small line's text is measured over its own note, not the text after it).
    static void ExpectEveryCharacterInOnePiece(const std::vector<host::WaxLineRef>& lines) {
        for (const auto& line : lines) {
            uint32_t inPieces = 0;
            for (const host::WaxSegment& s : line->segments) {
                inPieces += s.characters;
                if (s.characters > 0) {
                    EXPECT_LE(s.textWidth, s.width + kTolerance) << "the line at " << line->textStart;
                }
            }
            EXPECT_EQ(inPieces, line->characters) << "the line at " << line->textStart;
        }
    }
};

// A note of twelve kana after sixteen kanji: the whole note, two small lines of six, fits the
// first line. Set again from the paragraph's stored break table the note keeps its small lines.
TEST_F(WarichuThroughHost, ANoteSetAgainFromTheStoredTableKeepsItsSmallLines) {
    for (const char* composer : kComposers) {
        SCOPED_TRACE(composer);
        SetNote(16, std::u16string(12, u'\u3042'), 4, Mincho());
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(Flow(composer).complete) << pass;
            ASSERT_EQ(Lines().size(), 2u) << pass;
            IWaxRun* set = SetRun(*Lines()[0]);
            ASSERT_TRUE(set) << pass;
            const std::vector<SmallLine> small = SmallLines(set);
            ASSERT_EQ(small.size(), 2u) << pass;
            EXPECT_EQ(small[0].glyphs.size(), 6u) << pass;
            EXPECT_EQ(small[1].glyphs.size(), 6u) << pass;
            ExpectEveryCharacterInOnePiece(Lines());
        }
        ExpectNoAssertions(composer);
    }
}

// Eighteen kanji and a note of twelve kana in a line of twenty: the whole note (30 wide) does not
// fit after them. With a minimum of two characters before a split the note is split there; with
// more characters than its whole small lines hold, only the whole note is offered and it moves to
// the next line.
TEST_F(WarichuThroughHost, TheMinimumBeforeASplitLeavesOnlyTheWholeNote) {
    struct Case {
        int16_t minBefore;
        bool split;
    };
    for (const Case c : {Case{2, true}, Case{4, true}, Case{6, false}, Case{20, false}}) {
        for (const char* composer : kComposers) {
            SCOPED_TRACE(std::string(composer) + ", minimum " + std::to_string(c.minBefore));
            host::attributes::TextAttributes note = Mincho();
            note.warichuMinBefore = c.minBefore;
            note.warichuMinAfter = 1;
            SetNote(18, std::u16string(12, u'\u3042'), 4, note);
            ASSERT_TRUE(Flow(composer).complete);
            ASSERT_GE(Lines().size(), 2u);
            const int32_t second = Lines()[1]->textStart;
            if (c.split) {
                EXPECT_GT(second, 18) << "the note's first part stays on the first line";
                EXPECT_LT(second, 30);
                EXPECT_TRUE(SetRun(*Lines()[0]));
                EXPECT_TRUE(SetRun(*Lines()[1]));
                // The part before the split keeps at least the minimum on each of its small lines.
                for (const SmallLine& s : SmallLines(SetRun(*Lines()[0])))
                    EXPECT_GE(static_cast<int>(s.glyphs.size()), c.minBefore);
            } else {
                EXPECT_EQ(second, 18) << "the whole note moves to the next line";
                EXPECT_FALSE(SetRun(*Lines()[0]));
                ASSERT_TRUE(SetRun(*Lines()[1]));
                const std::vector<SmallLine> small = SmallLines(SetRun(*Lines()[1]));
                ASSERT_EQ(small.size(), 2u);
                EXPECT_EQ(small[0].glyphs.size() + small[1].glyphs.size(), 12u);
            }
            ExpectEveryCharacterInOnePiece(Lines());
            ExpectNoAssertions(composer);
        }
    }
}

// A tab in a note is set as an ideographic space: same glyph, same advance, same small lines.
TEST_F(WarichuThroughHost, ATabInANoteMeasuresAsAnIdeographicSpace) {
    for (const char* composer : kComposers) {
        SCOPED_TRACE(composer);
        std::vector<std::vector<SmallLine>> sets;
        for (const std::u16string& note : {std::u16string(u"\u3042\u3042\t\u3042\u3042"),
                                           std::u16string(u"\u3042\u3042\u3000\u3042\u3042")}) {
            SetNote(2, note, 4, Mincho());
            ASSERT_TRUE(Flow(composer).complete);
            ASSERT_EQ(Lines().size(), 1u);
            IWaxRun* set = SetRun(*Lines()[0]);
            ASSERT_TRUE(set);
            sets.push_back(SmallLines(set));
        }
        ASSERT_EQ(sets[0].size(), sets[1].size());
        for (size_t i = 0; i < sets[0].size(); ++i) {
            EXPECT_NEAR(sets[0][i].x, sets[1][i].x, kTolerance) << i;
            ASSERT_EQ(sets[0][i].glyphs.size(), sets[1][i].glyphs.size()) << i;
            for (size_t g = 0; g < sets[0][i].glyphs.size(); ++g) {
                EXPECT_EQ(sets[0][i].glyphs[g].glyph, sets[1][i].glyphs[g].glyph) << i << "/" << g;
                EXPECT_NEAR(sets[0][i].glyphs[g].advance, sets[1][i].glyphs[g].advance, kTolerance) << i << "/" << g;
            }
        }
        EXPECT_NEAR(sets[0][0].glyphs.back().advance, 5.0, kTolerance) << "an em at half size";
        ExpectNoAssertions(composer);
    }
}

// Seven kana in three small lines (three, two and two: 15, 10 and 10 wide). The note's alignment
// sets its last small line at the start, centre or end and justifies the others to the widest;
// towards or away from the spine sets the last one by the page's side (the host's values 8 and 9).
TEST_F(WarichuThroughHost, WarichuAlignmentsPlaceTheSmallLines) {
    struct Case {
        int32_t alignment;
        bool leftPage;
        double lastX;
        bool othersJustified;
    };
    const Case cases[] = {
        {4, false, 0.0, true},  {5, false, 2.5, true},  {6, false, 5.0, true},
        {8, false, 0.0, false}, {8, true, 5.0, false},  // towards the spine
        {9, false, 5.0, false}, {9, true, 0.0, false},  // away from it
    };
    for (const Case& c : cases) {
        for (const char* composer : kComposers) {
            SCOPED_TRACE(std::string(composer) + ", alignment " + std::to_string(c.alignment) +
                         OnPage(c.leftPage));
            host::Story& s = StoryOnPage(c.leftPage);
            host::attributes::TextAttributes note = Mincho();
            note.warichu = true;
            note.warichuLines = 3;
            note.warichuAlignment = c.alignment;
            IVXUnknown* body = Make(Mincho());
            s.SetText(u"\u672C\u672C\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u6587\u6587\r", body, body);
            s.SetCharacterAttributes(2, 7, Make(note));
            ASSERT_TRUE(FlowWith(doc, s, composer).complete);
            const auto& lines = doc.GetChain(s)->lines;
            ASSERT_EQ(lines.size(), 1u);
            IWaxRun* set = SetRun(*lines[0]);
            ASSERT_TRUE(set);
            const std::vector<SmallLine> small = SmallLines(set);
            ASSERT_EQ(small.size(), 3u);
            EXPECT_EQ(small[0].glyphs.size(), 3u);
            EXPECT_NEAR(small[0].Width(), 15.0, kTolerance);
            EXPECT_NEAR(small[1].Width(), c.othersJustified ? 15.0 : 10.0, kTolerance) << "the middle line";
            EXPECT_NEAR(small[1].x, 0.0, kTolerance);
            EXPECT_NEAR(small[2].Width(), 10.0, kTolerance);
            EXPECT_NEAR(small[2].x, c.lastX, kTolerance) << "the last small line";
            ExpectEveryCharacterInOnePiece(lines);
            s.SetText(u"", nullptr, nullptr);
            ExpectNoAssertions(composer);
        }
    }
}

}  // namespace
