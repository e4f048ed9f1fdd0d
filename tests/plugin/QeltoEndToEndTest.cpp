// Complex-script paragraphs composed end to end through the loaded module with both complex-script
// composers and the host's shaping engine: every line's glyphs in the wax against HarfBuzz over
// ICU's visual runs of the line's text, justified Arabic filling its lines, right-to-left lines
// aligned once, and a right tab with a dot leader in Hebrew.

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontLibrary.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include "support/LoadedModuleFixture.h"

#include <hb.h>
#include <unicode/ubidi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Entries with this id are left out wherever visible glyphs are collected or measured.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

struct PenGlyph {
    uint32_t glyph;
    double x;
    double advance;
};

// A test calls SetText, then Flow, then reads the chain's lines. SetText also chooses the face and
// the paragraph direction that Visible and Expected rely on, so it has to run before either of
// them.
class QeltoEndToEnd : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
        chain = doc.GetChain(story);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        // The story is emptied first so that its text no longer uses the styles. There is one
        // style per SetText call, and a looping test makes several.
        for (auto* s : styles) s->Release();
        LoadedModuleFixture::TearDown();
    }

    // A null language keeps the default of the attributes. With auto leading off and 18 points
    // between lines, the 600-point column has room for about 33 lines, so the short samples fit in
    // the one frame.
    void SetText(const std::u16string& text, const char* family, const char* language, bool rtl, int32_t alignment,
                 std::vector<host::attributes::TabStopValues> tabs = {}) {
        host::attributes::TextAttributes values;
        values.fontFamily = family;
        values.fontStyle = "Regular";
        values.pointSize = 12.0;
        values.autoLeading = false;
        values.leading = 18.0;
        values.alignment = alignment;
        values.rightToLeft = rtl;
        if (language) values.language = language;
        values.minimumWordLength = 10000;  // no hyphenation
        values.tabStops = std::move(tabs);
        styles.push_back(host::attributes::AttributeSet::Create(values, doc.GetDataBase()));
        // Shaping for the expected glyphs uses this face, so it is looked up by the family and
        // style just given to the text.
        face = host::fonts::FontLibrary::Instance().Find(family, "Regular");
        fRightToLeft = rtl;
        IVXUnknown* style = static_cast<IDrawingStyleAttributes*>(styles.back());
        story.SetText(text, style, style);
    }

    host::FlowResult Flow(const char* composerName) {
        IParagraphComposer* composer = host::CreateComposer(composerName);
        // Not fatal, because GoogleTest's ASSERT macros need a function returning void.
        EXPECT_NE(composer, nullptr) << composerName;
        host::ComposeSettings settings;
        // The composer's name decides the mode: "TQ Single Qelto" turns singleLine on and "TQ
        // Composer Qelto" leaves it off.
        settings.singleLine = std::string(composerName).find("Single") != std::string::npos;
        // Tests flow the same chain repeatedly; lines of an earlier pass must not be counted with
        // the new ones.
        chain->lines.clear();
        host::FlowResult result = host::FlowStory(doc, story, composer, settings);
        if (composer) composer->Release();
        return result;
    }

    std::u16string TextOf(const host::WaxLine& line) const {
        return story.GetText().substr(static_cast<std::size_t>(line.textStart), line.characters);
    }

    // Every glyph of the line's runs in glyph order, at its pen x from the line's start.
    static std::vector<PenGlyph> Written(const host::WaxLine& line) {
        std::vector<PenGlyph> out;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            // The pen starts afresh at each run's own x and moves on by the advances: a run at 50
            // with advances 6 and 7 puts its glyphs at 50 and 56.
            double x = run->GetX().Value();
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                out.push_back({g.glyph, x, g.advance});
                x += g.advance;
            }
        }
        return out;
    }

    // The glyph ids that take room and are not spaces.
    std::vector<uint32_t> Visible(const std::vector<PenGlyph>& glyphs) const {
        // The written order is kept, not sorted, so a comparison with Expected also fails when
        // runs or glyphs are in the wrong visual order.
        std::vector<uint32_t> ids;
        const uint32_t space = face->GlyphForChar(U' ');
        for (const PenGlyph& g : glyphs)
            if (g.glyph != kNoGlyph && g.glyph != space) ids.push_back(g.glyph);
        return ids;
    }

    // HarfBuzz over ICU's visual runs of the line's text, in visual order.
    std::vector<uint32_t> Expected(const std::u16string& lineText) const {
        // Trailing spaces and the return have no visible glyph to compare, so they are trimmed
        // before the bidi analysis. The copy must outlive the UBiDi object, which keeps a pointer
        // to the text and does not copy it.
        std::u16string text = lineText;
        while (!text.empty() && (text.back() == u'\r' || text.back() == u' ')) text.pop_back();
        // ICU calls return at once when the status passed in is already a failure, so it has to
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_open();
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                      fRightToLeft ? 1 : 0, nullptr, &status);
        const int32_t runs = ubidi_countRuns(bidi, &status);
        std::vector<uint32_t> ids;
        const uint32_t space = face->GlyphForChar(U' ');
        for (int32_t r = 0; r < runs; ++r) {
            int32_t start = 0, length = 0;
            // Run r is counted from the left of the line, while start and length are logical
            // positions in the text. In a Hebrew line "2026" comes back as a run of its own, read
            // left to right.
            const UBiDiDirection direction = ubidi_getVisualRun(bidi, r, &start, &length);
            hb_buffer_t* buffer = hb_buffer_create();
            // The whole text is passed with the run as a window into it, so HarfBuzz sees the
            // neighbouring characters and Arabic letters at a run's edge get their joined forms.
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                                static_cast<int>(text.size()), static_cast<unsigned>(start), length);
            hb_buffer_set_direction(buffer, direction == UBIDI_RTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            // Fills in just what is still unset, here script and language. The direction must be
            // set before it, or it would be guessed from the text instead of taken from the bidi
            // run.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(face->HarfBuzzFont(), buffer, nullptr, 0);
            unsigned count = 0;
            // After shaping, the codepoint field holds a glyph id. Right-to-left output is already
            // in left-to-right visual order, so appending run after run gives the order on the
            // line. The array belongs to the buffer and must be read before the buffer is
            // destroyed.
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            for (unsigned k = 0; k < count; ++k)
                if (info[k].codepoint != space) ids.push_back(info[k].codepoint);
            hb_buffer_destroy(buffer);
        }
        ubidi_close(bidi);
        return ids;
    }

    // Left and right ends of the glyphs that take room.
    static std::pair<double, double> Extent(const std::vector<PenGlyph>& glyphs, uint32_t space) {
        // The limits start inverted so that the first glyph sets both. If no glyph counts, they
        // come back as 1e30 and -1e30, which fails the near-checks on the edges.
        double left = 1e30, right = -1e30;
        for (const PenGlyph& g : glyphs) {
            // Combining marks without an advance are passed over, as their pen position says
            // nothing about where the line's ink begins or ends.
            if (g.glyph == kNoGlyph || g.glyph == space || g.advance <= 0.0) continue;
            left = std::min(left, g.x);
            right = std::max(right, g.x + g.advance);
        }
        return {left, right};
    }

    void ExpectCoversTheStory() {
        int32_t at = 0;
        // A line must start where the one before it ended, and the sum must reach the story's
        // length, so a gap, an overlap or lost text at the end is caught.
        for (const host::WaxLineRef& line : chain->lines) {
            EXPECT_EQ(line->textStart, at);
            at += static_cast<int32_t>(line->characters);
        }
        EXPECT_EQ(at, story.GetLength());
    }

    host::Document doc{"complex scripts"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // One column 200 points wide and 600 high.
    host::Frame& frame = doc.NewFrame(page, host::Rect{100, 50, 700, 250}, 1, 0.0);
    host::TextChain* chain = nullptr;
    // Holds one reference to each set, released in TearDown.
    std::vector<host::attributes::AttributeSet*> styles;
    std::shared_ptr<host::fonts::FontFace> face;
    bool fRightToLeft = false;
};

