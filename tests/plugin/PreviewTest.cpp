// A preview through the loaded libtq.so: an existing line rebuilt into a scratch line as it would
// be set with attribute overrides, the story and the line itself unchanged.

#include "support/LoadedModuleFixture.h"

#include "IParagraphComposer.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeOverrides.h"
#include "attributes/AttributeSet.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/Preview.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One written run: its glyphs with their advances and the point size of its style.
struct RunView {
    // Glyphs and advances run in parallel: entry i of one belongs to entry i of the other, and
    // PrintTo indexes both with the glyph count.
    std::vector<uint32_t> glyphs;
    std::vector<double> advances;
    double size;
    // Member-wise and exact, doubles included, so two equal views have identical advances and not
    // just close ones.
    bool operator==(const RunView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunView.
// It makes a failed comparison print glyph/advance pairs.
void PrintTo(const RunView& run, std::ostream* out) {
    *out << "{size " << run.size << ":";
    for (size_t i = 0; i < run.glyphs.size(); ++i) *out << " " << run.glyphs[i] << "/" << run.advances[i];
    *out << "}";
}

std::vector<RunView> Runs(const host::WaxLine& line) {
    std::vector<RunView> out;
    for (int32_t r = 0; r < line.runs.Count(); ++r) {
        IWaxRun* run = line.runs.At(r);
        RunView view{{}, {}, 0.0};
        for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
            view.glyphs.push_back(g.glyph);
            view.advances.push_back(g.advance);
        }
        // The InterfacePtr takes over the reference the query returns. Without a style the size
        // stays 0, which no expected size matches.
        InterfacePtr<IDrawingStyleAttributes> style(run->QueryStyle());
        if (style) view.size = style->GetPointSize().Value();
        out.push_back(std::move(view));
    }
    return out;
}

struct Preview : tqtest::LoadedModuleFixture {
    void SetUp() override {
        LoadedModuleFixture::SetUp();
        doc.AddToChain(story, frame);
        host::attributes::TextAttributes plain;
        host::attributes::TextAttributes bold;
        bold.fontStyle = "Bold";
        body = host::attributes::AttributeSet::Create(plain, doc.GetDataBase());
        strong = host::attributes::AttributeSet::Create(bold, doc.GetDataBase());
        // Two character runs, so that the line's runs have two styles.
        story.SetText(u"Preview a line with another size set.\r", Unknown(body), Unknown(body));
        // Start 8 and length 6 cover characters 8 to 13, the words "a line". The text around them
        // keeps the plain style, which splits the line into runs.
        story.SetCharacterAttributes(8, 6, Unknown(strong));
        composer = InterfacePtr<IParagraphComposer>(host::CreateComposer("TQ Composer"));
        ASSERT_TRUE(host::FlowStory(doc, story, composer.get()).complete);
        ASSERT_FALSE(doc.GetChain(story)->lines.empty());
    }
    // The composer goes first, then the text and the composed lines that use the two attribute
    // sets, and then the sets' own references. The base class tears down last, once nothing made
    // here is left in use.
    void TearDown() override {
        composer = InterfacePtr<IParagraphComposer>();
        story.SetText(u"", nullptr, nullptr);
        doc.GetChain(story)->lines.clear();
        body->Release();
        strong->Release();
        LoadedModuleFixture::TearDown();
    }
    // Adds no reference: the fixture keeps the one from Create and releases it in TearDown.
    static IVXUnknown* Unknown(host::attributes::AttributeSet* set) { return static_cast<IDrawingStyleAttributes*>(set); }
    // SetUp has asserted that the chain has a line, so front() is valid. This is the line the
    // tests preview as index 0.
    host::WaxLine& Line() { return *doc.GetChain(story)->lines.front(); }

