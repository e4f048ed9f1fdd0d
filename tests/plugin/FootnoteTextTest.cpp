// A footnote's own text composed by the loaded libtq.so: its reference character shows the
// footnote's number, found through the host's footnote utilities.

#include "support/LoadedStoryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kTolerance = 0.000488;

class FootnoteText : public tqtest::LoadedStoryFixture {
protected:
    // The width of the story's one line once the text is composed.
    double LineWidth(const std::u16string& text) {
        IVXUnknown* style = Make(host::attributes::TextAttributes{});
        story->SetText(text, style, style);
        EXPECT_TRUE(Flow("TQ Composer").complete);
        return Lines().size() == 1 ? Lines()[0]->Segment(0).textWidth : -1.0;
    }
};

// The story lists no reference at its U+0004: the number is its footnote's while the story is that
// footnote's text, and the host's text for no footnote once it is not; each line is as wide as
// the line with that text written out.
TEST_F(FootnoteText, TheReferenceInAFootnotesTextShowsItsNumber) {
    host::Story& body = doc.NewStory();
    host::CalculatedObject& note = doc.NewFootnote(body, 0, u"7", u"vii");
    note.textStory = story->GetUID();
    const double numbered = LineWidth(u"\u0004 The note.\r");
    EXPECT_NEAR(numbered, LineWidth(u"7 The note.\r"), kTolerance);
    note.textStory = kInvalidUID;
    const double unnumbered = LineWidth(u"\u0004 The note.\r");
    EXPECT_NEAR(unnumbered, LineWidth(u"# The note.\r"), kTolerance);
    EXPECT_GT(unnumbered - numbered, 0.5);
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