struct Sample {
    const char* name;
    const char* family;
    const char* language;
    bool rtl;
    std::u16string text;
};

// Arabic brings joining letters, the Hebrew paragraph has Latin words and numbers running against
// its direction, and Devanagari has conjuncts and reordered vowel signs in a left-to-right
// paragraph. The justification test takes the Arabic entry by its index 0, so it must stay first.
const Sample kSamples[] = {
    {"Arabic", "Noto Sans Arabic", "Arabic", true,
     u"\u062A\u0643\u062A\u0628 \u0647\u0630\u0647 \u0627\u0644\u0641\u0642\u0631\u0629 \u0628\u0627\u0644\u0639\u0631"
     u"\u0628\u064A\u0629 \u0644\u062A\u062C\u0631\u0628\u0629 \u062A\u0634\u0643\u064A\u0644 \u0627\u0644\u062D\u0631"
     u"\u0648\u0641 \u0627\u0644\u0645\u062A\u0635\u0644\u0629 \u0641\u0643\u0644 \u062D\u0631\u0641 \u064A\u0623\u062E"
     u"\u0630 \u0634\u0643\u0644\u0647 \u0645\u0646 \u062C\u064A\u0631\u0627\u0646\u0647 \u0641\u064A \u0623\u0648\u0644 "
     u"\u0627\u0644\u0643\u0644\u0645\u0629 \u0648\u0641\u064A \u0648\u0633\u0637\u0647\u0627 \u0648\u0641\u064A "
     u"\u0622\u062E\u0631\u0647\u0627 \u0648\u062A\u0644\u062A\u0642\u064A \u0627\u0644\u0644\u0627\u0645 "
     u"\u0628\u0627\u0644\u0623\u0644\u0641\r"},
    {"HebrewMixed", "FreeSans", "Hebrew", true,
     u"\u05D4\u05E4\u05E1\u05E7\u05D4 \u05D4\u05D6\u05D0\u05EA \u05DB\u05EA\u05D5\u05D1\u05D4 \u05D1\u05E2\u05D1\u05E8"
     u"\u05D9\u05EA \u05E2\u05DD \u05DE\u05D9\u05DC\u05D9\u05DD \u05DB\u05DE\u05D5 TQ Composer \u05D5\u05E2\u05DD "
     u"\u05DE\u05E1\u05E4\u05E8\u05D9\u05DD \u05DB\u05DE\u05D5 2026 \u05D5\u05D2\u05DD 314 \u05DB\u05D3\u05D9 "
     u"\u05DC\u05E8\u05D0\u05D5\u05EA \u05D0\u05EA \u05D4\u05E1\u05D3\u05E8\r"},
    {"Devanagari", "Noto Sans Devanagari", nullptr, false,
     u"\u092F\u0939 \u0905\u0928\u0941\u091A\u094D\u091B\u0947\u0926 \u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940 "
     u"\u0932\u093F\u092A\u093F \u092E\u0947\u0902 \u0932\u093F\u0916\u093E \u0917\u092F\u093E \u0939\u0948 \u0915\u0930"
     u"\u094D\u092E \u0927\u0930\u094D\u092E \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0936\u094D\u0930\u0926"
     u"\u094D\u0927\u093E \u0935\u093F\u0926\u094D\u092F\u093E \u0914\u0930 \u0939\u093F\u0928\u094D\u0926\u0940\r"},
};

