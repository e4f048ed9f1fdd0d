// Narrow columns of English, German and Hungarian text composed and rebuilt through the loaded
// libtq.so, with the stand-in host's hyphenation service (libhyphen and Debian's patterns): where
// the lines break inside words, what the rebuilt lines show at those breaks, and the warning on a
// line that cannot avoid one hyphen too many.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "hyphenation/Hyphenator.h"
#include "hyphenation/Languages.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

const char16_t kEnglish[] =
    u"Typesetting software distributes the available measure between interword spaces, and "
    u"hyphenation considerably improves the uniformity of justified paragraphs in narrow "
    u"columns, particularly when the vocabulary contains extraordinarily long expressions.\r";
const char16_t kGerman[] =
    u"Die Silbentrennung verbessert die Gleichm\u00E4\u00DFigkeit der Wortabst\u00E4nde im Blocksatz "
    u"schmaler Spalten, besonders bei zusammengesetzten Hauptw\u00F6rtern wie "
    u"Rechtsschutzversicherungsgesellschaften oder Kraftfahrzeughaftpflichtversicherung.\r";
// The German sample document's first paragraph: hyphenated with another language's patterns it
// broke "gle-ichmäßige".
const char16_t kGermanSample[] =
    u"Die Silbentrennung bricht lange W\u00F6rter am Zeilenende, damit der Blocksatz auch in schmalen "
    u"Spalten gleichm\u00E4\u00DFige Wortabst\u00E4nde beh\u00E4lt. Zusammengesetzte Hauptw\u00F6rter wie "
    u"Donaudampfschifffahrtsgesellschaft, Rechtsschutzversicherungsgesellschaften oder "
    u"Kraftfahrzeughaftpflichtversicherung zeigen, warum die deutsche Sprache ohne Trennung kaum in "
    u"enge Satzspiegel passt.\r";

struct Column {
    const char* language;
    const char16_t* text;
};

