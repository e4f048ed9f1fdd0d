// Warichu notes of many break opportunities, against results recorded from a plain scan of every
// split (each small line measured from its first record on, each character asked of the scanner
// on its own): the candidates and the line divisions the line table registers, and the lines and
// pieces of real stories. Widths are not dyadic, so a search that adds or compares in another
// order shows here.
//
// A digest covers each case; on a mismatch the message holds the full listing.

#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/WarichuBreakCache.h"
#include "node/BreakCandidateList.h"
#include "node/WarichuLineTable.h"
#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include "attributes/AttributeSet.h"
#include "core/Session.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/ListingDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// IsWarichu and the scale are constants and the rest are public fields, so a case must set those
// fields before the table is built for it to see one style throughout.
class Warichu : public tqfake::WarichuStyle {
public:
    bool IsWarichu() override { return true; }
    int16_t GetLineCount() override { return lines; }
    double GetWarichuScale() override { return 0.5; }
    int16_t GetMinCharsBeforeBreak() override { return minBefore; }
    int16_t GetMinCharsAfterBreak() override { return minAfter; }
    int16_t lines = 2;
    int16_t minBefore = 1;
    int16_t minAfter = 1;
};

using tqtest::ListingDigest;

// All three doubles go to snprintf whatever the format uses. Surplus arguments are ignored, but
// each conversion must be a floating one, as integers have become doubles by then. Text past 127
// characters is cut; three %.17g values with two spaces take at most 74.
void Append(std::string* out, const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    *out += buffer;
}

void AppendNode(std::string* out, const BreakNode& b) {
    // Seventeen significant digits tell any two different doubles apart: 0.1 + 0.2 prints as
    // 0.30000000000000004 and 0.3 as 0.29999999999999999. A sum that differs in its last bit
    // therefore changes the digest.
    Append(out, "%.17g %.17g %.17g", b.fOffset, b.fWidth, b.fSpaceWidth);
    Append(out, " %.17g %.17g", b.fStartAdjust, b.fEndAdjust);
    Append(out, " %.0f %.0f\n", b.fFlags, b.fBreakType);
}

struct TableCase {
    const char* name;
    int records;
    int16_t lines;
    int16_t minBefore;
    int16_t minAfter;
    int forcedEvery;  // a forced line break on every such record; 0 for none
    // Taken over the text that ComposeTable returns, so a change of its format, order or headings
    // invalidates the recorded values too.
    uint64_t digest;
};

