// The glyph layout's pass through the paragraph's shaping engine, against a recording engine: what
// the engine is told of the line (flags, width, tab stops, justification), how often it is asked,
// and how its glyphs, runs and grade come back into the layout.
#include "support/AssertionCapture.h"
#include "support/ContextFakes.h"
#include "support/FakeQeltoEngine.h"
#include "support/TEFakes.h"

#include "IQeltoServices.h"
#include "VXPreferences.h"
#include "composer/LineRecord.h"
#include "core/Session.h"
#include "composer/TQGlobals.h"
#include "node/ComposeContext.h"
#include "node/TextRun.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQGlyphLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PassHelper final : public tqfake::RecomposeHelper {
public:
    uint32_t GetPageSide(uint32_t) override { return side; }
    TE::Rect& GetLineInfo(TE::Rect& out, uint32_t) override { return out = info; }
    uint32_t side = 0;
    TE::Rect info;
};

class PassComposition final : public tqfake::CompositionStyle {
public:
    uint32_t GetSecondaryAlignment() override { return secondary; }
    int32_t GetTabStopCount() override { return static_cast<int32_t>(tabs.size()); }
    TE::TabStopRecord GetTabStop(int32_t i) override { return tabs[static_cast<size_t>(i)]; }
    double GetDefaultTabInterval() override { return interval; }
    uint32_t secondary = 0;
    std::vector<TE::TabStopRecord> tabs;
    double interval = 0.0;
};

class PassJustification final : public tqfake::JustificationStyle {
public:
    void GetWordSpacing(double* a, double* b, double* c) override { *a = 0.8, *b = 1.0, *c = 1.33; }
    void GetLetterSpacing(double* a, double* b, double* c) override { *a = -0.01, *b = 0.0, *c = 0.05; }
    void GetGlyphScaling(double* a, double* b, double* c) override { *a = 0.97, *b = 1.0, *c = 1.02; }
};

class MissingGlyphFont final : public tqfake::Font {
public:
    uint32_t GetMissingGlyph() override { return 99; }
};

// A style whose clones are styles of its own kind, owned by it.
class CloningStyle final : public tqfake::DrawingStyle {
public:
    TE::IDrawingStyle* Clone() override {
        clones.push_back(std::make_unique<CloningStyle>());
        clones.back()->pointSize = pointSize;
        return clones.back().get();
    }
    TE::IFont* GetFont() override { return &missingFont; }
    TE::IJustificationStyle* GetJustificationStyle() override { return &passJustification; }
    TE::IFontInstance* GetFontInstance(bool vertical) override {
        return fontInstance ? fontInstance : tqfake::DrawingStyle::GetFontInstance(vertical);
    }
    TE::IFontInstance* fontInstance = nullptr;
    std::vector<std::unique_ptr<CloningStyle>> clones;
    MissingGlyphFont missingFont;
    PassJustification passJustification;
};

class ShapingPass : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        globals.fComposerKind = TE::kComplexScriptComposer;
        globals.fRecomposeHelper = &helper;
        globals.fCompositionStyle = &composition;
        globals.fShapingInstance = std::make_shared<NQQeltoInstanceTE>(&owner, nullptr);
        layout.fGlobals = &globals;
        layout.fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
        line.SetSegmentCount(1);
        line.Segments()[0] = LineSegment{300.0, 0.0, 4, 0.0, 0.0};
        line.fLineNumber = 2;
    }

    // The layout's text as the driver leaves it: the characters and the sentinel space, with one
    // run per count.
    void SetText(const std::u16string& text, const std::vector<int32_t>& counts) {
        layout.fText = TE::UTF16String(std::u16string_view(text + u" "));
        runs.clear();
        for (int32_t count : counts) {
            TextRun run(&style);
            run.fCharCount = count;
            runs.push_back(run);
        }
        runs.back().fCharCount += 1;  // the sentinel
    }
    void Pass(LineRecord* record, uint32_t* lineFlags = nullptr) {
        std::vector<uint8_t> levels(static_cast<size_t>(layout.fText.CodePointCount()), 0);
        outRuns.clear();
        layout.RunShapingEngine(runs, record, outRuns, levels.data(), lineFlags, nullptr);
    }
    tqfake::RecordingQeltoEngine& Engine() { return *owner.last; }

    tqfake::QeltoEngineOwner owner;
    TQ_Globals globals;
    PassHelper helper;
    PassComposition composition;
    CloningStyle style;
    TQ_GlyphLayout layout;
    std::vector<TextRun> runs, outRuns;
    LineRecord line;
};