    // Members are initialised in declaration order: the story and the page come from the document
    // and the frame needs the page, so this order must hold.
    host::Document doc{"preview"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame = doc.NewFrame(page, host::Rect{0, 0, 300, 400}, 1, 0.0);
    host::attributes::AttributeSet* body = nullptr;
    host::attributes::AttributeSet* strong = nullptr;
    InterfacePtr<IParagraphComposer> composer;
};

TEST_F(Preview, WithoutOverridesTheScratchLineIsThePlainRebuild) {
    AttributeBossList none;
    host::WaxLineRef scratch = host::PreviewLine(doc, *doc.GetChain(story), 0, composer.get(), none);
    ASSERT_TRUE(scratch.get());
    // The rebuild must match glyph for glyph and advance for advance, with no tolerance.
    EXPECT_EQ(Runs(*scratch), Runs(Line()));
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST_F(Preview, ASizeOverrideReachesEveryRunButNotTheStory) {
    // Copied by value before the preview, so a change to the real line would show in the
    // comparison afterwards. At least two runs are required, since an override reaching just the
    // first would otherwise pass.
    const std::vector<RunView> before = Runs(Line());
    ASSERT_GE(before.size(), 2u);
    // Counted before the block. The overrides and the scratch line die at its closing brace, so
    // the second count must equal this one if the preview leaves no attribute set behind.
    const int live = host::attributes::AttributeSet::LiveCount();
    {
        AttributeBossList overrides;
        ASSERT_TRUE(host::attributes::AddOverride(overrides, "size=18"));
        host::WaxLineRef scratch = host::PreviewLine(doc, *doc.GetChain(story), 0, composer.get(), overrides);
        ASSERT_TRUE(scratch.get());
        const std::vector<RunView> previewed = Runs(*scratch);
        ASSERT_FALSE(previewed.empty());
        for (const RunView& run : previewed) EXPECT_DOUBLE_EQ(run.size, 18.0);
        // The glyphs are those of 18 points: the first advance grows by 18 / 12.
        ASSERT_FALSE(previewed.front().advances.empty());
        EXPECT_NEAR(previewed.front().advances.front(), before.front().advances.front() * 1.5, 0.01);
    }
    // The story and its line are as they were, and every duplicate the preview made is gone.
    EXPECT_EQ(Runs(Line()), before);
    // SetUp gives neither set a point size, so 12 is the default, and it must survive the preview
    // at 18.
    EXPECT_DOUBLE_EQ(body->Values().pointSize, 12.0);
    EXPECT_DOUBLE_EQ(strong->Values().pointSize, 12.0);
    EXPECT_EQ(host::attributes::AttributeSet::LiveCount(), live);
    for (const auto& a : TakeAssertions()) ADD_FAILURE() << a.message;
}

TEST(AttributeOverrides, SettingsTheHostKnows) {
    AttributeBossList list;
    EXPECT_TRUE(host::attributes::AddOverride(list, "size=18"));
    EXPECT_TRUE(host::attributes::AddOverride(list, "font=DejaVu Serif/Bold"));
    EXPECT_TRUE(host::attributes::AddOverride(list, "tracking=0.05"));
    EXPECT_TRUE(host::attributes::AddOverride(list, "hscale=1.2"));
    // The rejected settings are a zero, not-a-number, missing or negative value, an unknown name,
    // a setting without an equals sign and an empty font. None of them may add an entry, so the
    // count below stays at the four accepted ones.
    for (const char* bad : {"size=0", "size=nan", "size=", "hscale=-1", "colour=red", "size18", "font="})
        EXPECT_FALSE(host::attributes::AddOverride(list, bad)) << bad;
    ASSERT_EQ(list.Count(), 4);

    host::attributes::TextAttributes values;
    // Starts with a value in the list so that its removal by the font override can be seen.
    values.fontValues = {0x10000};
    host::attributes::AttributeSet* target = host::attributes::AttributeSet::Create(values);
    for (int32_t i = 0; i < list.Count(); ++i) {
        InterfacePtr<IApplyAttribute> apply(static_cast<IApplyAttribute*>(list.QueryAttribute(i, IID_IAPPLYATTRIBUTE)));
        ASSERT_TRUE(apply);
        // Only the font override has the font-values switch; told 0, the value list goes.
        InterfacePtr<IKeepFontValues> keep(apply.get(), IID_IKEEPFONTVALUES);
        EXPECT_EQ(keep != nullptr, list.ClassAt(i) == host::attributes::kFontOverrideClass);
        if (keep) keep->Set(0);
        apply->ApplyTo(nullptr, static_cast<IDrawingStyleAttributes*>(target));
    }
    // The four overrides are applied in turn to one target, and each must leave the others' values
    // alone. "DejaVu Serif/Bold" is split at the slash into family and style.
    EXPECT_DOUBLE_EQ(target->Values().pointSize, 18.0);
    EXPECT_EQ(target->Values().fontFamily, "DejaVu Serif");
    EXPECT_EQ(target->Values().fontStyle, "Bold");
    EXPECT_DOUBLE_EQ(target->Values().tracking, 0.05);
    EXPECT_DOUBLE_EQ(target->Values().horizontalScale, 1.2);
    EXPECT_TRUE(target->Values().fontValues.empty());
    target->Release();
}

}  // namespace