TEST_F(QeltoEndToEnd, RaggedLinesAreHarfBuzzsGlyphsInIcusVisualOrder) {
    for (const Sample& sample : kSamples) {
        for (const char* composer : {"TQ Composer Qelto", "TQ Single Qelto"}) {
            SCOPED_TRACE(std::string(sample.name) + " " + composer);
            // Alignment follows the direction, 2 for right-to-left and 0 for left-to-right, so
            // each sample is set flush at its own start and ragged at its end.
            SetText(sample.text, sample.family, sample.language, sample.rtl, sample.rtl ? 2 : 0);
            ASSERT_TRUE(face);
            const host::FlowResult flow = Flow(composer);
            ASSERT_TRUE(flow.complete);
            // More than one line is required, so that a break and the reordering of each line by
            // itself are really tested.
            ASSERT_GT(chain->lines.size(), 1u);
            ExpectCoversTheStory();
            for (const host::WaxLineRef& line : chain->lines) {
                const std::u16string text = TextOf(*line);
                EXPECT_EQ(Visible(Written(*line)), Expected(text)) << line->textStart;
            }
        }
    }
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
}

TEST_F(QeltoEndToEnd, JustifiedArabicFillsEveryLineButTheLast) {
    for (const char* composer : {"TQ Composer Qelto", "TQ Single Qelto"}) {
        SCOPED_TRACE(composer);
        SetText(kSamples[0].text, kSamples[0].family, kSamples[0].language, true, 4);
        ASSERT_TRUE(Flow(composer).complete);
        // At least three lines, so two or more stretched ones are checked before the last.
        ASSERT_GT(chain->lines.size(), 2u);
        // Written as i + 1 < size to leave out the last line without subtracting from an unsigned
        // size.
        for (std::size_t i = 0; i + 1 < chain->lines.size(); ++i) {
            const host::WaxLine& line = *chain->lines[i];
            const auto [left, right] = Extent(Written(line), face->GlyphForChar(U' '));
            EXPECT_NEAR(left, 0.0, 0.01) << i;
            EXPECT_NEAR(right, line.segments[0].width, 0.01) << i;
        }
        // The last line is not stretched.
        const host::WaxLine& last = *chain->lines.back();
        const auto [left, right] = Extent(Written(last), face->GlyphForChar(U' '));
        // Compares the width covered rather than an edge, so the check holds wherever the last
        // line is placed; it must fall short of the full measure by over a point.
        EXPECT_LT(right - left, last.segments[0].width - 1.0);
    }
}