TEST_F(ShapingPass, WithoutALineTheEngineGetsTheTextRunsAndBareFlags) {
    SetText(u"abcd", {1, 3});
    Pass(nullptr);
    tqfake::RecordingQeltoEngine& e = Engine();
    EXPECT_EQ(e.resets, std::vector<uint32_t>{kQeltoReset_Paragraph});
    EXPECT_EQ(e.text, (std::vector<uint32_t>{'a', 'b', 'c', 'd'}));  // never the sentinel
    EXPECT_TRUE(e.before.empty());
    EXPECT_TRUE(e.after.empty());
    ASSERT_EQ(e.runs.size(), 2u);
    EXPECT_EQ(e.runs[0].handle, &runs[0]);
    EXPECT_EQ(e.runs[1].start, 1u);
    EXPECT_EQ(e.runs[1].count, 3u);  // cut at the sentinel
    EXPECT_EQ(e.flags, 0x8000u);
    EXPECT_EQ(e.width, 0.0f);
    EXPECT_TRUE(e.modes.empty());
    EXPECT_EQ(e.layoutLines, std::vector<bool>{false});

    // Glyph records, the end record and the per-glyph values come back; so does the run division.
    ASSERT_EQ(layout.fGlyphs.size(), 5u);
    EXPECT_FLOAT_EQ(layout.fGlyphs[3].x, 30.0f);
    EXPECT_EQ(layout.fGlyphs[4].glyph, 99u);  // the missing glyph of the last run's font
    EXPECT_FLOAT_EQ(layout.fGlyphs[4].x, 40.0f);
    EXPECT_EQ(layout.fYVData->firstValues, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(layout.fYVData->thirdValues, (std::vector<float>{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(layout.fYVData->glyphListValue, 7u);
    ASSERT_EQ(outRuns.size(), 2u);
    EXPECT_EQ(outRuns[0].fCharCount, 1);
    EXPECT_EQ(outRuns[1].fCharCount, 3);
    EXPECT_EQ(layout.fCurrentMapping, &layout.fHBMapping);
    EXPECT_EQ(globals.fNoSubstitutionLog, 1);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(ShapingPass, TheJustificationRecordComesFromTheFirstRunsStyle) {
    SetText(u"ab", {2});
    Pass(nullptr);
    const float expected[11] = {0.8f, 1.0f, 1.33f, -10.0f, 0.0f, 50.0f, 0.97f, 1.0f, 1.02f, -0.2333f, 0.08f};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(Engine().justification.values[i], expected[i]) << i;
    EXPECT_EQ(Engine().justification.flag, 0);
}

// Layout flags by the line's alignment, the paragraph's direction and the page side; 0x8000 is
// always set and the paragraph's justification value (0 here) fills the low bits.
TEST_F(ShapingPass, LayoutFlagsByAlignmentDirectionAndPageSide) {
    struct Row {
        bool rtl;
        uint32_t alignment, single, side, bits;
    };
    const Row rows[] = {
        {false, 0, 0, 0, 0x0000}, {true, 0, 0, 0, 0x2800}, {false, 1, 0, 0, 0x5000}, {true, 1, 0, 0, 0x5000},
        {false, 2, 0, 0, 0x2800}, {true, 2, 0, 0, 0x0000}, {false, 3, 0, 0, 0x6000}, {true, 3, 0, 0, 0x6800},
        {false, 3, 1, 0, 0x7000}, {false, 3, 2, 0, 0x6800}, {true, 3, 2, 0, 0x6000}, {false, 3, 3, 0, 0x7800},
        {false, 7, 0, 0, 0x2800}, {false, 7, 0, 1, 0x0000}, {false, 8, 0, 0, 0x0000}, {false, 8, 0, 2, 0x2800},
        {false, 3, 8, 0, 0x6000}, {false, 3, 8, 1, 0x6800},
    };
    SetText(u"abc", {3});
    for (const Row& row : rows) {
        globals.fRightToLeft = row.rtl;
        globals.fAlignment = row.alignment;
        composition.secondary = row.single;
        helper.side = row.side;
        Pass(&line);
        EXPECT_EQ(Engine().flags, 0x8000u | row.bits)
            << "rtl " << row.rtl << " alignment " << row.alignment << " single " << row.single << " side " << row.side;
        EXPECT_FLOAT_EQ(Engine().width, 300.0f);
    }
    globals.fRightToLeft = 0;
    globals.fAlignment = 1;
    globals.fJustificationMethod = 2;
    Pass(&line);
    EXPECT_EQ(Engine().flags, 0x8000u | 0x5000u | 2u);
}

// Tab stops are measured from the line's start: the start indent (the end indent in a
// right-to-left paragraph) as a stop of its own, the paragraph's stops past the origin, then the
// default stops up to the segment's width.
TEST_F(ShapingPass, TabStopsFromTheOriginInBothDirections) {
    struct Row {
        const char* name;
        bool rtl;
        double segmentLeft, infoLeft, infoRight, indent;
        std::vector<TE::TabStopRecord> tabs;
        double interval;
        std::vector<tqfake::QeltoTabStop> expected;
    };
    auto tab = [](double position, uint32_t alignment, uint32_t c) {
        TE::TabStopRecord r;
        r.position = position;
        r.alignment = alignment;
        r.alignChar = c;
        return r;
    };
    const Row rows[] = {
        {"left to right", false, 20, 0, 0, 30, {tab(15, 0, ' '), tab(50, 1, ',')}, 40,
         {{0, 10, 0}, {2, 30, ','}, {0, 60, '.'}, {0, 100, '.'}, {0, 140, '.'}}},
        {"right to left", true, 100, 0, 400, 0, {tab(80, 2, ' '), tab(50, 3, '.')}, 40,
         {{1, 30, ' '}, {0, 70, '.'}, {0, 110, '.'}, {0, 150, '.'}, {0, 190, '.'}, {0, 230, '.'}}},
        {"a stop at the origin is not sent", false, 20, 0, 0, 0, {tab(20, 0, ' ')}, 0, {}},
        {"a negative interval gives no default stop", false, 0, 0, 0, 0, {tab(10, 3, '.')}, -12, {{3, 10, '.'}}},
    };
    SetText(u"abc", {3});
    for (const Row& row : rows) {
        globals.fRightToLeft = row.rtl;
        globals.fLeftIndent = row.rtl ? 0.0 : row.indent;
        globals.fRightIndent = row.rtl ? row.indent : 0.0;
        line.Segments()[0] = LineSegment{row.rtl ? 250.0 : 150.0, row.segmentLeft, 3, 0.0, 0.0};
        helper.info = TE::Rect{0.0, row.infoLeft, 0.0, row.infoRight};
        composition.tabs = row.tabs;
        composition.interval = row.interval;
        Pass(&line);
        EXPECT_EQ(Engine().stops, row.expected) << row.name;
    }
}

TEST_F(ShapingPass, AnEmptyPassIsRetriedOnceAndASecondEmptyOneStands) {
    SetText(u"ab", {2});
    globals.fShapingInstance = std::make_shared<NQQeltoInstanceTE>(&owner, nullptr);
    owner.last->emptyLayouts = 1;
    Pass(nullptr);
    EXPECT_EQ(Engine().layouts, 2);
    EXPECT_EQ(Engine().resets.size(), 2u);  // each pass starts afresh
    EXPECT_EQ(layout.fGlyphs.size(), 3u);

    globals.fShapingInstance = std::make_shared<NQQeltoInstanceTE>(&owner, nullptr);
    owner.last->emptyLayouts = 5;
    Pass(nullptr);
    EXPECT_EQ(Engine().layouts, 2);
    ASSERT_EQ(layout.fGlyphs.size(), 1u);
    EXPECT_EQ(layout.fGlyphs[0].glyph, 99u);  // the end record from the text's own run
    EXPECT_TRUE(outRuns.empty());
}

// The line flags' fit grade (bits 12 to 14) becomes the larger of its own and the engine's
// grade, which counts at most 4.
TEST_F(ShapingPass, TheEnginesGradeMergesIntoTheLineFlags) {
    struct Row {
        uint32_t before, engine, after;
    };
    SetText(u"ab", {2});
    for (const Row& row : {Row{0, 2, 2}, Row{3, 1, 3}, Row{1, 9, 4}}) {
        uint32_t flags = (row.before << 12) | 0x41;  // line 1 of 1
        owner.last->grade = row.engine;
        Pass(&line, &flags);
        EXPECT_EQ((flags >> 12) & 7, row.after) << row.before << " " << row.engine;
        EXPECT_EQ(flags & 0xFFF, 0x41u);
    }
}

TEST_F(ShapingPass, RunsOfAnotherSizeTakeAScaledCloneAndJustifiedRunsKeepTheirResiduals) {
    SetText(u"abcd", {2, 2});
    style.pointSize = 10.0;
    Engine().sizeScales = {1.0f, 1.5f};
    Engine().runFlags = {0, 1};
    Pass(&line);
    ASSERT_EQ(outRuns.size(), 2u);
    EXPECT_EQ(outRuns[0].fStyle, &style);
    ASSERT_EQ(style.clones.size(), 1u);
    EXPECT_EQ(outRuns[1].fStyle, style.clones[0].get());
    EXPECT_DOUBLE_EQ(outRuns[1].fStyle->GetPointSize(), 15.0);
    EXPECT_EQ(outRuns[0].fUnbreakableWithNext, 0);
    EXPECT_EQ(outRuns[1].fUnbreakableWithNext, 1);
    // A justified run's glyph keeps its advance (10) less what justification added after it (0.5).
    EXPECT_EQ(layout.fYVData->residualAdvances, (std::vector<float>{0.0f, 0.0f, 9.5f, 9.5f}));
}

// A layout that resolved its own levels asks the next pass for mode 2, which consumes the request;
// a line's own mode is 0 for a carried line and 1 otherwise.
TEST_F(ShapingPass, TheModeTwoHandshake) {
    SetText(u"ab", {2});
    layout.fYVData->ownLevels = 1;
    Pass(&line);
    EXPECT_EQ(Engine().modes, std::vector<uint32_t>{1});
    EXPECT_EQ(globals.fShapingModePending, 1);

    layout.fYVData->ownLevels = 0;
    line.fCarriedFlag = 1;
    Pass(&line);
    EXPECT_EQ(Engine().modes, (std::vector<uint32_t>{1, 0, 2}));
    EXPECT_EQ(globals.fShapingModePending, 0);
}

// Without a line, the words of a kashida-justified paragraph are widened for the break search:
// the first joining glyph of each word opens it by half a kashida (methods 5 and 6) times the
// kashida width; a kashida in the word takes that back.
TEST_F(ShapingPass, KashidaWideningWithoutALine) {
    class KashidaInstance final : public tqfake::FontInstance {
    public:
        uint32_t GetGlyphForChar(uint32_t c) override { return c == 0x20 ? 3 : c == 0x640 ? 640 : 50; }
        double GetGlyphWidth(uint32_t) override { return 7.0; }
    } instance;
    class Kashida final : public tqfake::JustificationStyle {
    public:
        double GetKashidaWidth() override { return 1.0; }
        uint32_t GetJustificationMethod() override { return 5; }
    } kashida;
    style.fontInstance = &instance;
    globals.fAlignment = 3;
    globals.fJustificationStyle = &kashida;
    SetText(u"ab cde", {6});
    Engine().glyphIds = {10, 11, 3, 12, 640, 13};
    Engine().joining = {2, 1, 0, 2, 0, 1};
    Pass(nullptr);
    const float expected[] = {0.0f, 13.5f, 23.5f, 33.5f, 47.0f, 53.5f, 63.5f};
    ASSERT_EQ(layout.fGlyphs.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(layout.fGlyphs[i].x, expected[i]) << i;

    // A line is justified by the engine itself.
    Pass(&line);
    EXPECT_FLOAT_EQ(layout.fGlyphs[1].x, 10.0f);
}

// The paragraph's first line starting at a character-aligned tab stop is first laid out behind a
// tab, which tells how far the tab reaches, then as it is; the tab is cut to the line's room.
TEST_F(ShapingPass, ThePrefixPassOfACharacterTabLine) {
    class StartOption final : public tqfake::StoryRequest {
    public:
        bool IsStartOptionSet() override { return true; }
    } request;
    request.story.Add(U"ab\r", &style);
    globals.fRecomposeHelper = &request;
    globals.fParagraphStart = 0;
    TE::TabStopRecord stop;
    stop.position = 50.0;
    stop.alignment = 3;
    stop.alignChar = '.';
    composition.tabs = {stop};
    line.fSettings = &globals;
    line.fLineNumber = 1;
    line.Segments()[0] = LineSegment{300.0, 0.0, 3, 0.0, 0.0};
    class Leaf final : public ComposeContext {
    public:
        Leaf() : ComposeContext(nullptr, 0) {}
        bool NextBreak(BreakNode*, RunMetrics*, double*, int32_t, CompositionPolicy*) override { return false; }
    } context;
    SetText(u"ab\r", {3});
    std::vector<uint8_t> levels = {0, 0, 0, 0};
    layout.RunShapingEngine(runs, &line, outRuns, levels.data(), nullptr, &context);
    tqfake::RecordingQeltoEngine& e = Engine();
    ASSERT_EQ(e.layouts, 2);
    EXPECT_EQ(e.textHistory[0], (std::vector<uint32_t>{'\t', 'a', 'b', '\r'}));
    EXPECT_EQ(e.textHistory[1], (std::vector<uint32_t>{'a', 'b', '\r'}));
    EXPECT_EQ(e.levelHistory[0], (std::vector<uint8_t>{1, 0, 0, 0}));  // the tab against the paragraph
    EXPECT_EQ(e.runHistory[0][0].count, 4u);
    EXPECT_EQ(e.runHistory[1][0].count, 3u);
    EXPECT_FLOAT_EQ(layout.fYVData->firstTabWidth, 10.0f);
    EXPECT_EQ(line.fTabOverflow, 0);

    // A line too short for the tab and the text: the tab takes what is left.
    line.Segments()[0].width = 35.0;
    layout.RunShapingEngine(runs, &line, outRuns, levels.data(), nullptr, &context);
    EXPECT_FLOAT_EQ(layout.fYVData->firstTabWidth, 5.0f);
    EXPECT_EQ(line.fTabOverflow, 1);
    globals.fRecomposeHelper = &helper;
}

TEST_F(ShapingPass, WithoutAnEngineNothingIsLaidOutAndItIsSaid) {
    SetText(u"ab", {2});
    globals.fShapingInstance.reset();
    Pass(&line);
    EXPECT_EQ(layout.fGlyphs.size(), 1u);
    EXPECT_TRUE(outRuns.empty());
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "TQ_GlyphLayout::RunShapingEngine: the paragraph has no shaping engine");
}

// Every engine an instance made goes back to its owner's factory; without an owner none is made
// and the instance declines every operation.
TEST(ShapingInstances, EveryEngineMadeIsGivenBackAndNoOwnerMakesNone) {
    tqfake::QeltoEngineOwner owner;
    {
        NQQeltoInstance a(&owner, nullptr);
        NQQeltoInstanceTE b(&owner, nullptr);
        EXPECT_EQ(owner.made, 2);
        EXPECT_EQ(a.QueryEngineState(), 2u);
        // Without the session's shaping switch: mode 2 with the option 27, then the switch.
        EXPECT_EQ(owner.last->options, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 27}}));
        EXPECT_EQ(owner.last->switches, std::vector<uint32_t>{1});
        EXPECT_EQ(owner.last->owner, &owner);
    }
    EXPECT_EQ(owner.givenBack, 2);

    NQQeltoInstance none(nullptr, nullptr);
    EXPECT_EQ(none.Engine(), nullptr);
    const uint16_t text[] = {'a'};
    EXPECT_EQ(none.SetText(1, text, 0, 0), 1u);
    EXPECT_EQ(none.Layout(true), 0u);
    EXPECT_EQ(none.GetGlyphList().Count(), 0u);
    EXPECT_EQ(none.GetMapping(), nullptr);
}

// The paragraph's instance takes the engine's own mode when the session's shaping switch is on,
// never the option 27; the drop cap's always has mode 2 with the option 27.
TEST(ShapingInstances, ConstructionFollowsTheSessionsShapingSwitch) {
    host::SessionScope session;
    auto* preferences = static_cast<ITextShapingPreferences*>(QuerySessionPreferences(IID_ITEXTSHAPINGPREFERENCES));
    ASSERT_NE(preferences, nullptr);
    struct Restore {
        ITextShapingPreferences* p;
        bool16 before;
        ~Restore() {
            p->SetShapingSwitch(before);
            p->Release();
        }
    } restore{preferences, preferences->GetShapingSwitch()};
    using Options = std::vector<std::pair<uint32_t, uint32_t>>;
    tqfake::QeltoEngineOwner owner;
    preferences->SetShapingSwitch(1);
    {
        NQQeltoInstanceTE paragraph(&owner, nullptr);
        EXPECT_EQ(owner.last->options, (Options{{0, 0}}));
        NQQeltoInstance dropCap(&owner, nullptr);
        EXPECT_EQ(owner.last->options, (Options{{2, 27}}));
    }
    preferences->SetShapingSwitch(0);
    {
        NQQeltoInstanceTE paragraph(&owner, nullptr);
        EXPECT_EQ(owner.last->options, (Options{{2, 27}}));
    }
    EXPECT_EQ(owner.givenBack, owner.made);
}

TEST(ShapingInstances, SetTextHandsTheEngineTheTextBetweenItsContexts) {
    tqfake::QeltoEngineOwner owner;
    NQQeltoInstance instance(&owner, nullptr);
    const std::u16string text = u"ab\U0001F600cd";  // a character outside the BMP counts once
    const auto* units = reinterpret_cast<const uint16_t*>(text.data());
    EXPECT_EQ(instance.SetText(static_cast<uint32_t>(text.size()), units, 0, 0), 0u);
    EXPECT_EQ(owner.last->text, (std::vector<uint32_t>{'a', 'b', 0x1F600, 'c', 'd'}));
    EXPECT_TRUE(owner.last->before.empty());
    EXPECT_TRUE(owner.last->after.empty());

    instance.SetText(static_cast<uint32_t>(text.size()), units, 1, 2);
    EXPECT_EQ(owner.last->before, std::vector<uint32_t>{'a'});
    EXPECT_EQ(owner.last->text, (std::vector<uint32_t>{'b', 0x1F600}));
    EXPECT_EQ(owner.last->after, (std::vector<uint32_t>{'c', 'd'}));

    // Contexts longer than the text are cut to it.
    instance.SetText(static_cast<uint32_t>(text.size()), units, 4, 9);
    EXPECT_EQ(owner.last->before.size(), 4u);
    EXPECT_TRUE(owner.last->text.empty());
    EXPECT_EQ(owner.last->after.size(), 1u);

    // Glyphs for units in a font: all bits where the engine has none, one unit less to go each.
    const uint16_t asked[] = {'x', 0xFFFF};
    uint32_t records[6] = {};
    uint32_t remaining = 5;
    EXPECT_EQ(instance.MapCharsToGlyphs(nullptr, asked, 2, records, &remaining), 0u);
    EXPECT_EQ(records[0], uint32_t{'x'} + 1);
    EXPECT_EQ(records[3], 0xFFFFFFFFu);
    EXPECT_EQ(remaining, 3u);
}

}  // namespace