class HyphenatedColumns : public tqtest::LoadedModuleFixture {
protected:
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
    }
    void TearDown() override {
        story.SetText(u"", nullptr, nullptr);
        if (style) style->Release();
        LoadedModuleFixture::TearDown();
    }

    // DejaVu Sans 10 on a leading of 12, justified (the last line left), in the language; the
    // minimums before and after an added hyphen.
    // Mode 2 hyphenates each language through its own patterns, mode 1 through the request's
    // default hyphenator.
    host::attributes::TextAttributes Values(const char* language, bool hyphenate, int16_t minimum = 3,
                                            int32_t mode = 2) {
        host::attributes::TextAttributes v;
        v.fontFamily = "DejaVu Sans";
        v.pointSize = 10.0;
        v.autoLeading = false;
        v.leading = 12.0;
        v.alignment = 4;
        v.language = language;
        v.hyphenationMode = hyphenate ? mode : 0;
        v.afterFirst = minimum;
        v.beforeLast = minimum;
        return v;
    }
    void SetText(const std::u16string& text, const host::attributes::TextAttributes& values) {
        // The new style is made before the old one goes, so it never takes the old one's place
        // (and its identity in the composer's caches).
        host::attributes::AttributeSet* old = style;
        style = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        if (old) old->Release();
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(style);
        story.SetText(text, run, run);
    }
    host::FlowResult Flow(const char* composerName) {
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        EXPECT_TRUE(composer) << composerName;
        doc.GetChain(story)->lines.clear();
        host::ComposeSettings settings;
        settings.singleLine = std::string(composerName) == "TQ Single";
        return host::FlowStory(doc, story, composer.get(), settings);
    }
    // A wrap over the column's right side leaves it `width` wide.
    void Narrow(double width) { page.wraps.push_back({host::Rect{0, width, 800, 110}, 0.0}); }
    const std::vector<host::WaxLineRef>& Lines() { return doc.GetChain(story)->lines; }

    // The rebuilt line's text as its runs' glyphs give it back through the font (the hyphen a
    // line end adds is a glyph of the last character's cluster).
    std::u16string Rebuilt(const host::WaxLine& line) const {
        std::u16string text;
        const auto face = style->Face();
        for (int32_t r = 0; r < line.runs.Count(); ++r)
            for (const host::WaxGlyph& g : *host::GlyphsOf(line.runs.At(r)))
                text += g.glyph == kNoGlyph ? u'\r' : static_cast<char16_t>(face->CharForGlyph(g.glyph));
        return text;
    }
    static bool IsLetter(char16_t c) { return u_isalpha(c) != 0; }

    // Lines that end inside a word of the story: the word and where the line ends in it.
    struct InnerBreak {
        std::u16string word;
        int position;
        const host::WaxLine* line;
    };
    std::vector<InnerBreak> InnerBreaks() {
        const std::u16string& text = story.GetText();
        std::vector<InnerBreak> out;
        for (const host::WaxLineRef& line : Lines()) {
            const auto end = static_cast<std::size_t>(line->textStart) + line->characters;
            if (end == 0 || end >= text.size() || !IsLetter(text[end - 1]) || !IsLetter(text[end])) continue;
            std::size_t a = end, b = end;
            while (a > 0 && IsLetter(text[a - 1])) --a;
            while (b < text.size() && IsLetter(text[b])) ++b;
            out.push_back({text.substr(a, b - a), static_cast<int>(end - a), line.get()});
        }
        return out;
    }
    // Every line that ends inside a word ends at a point of the language's patterns (their own
    // points, without the paragraph's minimums), at least `afterFirst` letters into the word and
    // `beforeLast` before its end, is marked hyphenated and is drawn with the hyphen.
    void ExpectBreaksAtPointsOf(const char* language, int afterFirst, int beforeLast) {
        const auto* info = host::hyphenation::FindLanguage(language);
        ASSERT_TRUE(info);
        auto patterns = host::hyphenation::Hyphenator::ForLanguage(*info);
        ASSERT_TRUE(patterns);
        const std::vector<InnerBreak> breaks = InnerBreaks();
        EXPECT_GE(breaks.size(), 2u) << "the narrow column hyphenates";
        for (const InnerBreak& b : breaks) {
            const std::string word(b.word.begin(), b.word.end());
            std::set<int> points;
            for (const auto& p : patterns->Hyphenate(b.word, 1, 1)) points.insert(p.position);
            EXPECT_TRUE(points.count(b.position)) << word << " at " << b.position;
            EXPECT_GE(b.position, afterFirst) << word;
            EXPECT_GE(static_cast<int>(b.word.size()) - b.position, beforeLast) << word;
            EXPECT_TRUE(b.line->hyphenated) << word;
            const std::u16string rebuilt = Rebuilt(*b.line);
            ASSERT_FALSE(rebuilt.empty());
            EXPECT_EQ(rebuilt.back(), u'-') << word << " [" << std::string(rebuilt.begin(), rebuilt.end()) << "]";
        }
    }
    void ExpectNoOtherAssertions() {
        for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message << " " << a.file << ":" << a.line;
    }

    host::Document doc{"hyphenated columns"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // One column 110 points wide.
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 800, 110}, 1, 0.0);
    host::attributes::AttributeSet* style = nullptr;
};

// Through the language's own patterns (mode 2) and through the request's default hyphenator
// (mode 1), which speaks the language of the paragraph it composes.
TEST_F(HyphenatedColumns, EveryAddedHyphenStandsAtAPatternPointOfTheParagraphsLanguageWithinTheMinimums) {
    for (const Column& column : {Column{"English: USA", kEnglish}, Column{"German: 2006 Reform", kGerman}}) {
        for (const auto& [composerName, mode] : {std::pair{"TQ Composer", 2}, std::pair{"TQ Single", 2},
                                                 std::pair{"TQ Composer", 1}, std::pair{"TQ Single", 1}}) {
            SCOPED_TRACE(std::string(column.language) + " " + composerName + " mode " + std::to_string(mode));
            SetText(column.text, Values(column.language, true, 3, mode));
            ASSERT_TRUE(Flow(composerName).complete);
            ExpectBreaksAtPointsOf(column.language, 3, 3);
        }
    }
    ExpectNoOtherAssertions();
}