TEST_F(QeltoEndToEnd, AStartAlignedRightToLeftLineIsFlushRightOnce) {
    // Alignment 2 (right) is the start of a right-to-left paragraph; 0 (left) its end.
    for (int32_t alignment : {2, 0}) {
        SetText(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\r", "FreeSans", "Hebrew", true, alignment);
        ASSERT_TRUE(Flow("TQ Composer Qelto").complete);
        ASSERT_EQ(chain->lines.size(), 1u);
        const host::WaxLine& line = *chain->lines[0];
        const auto [left, right] = Extent(Written(line), face->GlyphForChar(U' '));
        // An alignment offset applied a second time would carry the right edge beyond the
        // segment's width, which the 0.01 tolerance would catch. With alignment 0 the line must
        // begin at 0 instead.
        if (alignment == 2) EXPECT_NEAR(right, line.segments[0].width, 0.01);
        else EXPECT_NEAR(left, 0.0, 0.01);
        EXPECT_EQ(Visible(Written(line)), Expected(TextOf(line)));
    }
}

TEST_F(QeltoEndToEnd, AHebrewRightTabWithADotLeader) {
    host::attributes::TabStopValues tab;
    tab.position = 150.0;
    tab.alignment = 2;  // right: in a right-to-left paragraph the text after it ends at the stop, from the right
    tab.leader = u".";
    SetText(u"\u05DE\u05D7\u05D9\u05E8\t12\r", "FreeSans", "Hebrew", true, 2, {tab});
    ASSERT_TRUE(Flow("TQ Single Qelto").complete);
    ASSERT_EQ(chain->lines.size(), 1u);
    const host::WaxLine& line = *chain->lines[0];
    const std::vector<PenGlyph> written = Written(line);
    const uint32_t dot = face->GlyphForChar(U'.');
    const uint32_t one = face->GlyphForChar(U'1');
    int dots = 0;
    // Digits keep their left-to-right order inside Hebrew, so the "1" marks the left edge of "12".
    // On a segment 200 points wide with the stop at 150, it should lie near 50. If no such glyph
    // is written, the value stays at 1e30 and the check fails.
    double digitsLeft = 1e30;
    for (const PenGlyph& g : written) {
        if (g.glyph == dot) ++dots;
        if (g.glyph == one) digitsLeft = std::min(digitsLeft, g.x);
    }
    // The text has no full stop of its own, so the dots counted come from the leader; more than
    // three show that it repeats to fill the gap.
    EXPECT_GT(dots, 3);
    // "12" ends (reading from the right) at the stop: its left edge lies 150 pt from the right.
    EXPECT_NEAR(digitsLeft, line.segments[0].width - 150.0, 0.5);
}

}  // namespace