// A note's records: widths of a few sizes, punctuation whose end can be squeezed, pairs that may
// not be broken apart, characters of two positions.
std::string ComposeTable(const TableCase& c) {
    Warichu style;
    style.lines = c.lines;
    style.minBefore = c.minBefore;
    style.minAfter = c.minAfter;
    TQ_Composer composer;
    TQTable breaks(&composer, false);
    BreakCandidateList output;
    constexpr uint32_t kStart = 40;
    // The output list and the style are passed by address, so they are declared first and outlive
    // the table.
    WarichuLineTable table(&output, &style, kStart);
    int total = 0;
    for (int i = 0; i < c.records; ++i) {
        BreakNode b;
        b.fOffset = static_cast<int16_t>(i % 11 == 3 ? 2 : 1);
        // The factor is (i * 7) % 5, which runs 0, 2, 4, 1, 3, so the widths go 5.0, 5.6, 6.2,
        // 5.3, 5.9 and repeat. Record 3 covers two characters and gets 5.3 + 4.7, about 10.0.
        b.fWidth = 5.0 + 0.3 * (i * 7 % 5) + (i % 11 == 3 ? 4.7 : 0.0);
        if (i % 6 == 5) {
            b.fEndAdjust = -2.35;
            b.fTrailingSpace = 0.7;
        }
        if (i % 9 == 4) b.fStartAdjust = -1.1;
        b.fSpaceWidth = i % 4 == 0 ? 1.3 : 0.0;
        // The two flags mark both sides of one boundary: between records 7 and 8, then 20 and 21,
        // and so on.
        if (i % 13 == 7) b.fFlags |= BreakFlag::kNoBreakHere;
        if (i % 13 == 8) b.fFlags |= BreakFlag::kNoBreakBefore;
        // With 40 in 100 records, records 39 and 79 are forced and the last 20 follow without one;
        // 300 in 500 forces record 299 alone.
        if (c.forcedEvery > 0 && i % c.forcedEvery == c.forcedEvery - 1) b.fBreakType = BreakType::kLineEnd;
        table.Add(b);
        // Counts characters, not records: 20 records, two of them double, give 22.
        total += b.fOffset;
    }
    // The forced count is final only after the last Add. Without forced breaks the even split
    // comes before the candidate search; with them one call does the layout.
    if (table.fForcedCount == 0) {
        table.SplitEvenly();
        table.FindSplitCandidates(&breaks);
    } else {
        table.LayoutWithForcedBreaks(&breaks);
    }

    std::string out;
    for (const BreakNode& b : output.fPending) AppendNode(&out, b);
    out += "parts\n";
    // The two lists are parallel, so the size of the first bounds both.
    for (size_t i = 0; i < output.fFirstParts.size(); ++i) {
        AppendNode(&out, output.fFirstParts[i]);
        AppendNode(&out, output.fSecondParts[i]);
    }
    out += "divisions\n";
    if (const WarichuBreakCache* cache = breaks.fWarichuCache.get()) {
        // The end is included, so the position after the last character is looked up too: 22
        // characters give the keys 40 to 62.
        for (int32_t key = kStart; key <= static_cast<int32_t>(kStart) + total; ++key) {
            const int32_t n = cache->LookupCount(key);
            if (n == 0) continue;
            Append(&out, "%.0f:", key);
            // A count stands for pairs of entries: a count of 3 prints six numbers after the key.
            for (int32_t i = 0; i < 2 * n; ++i) Append(&out, " %.0f", cache->LookupEntry(key, static_cast<uint32_t>(i), false));
            out += "\n";
        }
    }
    return out;
}

TEST(WarichuRecorded, TheLineTableOffersTheRecordedCandidatesAndDivisions) {
    const TableCase cases[] = {
        {"20 opportunities", 20, 2, 1, 1, 0, 0xDFCDBB333997FFE5ull},
        {"100 opportunities", 100, 2, 1, 1, 0, 0x9227B26E66971667ull},
        {"500 opportunities", 500, 2, 1, 1, 0, 0x409DFE4DF39245B9ull},
        {"100 opportunities, three lines", 100, 3, 1, 1, 0, 0xD11E37D77A916282ull},
        {"500 opportunities, minimum before a split", 500, 2, 30, 4, 0, 0x89983E4CF83A773Cull},
        {"a minimum before longer than the note", 100, 2, 200, 1, 0, 0x6481CAC124DE50A2ull},
        {"forced breaks", 100, 3, 1, 1, 40, 0x01807FA62A5B8272ull},
        {"one forced break in 500", 500, 2, 1, 1, 300, 0x0031F2D76FBCCFE2ull},
    };
    for (const TableCase& c : cases) {
        const std::string listing = ComposeTable(c);
        EXPECT_EQ(ListingDigest(listing), c.digest) << c.name << "\n" << listing;
    }
}

// One paragraph in IPAMincho 10, justified, in a column 200 wide and tall enough for every line.
struct WarichuStories : AssertionCapture {
    // Members are built in this order and destroyed in reverse: the session outlives the document,
    // and the story, page and frame are references obtained from a document that already exists.
    host::SessionScope session;
    host::Document doc{"notes"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{50, 50, 20000, 250}, 1, 0.0);
    // Holds one reference to each set that Make creates; TearDown releases them while the document
    // still exists.
    std::vector<host::attributes::AttributeSet*> owned;

    void SetUp() override {
        AssertionCapture::SetUp();
        doc.AddToChain(story, frame);
    }
    void TearDown() override {
        for (auto* a : owned) a->Release();
        AssertionCapture::TearDown();
    }
    IVXUnknown* Make(const host::attributes::TextAttributes& v) {
        owned.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }

    // Body text with a note of `note` characters of kana, kanji and commas (a line-end character
    // every `forcedEvery`, none for 0) after its first 30.
    std::string Compose(int note, int forcedEvery, int16_t minBefore, bool single) {
        // Ten characters, so three units make exactly the 30 at which the note's attributes start.
        // The note unit has nine.
        const std::u16string unit = u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u7D44\u3080\u3002";
        const std::u16string noteUnit = u"\u3042\u3044\u3001\u6F22\u5B57\u304B\u306A\u3002\u3046";
        std::u16string text;
        while (text.size() < 30) text += unit;
        for (int i = 0; i < note; ++i) {
            // A forced break replaces a character instead of adding one, so the note keeps its
            // length and the attribute range below still fits. With 45 in 100 these are characters
            // 44 and 89.
            const bool forced = forcedEvery > 0 && i % forcedEvery == forcedEvery - 1;
            text += forced ? u'\n' : noteUnit[static_cast<size_t>(i) % noteUnit.size()];
        }
        text += unit + unit + u"\r";
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.alignment = 4;
        IVXUnknown* plain = Make(v);
        story.SetText(text, plain, plain);
        // All cases and both composers share one story, so the lines of the previous composition
        // are dropped first.
        doc.GetChain(story)->lines.clear();
        // The note reuses the body's values and differs only in these two fields. Its attributes
        // go on after SetText, which sets the plain ones on the whole text.
        v.warichu = true;
        v.warichuMinBefore = minBefore;
        story.SetCharacterAttributes(30, note, Make(v));
        std::unique_ptr<ParagraphComposerImpl> composer;
        if (single) composer = std::make_unique<SinglelineComposer_J>(nullptr);
        else composer = std::make_unique<ParagraphComposer_J>(nullptr);
        // An unfinished flow returns this word, which then stands in the failure message in place
        // of the lines.
        if (!host::FlowStory(doc, story, composer.get()).complete) return "incomplete";

        std::string out;
        for (const auto& line : doc.GetChain(story)->lines) {
            Append(&out, "line %.0f %.0f:", line->textStart, line->characters);
            for (const host::WaxSegment& s : line->segments) {
                Append(&out, " [%.4f %.4f %.0f]", s.left, s.width, s.characters);
            }
            out += "\n";
        }
        // Takes the assertions raised so far without checking them; this test judges the lines
        // alone.
        TakeAssertions();
        return out;
    }
};

TEST_F(WarichuStories, LinesAndPiecesAreTheRecordedOnes) {
    struct Case {
        const char* name;
        int note;
        int forcedEvery;
        int16_t minBefore;
        // Indexed by the loop variable single. Equal values mean that both composers set the same
        // lines, as for the notes of 20 and 100 without a forced break.
        uint64_t digest[2];  // paragraph composer, single-line composer
    };
    const Case cases[] = {
        {"20 opportunities", 20, 0, 2, {0xD7EE4642B53E007Aull, 0xD7EE4642B53E007Aull}},
        {"100 opportunities", 100, 0, 2, {0xAE7E2C637D69F575ull, 0xAE7E2C637D69F575ull}},
        {"500 opportunities", 500, 0, 2, {0xF3EF40E3EBB13518ull, 0x094E61E951186FE2ull}},
        {"a forced break", 100, 45, 2, {0x09199A7AB2037A2Aull, 0x367DCAC5946A52FAull}},
        {"minimum before a split", 100, 0, 40, {0xF8980230511C7B50ull, 0x8223A0B5B8A74360ull}},
    };
    for (const Case& c : cases) {
        for (int single = 0; single < 2; ++single) {
            const std::string listing = Compose(c.note, c.forcedEvery, c.minBefore, single != 0);
            EXPECT_EQ(ListingDigest(listing), c.digest[single]) << c.name << (single ? ", single-line" : "") << "\n" << listing;
        }
    }
}

}  // namespace
