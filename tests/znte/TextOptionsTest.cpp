/*
 * Checks wrappers that answer a text engine's questions from host document objects. The plain
 * tests fill ZNTE_TextOptions through Set, from host objects built on a settings struct or from a
 * hand-made double. The Handlers tests build their handlers on the fixture's document, story and
 * chain. Host values are changed between calls to separate answers read live from answers that are
 * kept until Reset, and default-built handlers show what is answered with no document.
 */
#include "support/HostDocumentFixture.h"

#include "layout/TextOptions.h"
#include "znte/ZNTETextOptions.h"

#include <gtest/gtest.h>

namespace {

using tqtest::HostDocumentFixture;

TEST(TextOptions, AnswersFromTheThreeHostObjects) {
    host::TextOptionSettings settings;
    settings.alignMultiSegmentLines = true;
    settings.fullWidthForms = true;
    settings.edgeAlignmentTable = 12;
    settings.edgeAlignmentBaseSize = 9.5;
    settings.gridSpacing = true;
    settings.gridCellSize = 13.0;
    settings.gridCharacterSpacing = 0.25;
    settings.gridLineGap = 7.0;
    settings.gridHorizontalScale = 1.5;
    settings.gridVerticalScale = 0.5;
    host::DocumentTextOptions objects(settings);
    {
        ZNTE_TextOptions options;
        options.Set(objects.GetTextPreferences(), objects.GetEdgeAlignmentOptions());
        // Set is passed two objects, yet the grid object's count is 1, so the reference was taken
        // during Set and not by this test.
        EXPECT_EQ(objects.GridReferenceCount(), 1);  // the third object is held
        EXPECT_EQ(options.GetTableId(), 12u);
        EXPECT_FALSE(options.IsTableId547());
        EXPECT_DOUBLE_EQ(options.GetBaseSize(), 9.5);
        EXPECT_TRUE(options.GetOption3());
        EXPECT_TRUE(options.GetOption4());
        EXPECT_FALSE(options.GetOption5());
        EXPECT_FALSE(options.GetOption6());
        EXPECT_TRUE(options.GetOption7());
        EXPECT_DOUBLE_EQ(options.GetRealOption8(), 13.0);
        EXPECT_DOUBLE_EQ(options.GetRealOption9(), 0.25);
        EXPECT_DOUBLE_EQ(options.GetRealOption10(), 7.0);
        EXPECT_DOUBLE_EQ(options.GetRealOption11(), 1.5);
        EXPECT_DOUBLE_EQ(options.GetRealOption12(), 0.5);
        // Nothing is cached: a changed host value is answered at once.
        settings.edgeAlignmentTable = 547;
        EXPECT_TRUE(options.IsTableId547());
        // Filling again replaces the third object's reference.
        options.Set(objects.GetTextPreferences(), objects.GetEdgeAlignmentOptions());
        // A count of 2 would mean the second Set had kept the first reference as well.
        EXPECT_EQ(objects.GridReferenceCount(), 1);
    }
    // The inner block has destroyed the options while the host objects still live, so 0 shows that
    // the destructor gave the reference back.
    EXPECT_EQ(objects.GridReferenceCount(), 0);
}

// Three degrees of absence: none was never filled, onlyA lacks the second object, and noC has both
// but the host offers no grid options.
TEST(TextOptions, MissingObjectsGiveNeutralAnswers) {
    host::TextOptionSettings settings;
    settings.hasGridOptions = false;
    settings.fullWidthForms = true;
    host::DocumentTextOptions objects(settings);
    ZNTE_TextOptions none;
    ZNTE_TextOptions onlyA;
    onlyA.Set(objects.GetTextPreferences(), nullptr);
    ZNTE_TextOptions noC;
    noC.Set(objects.GetTextPreferences(), objects.GetEdgeAlignmentOptions());
    for (ZNTE_TextOptions* o : {&none, &onlyA}) {
        // 547 is also the fallback, so IsTableId547 is true both for a host table of 547 and for
        // no table object at all.
        EXPECT_EQ(o->GetTableId(), 547u);
        EXPECT_TRUE(o->IsTableId547());
        EXPECT_DOUBLE_EQ(o->GetBaseSize(), 12.0);
        EXPECT_FALSE(o->GetOption3());
    }
    EXPECT_FALSE(none.GetOption7());
    // Option 7 needs only the text preferences, so onlyA still reports fullWidthForms while none
    // falls back to false.
    EXPECT_TRUE(onlyA.GetOption7());
    for (ZNTE_TextOptions* o : {&none, &onlyA, &noC}) {
        EXPECT_DOUBLE_EQ(o->GetRealOption8(), 0.0);
        EXPECT_DOUBLE_EQ(o->GetRealOption12(), 0.0);
    }
}

// Host booleans are 16-bit: any value but 0 is true, one whose low byte is 0 as well.
class WideBooleans final : public host::DocumentOwned<ITextPreferences> {
public:
    IVXUnknown* QueryInterface(VXInterfaceID iid) override { return Answer(iid, IID_ITEXTPREFERENCES); }
    bool16 GetAlignMultiSegmentLines() const override { return 0x100; }
    // -1 and 2 would fail a comparison with 1, just as 0x100 would be lost if cut to one byte.
    bool16 GetRubyAndCalculatedTextOption() const override { return -1; }
    bool16 GetGlyphBasedClasses() const override { return 2; }
    bool16 GetFullWidthForms() const override { return 0; }
};

TEST(TextOptions, HostBooleansAreTrueWhenNotZero) {
    // Declared before the options so that it is destroyed after them.
    WideBooleans a;
    ZNTE_TextOptions options;
    options.Set(&a, nullptr);
    EXPECT_TRUE(options.GetOption4());
    EXPECT_TRUE(options.GetOption5());
    EXPECT_TRUE(options.GetOption6());
    EXPECT_FALSE(options.GetOption7());
}

struct Handlers : HostDocumentFixture {};

TEST_F(Handlers, InlineGraphicsAreAskedOfTheirObjects) {
    host::InlineGraphic& graphic = doc.NewInlineGraphic(story, 3, 20.0, 15.0);
    ZNTE_InlineGraphicHandler handler(doc.GetDataBase());
    EXPECT_TRUE(handler.IsInlineGraphic(graphic.uid));
    EXPECT_TRUE(handler.HasInlineGraphicType(graphic.uid));
    // Set after the handler was built, so the offset of 3 must be read at the time of the call.
    graphic.xOffset = 3.0;
    double width = -1, height = -1, xOffset = -1;
    EXPECT_TRUE(handler.GetGeometry(graphic.uid, 12.0, &width, &height, &xOffset));
    EXPECT_DOUBLE_EQ(width, 20.0);
    EXPECT_DOUBLE_EQ(height, 15.0);
    EXPECT_DOUBLE_EQ(xOffset, 3.0);
    // Each output pointer may be null when the caller wants only the yes or no.
    EXPECT_TRUE(handler.GetGeometry(graphic.uid, 12.0, nullptr, nullptr, nullptr));
    // An id with no inline object: false, outputs untouched.
    const VXUID story_uid = story.GetUID();
    // Put back to -1 because the successful call left 20 here, which would hide a stray write.
    width = -1;
    EXPECT_FALSE(handler.IsInlineGraphic(story_uid));
    EXPECT_FALSE(handler.HasInlineGraphicType(story_uid));
    EXPECT_FALSE(handler.GetGeometry(story_uid, 12.0, &width, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(width, -1);
    ZNTE_InlineGraphicHandler noDocument;
    EXPECT_FALSE(noDocument.IsInlineGraphic(graphic.uid));
}

TEST_F(Handlers, FootnoteSettingsAreMappedAndAnUnknownOneIsReadAgain) {
    ZNTE_FootnoteHandler footnotes(doc.GetDataBase());
    struct Case { int32_t host, first, second; };
    // Host values 0 to 3 map to one more, so 2 gives 3. Outside that range setting 1 gives 0 and
    // setting 2 gives 1.
    for (Case c : {Case{0, 1, 1}, Case{1, 2, 2}, Case{2, 3, 3}, Case{3, 4, 4}, Case{7, 0, 1},
                   Case{-1, 0, 1}}) {
        doc.footnotes.numberingStyle = c.host;
        doc.footnotes.referencePosition = c.host;
        // Needed on each pass: without it the 1 read for host value 0 would be kept when the host
        // changes to 1.
        EXPECT_EQ(footnotes.Reset(), 0);
        EXPECT_EQ(footnotes.GetSetting1(), static_cast<uint32_t>(c.first)) << c.host;
        EXPECT_EQ(footnotes.GetSetting2(), static_cast<uint32_t>(c.second)) << c.host;
    }
    // Setting 1 answered 0 for 7: it is read again on the next call; a known value is kept.
    doc.footnotes.numberingStyle = 2;
    EXPECT_EQ(footnotes.GetSetting1(), 3u);
    doc.footnotes.numberingStyle = 0;
    // Host value 0 would map to 1, but the known 3 stays because no Reset came between.
    EXPECT_EQ(footnotes.GetSetting1(), 3u);
    ZNTE_FootnoteHandler noDocument;
    EXPECT_EQ(noDocument.GetSetting1(), 0u);
    EXPECT_EQ(noDocument.GetSetting2(), 1u);
}

TEST_F(Handlers, CalculatedTextFindsTheParcelAndForgetsAComposerThatIsGone) {
    host::ComposeRequest request(doc, *chain, 0);
    ZNTE_CalculatedTextUtils utils(&request, nullptr);
    // These addresses are only compared. No composer stands behind them, so the context is cleared
    // before NewCalculatedText runs.
    auto* composer = reinterpret_cast<TQ_Composer*>(0x10);
    auto* rebuild = reinterpret_cast<TQ_RebuildComposer*>(0x20);
    utils.SetContext(composer, rebuild);
    EXPECT_EQ(utils.GetComposerContext(), composer);
    // With both given, the composer wins and the rebuild context reads as null.
    EXPECT_EQ(utils.GetRebuildContext(), nullptr);
    utils.SetContext(nullptr, rebuild);
    EXPECT_EQ(utils.GetRebuildContext(), rebuild);
    EXPECT_EQ(utils.GetComposerContext(), nullptr);
    // The composers live on a request's stack: clearing the context forgets both.
    utils.SetContext(nullptr, nullptr);
    EXPECT_EQ(utils.GetRebuildContext(), nullptr);
    EXPECT_EQ(utils.GetComposerContext(), nullptr);
    TE::CalculatedTextResult result;
    utils.NewCalculatedText(result, 0x18, SecondKey(), 0, nullptr, false, false);
    // The call records the parcel it found, here the fixture's frame.
    EXPECT_EQ(utils.GetLastParcelUID(), frame.GetUID());
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