// The German sample document's first paragraph in the sample's settings (DejaVu Serif 9 on 11 in
// 140 points, scaled here to the 110-point column), through the default hyphenator.
TEST_F(HyphenatedColumns, TheGermanSampleBreaksOnlyAtGermanPointsThroughTheDefaultHyphenator) {
    constexpr double kScale = 110.0 / 140.0;
    host::attributes::TextAttributes values = Values("German: 2006 Reform", true, 2, 1);
    values.fontFamily = "DejaVu Serif";
    values.pointSize = 9.0 * kScale;
    values.leading = 11.0 * kScale;
    values.hyphenationZone = 36.0 * kScale;
    values.beforeLast = 3;
    values.minimumWordLength = 6;
    values.consecutiveHyphenLimit = 2;
    SetText(kGermanSample, values);
    for (const char* composerName : {"TQ Composer", "TQ Single"}) {
        SCOPED_TRACE(composerName);
        ASSERT_TRUE(Flow(composerName).complete);
        ExpectBreaksAtPointsOf("German: 2006 Reform", 2, 3);
    }
    ExpectNoOtherAssertions();
}

TEST_F(HyphenatedColumns, WithHyphenationOffNoLineEndsInAnAddedHyphen) {
    for (const Column& column : {Column{"English: USA", kEnglish}, Column{"German: 2006 Reform", kGerman}}) {
        for (const char* composerName : {"TQ Composer", "TQ Single"}) {
            SCOPED_TRACE(std::string(column.language) + " " + composerName);
            SetText(column.text, Values(column.language, false));
            Flow(composerName);
            ASSERT_GT(Lines().size(), 3u);
            for (const host::WaxLineRef& line : Lines()) {
                EXPECT_FALSE(line->hyphenated);
                const std::u16string rebuilt = Rebuilt(*line);
                // The story holds no hyphen, so none may be drawn.
                EXPECT_EQ(rebuilt.find(u'-'), std::u16string::npos)
                    << std::string(rebuilt.begin(), rebuilt.end());
            }
        }
    }
    // A word longer than the column may still be broken where it must: that is no added hyphen
    // of the patterns, and what the engine says about it is not checked here.
    TakeAssertions();
}

// One compound far wider than the column: each of its lines ends at a point and can end nowhere
// else, so the lines past the limit of consecutive hyphens must take one more and say so. The
// one-line composer sets each line from the one above it, so it sees the run of hyphens only
// through the history the host hands on with that line.
TEST_F(HyphenatedColumns, ALineThatCannotAvoidAHyphenPastTheLimitCarriesTheWarning) {
    for (const char* composerName : {"TQ Composer", "TQ Single"}) {
        for (const int16_t limit : {1, 2}) {
            host::attributes::TextAttributes values = Values("German: 2006 Reform", true, 2);
            values.consecutiveHyphenLimit = limit;
            SetText(u"Donaudampfschifffahrtsgesellschaftskapit\u00E4nswitwenrentenversicherung\r", values);
            Narrow(70.0);
            Flow(composerName);
            const auto& lines = Lines();
            ASSERT_GE(lines.size(), 4u) << composerName;
            int run = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const host::WaxLine& line = *lines[i];
                ASSERT_EQ(line.segments.size(), 1u);
                run = line.hyphenated ? run + 1 : 0;
                EXPECT_EQ(line.hyphenationWarning, run > limit)
                    << composerName << ", limit " << limit << ": line " << i << " of a run of " << run;
            }
            page.wraps.clear();
        }
    }
    ExpectNoOtherAssertions();
}

// Hungarian spells some words otherwise at the hyphen: "asszonnyal" breaks as "asz-szonnyal" or
// "asszony-nyal", "hosszú" as "hosz-szú". Both lines of a break show the hyphenator's spelling.
TEST_F(HyphenatedColumns, AHungarianWordIsSpelledAsTheHyphenatorSplitsItOnBothLines) {
    host::attributes::TextAttributes values = Values("Hungarian", true, 2);
    values.alignment = 0;
    SetText(u"a hossz\u00FA asszonnyal \u00E9s\r", values);
    // The pieces a line may end or start with at a break, as the hyphenator spells them: a line
    // between both points of "asszonnyal" is "szony-".
    const std::set<std::u16string> ends = {u"asz-", u"asszony-", u"szony-", u"hosz-"};
    const std::set<std::u16string> starts = {u"szonnyal", u"szony-", u"nyal", u"sz\u00FA"};
    auto firstWord = [](const std::u16string& line) { return line.substr(0, line.find(u' ')); };
    auto lastWord = [](std::u16string line) {
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r')) line.pop_back();
        return line.substr(line.rfind(u' ') == std::u16string::npos ? 0 : line.rfind(u' ') + 1);
    };
    std::set<std::u16string> seen;
    // Columns too narrow for each word whole.
    for (const char* composerName : {"TQ Composer", "TQ Single"}) {
        for (double width = 25.0; width <= 60.0; width += 5.0) {
            page.wraps.clear();
            Narrow(width);
            ASSERT_TRUE(Flow(composerName).complete);
            std::vector<std::u16string> rebuilt;
            for (const host::WaxLineRef& line : Lines()) rebuilt.push_back(Rebuilt(*line));
            for (std::size_t k = 0; k + 1 < rebuilt.size(); ++k) {
                if (rebuilt[k].empty() || rebuilt[k].back() != u'-') continue;
                const std::u16string end = lastWord(rebuilt[k]), start = firstWord(rebuilt[k + 1]);
                EXPECT_TRUE(ends.count(end)) << composerName << " " << width << " line " << k;
                EXPECT_TRUE(starts.count(start)) << composerName << " " << width << " line " << k + 1;
                seen.insert(end);
            }
        }
    }
    EXPECT_TRUE(seen.count(u"asz-") || seen.count(u"asszony-"));
    EXPECT_TRUE(seen.count(u"hosz-"));
    ExpectNoOtherAssertions();
}

// The paragraph's last word is split like any other where it cannot stand whole: in columns just
// too narrow for "hosszú" the paragraph ends "hosz-", "szú" beside the wrap. (In wider columns it
// fits whole; in narrower ones, where no piece of "asszonnyal" fits either, the rest of the
// paragraph goes below the wrap, where it needs no break.)
// A Hungarian paragraph gets its points from the request's default hyphenator (mode 1) as from
// its own language's (mode 2).
TEST_F(HyphenatedColumns, TheParagraphsLastWordIsSplitWhereItCannotStandWhole) {
    for (const auto& [composerName, mode] : {std::pair{"TQ Composer", 2}, std::pair{"TQ Single", 2},
                                             std::pair{"TQ Composer", 1}, std::pair{"TQ Single", 1}}) {
        host::attributes::TextAttributes values = Values("Hungarian", true, 2, mode);
        values.alignment = 0;
        SetText(u"az asszonnyal hossz\u00FA\r", values);
        for (const double width : {31.0, 34.0}) {
            SCOPED_TRACE(std::string(composerName) + " mode " + std::to_string(mode) + " " + std::to_string(width));
            page.wraps.clear();
            Narrow(width);
            ASSERT_TRUE(Flow(composerName).complete);
            const auto& lines = Lines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(Rebuilt(*lines[lines.size() - 2]), u"hosz-");
            EXPECT_EQ(Rebuilt(*lines.back()), u"sz\u00FA\r");
            EXPECT_LT(lines.back()->y, 800.0) << "the last line stands beside the wrap";
        }
    }
    ExpectNoOtherAssertions();
}

}  // namespace
