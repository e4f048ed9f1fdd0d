// The paragraph shade and box a finished line gives its pieces to, through the wax builder over
// host lines with hand-made segments: which of the segment's and the line's finishing adds each
// kind, where the piece goes, what a line records when a kind is off, and the lines that share
// one adornment.

#include "IParagraphAdornments.h"
#include "ITextAttributes.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "attributes/AttributeSet.h"
#include "layout/Document.h"
#include "layout/ParagraphAdornments.h"
#include "layout/WaxLine.h"
#include "znte/ZNTEParagraphFacets.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"
#include "text/Story.h"

#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::AdornmentKind;
using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// A line in a parcel from x 10 to 310 of a story of 50 characters.
class Request : public tqfake::RebuildHelper {
public:
    TE::Rect& GetLineInfo(TE::Rect& out) override {
        out = TE::Rect{0.0, 10.0, 100.0, 310.0};
        return out;
    }
    bool GetParcelFlag() override { return true; }
    int32_t GetTextLength() override { return 50; }
};

struct UtilsAdornments : AssertionCapture {
    host::SessionScope session;
    host::Document doc{"adornments"};
    host::Story& story = doc.NewStory();
    // Two paragraphs of 10 and 39 characters, then the story's last, empty one (at 49).
    host::TextChain chain{&story, {}, {}};
    Request request;
    TQ_Globals settings;
    ZNTE_CompositionStyle composition;
    ZNTE_WaxBuilder builder;
    LineRecord* record = nullptr;
    AttributeSet* attributes = nullptr;

    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRebuildHelper = &request;
        settings.fCompositionStyle = &composition;
        settings.fJustifySplitLines = 0;
        builder.SetRebuildHelper(&request, nullptr);
        builder.SetComposer(nullptr, &settings);
        record = LineRecord::Create(&settings, 0, 0.0, 0, 2);  // the paragraph's first line
        story.SetText(u"abcd efgh\rijklmnopqrstuvwxyzabcdefghijklmnopqrst\r\r", nullptr, nullptr);
    }
    void TearDown() override {
        LineRecord::Release(record);
        settings.fRebuildHelper = nullptr;
        settings.fCompositionStyle = nullptr;
        if (attributes) attributes->Release();
        chain.lines.clear();
        story.SetText(u"", nullptr, nullptr);
        AssertionCapture::TearDown();
    }
    void Paragraph(const host::attributes::ParagraphAdornmentValues& shade,
                   const host::attributes::ParagraphAdornmentValues& box) {
        TextAttributes values;
        values.shade = shade;
        values.box = box;
        if (attributes) attributes->Release();
        attributes = AttributeSet::Create(values);
        composition.Bind(static_cast<ICompositionAttributes*>(attributes->QueryInterface(IID_ICOMPOSITIONATTRIBUTES)));
    }
    // A new line at the end of the story's lines with the segments (width, left, characters),
    // and the record set to them.
    host::WaxLine& Line(const std::vector<LineSegment>& segments, int32_t textStart = 0) {
        chain.lines.emplace_back(new host::WaxLine());
        host::WaxLine& line = *chain.lines.back();
        line.textStart = textStart;
        line.adornments.chain = &chain;
        record->SetSegmentCount(static_cast<int16_t>(segments.size()));
        for (size_t i = 0; i < segments.size(); ++i) {
            record->Segments()[i] = segments[i];
            line.segments.push_back({segments[i].width, segments[i].left, segments[i].characterCount, 0.0, 0.0});
            line.characters += segments[i].characterCount;
        }
        return line;
    }
    // The line set as the composer sets it: each segment of its text `widths[i]` wide, then the
    // line.
    void Finish(host::WaxLine& line, const std::vector<double>& widths) {
        ZNTE_WaxLine te(&line);
        for (size_t i = 0; i < widths.size(); ++i) {
            record->fSegmentIndex = static_cast<uint32_t>(i);
            builder.FinishSegment(&te, record, widths[i]);
        }
        builder.FinishLine(&te, record, false);
    }
    static host::attributes::ParagraphAdornmentValues On(int32_t mode, uint32_t color) {
        host::attributes::ParagraphAdornmentValues v;
        v.on = true;
        v.mode = mode;
        v.color = color;
        return v;
    }
};

// Per line the piece spans the frame area; per segment, each segment's aligned text. The kind's
// mode alone decides whether the segment's or the line's finishing gives the piece.
TEST_F(UtilsAdornments, EachModeGivesItsPiecesFromItsOwnFinishing) {
    Paragraph(On(0, 0x11223344), On(1, 0x55667788));
    settings.fAlignment = 1;  // centred
    // A wrap cuts the line into two segments: 100 wide at 0 and 120 wide at 180.
    host::WaxLine& line = Line({{100.0, 0.0, 5}, {120.0, 180.0, 6}});
    Finish(line, {60.0, 80.0});

    std::vector<host::GivenPiece> shade, box;
    for (const host::GivenPiece& g : host::PiecesGivenBy(line))
        (g.kind == AdornmentKind::kShade ? shade : box).push_back(g);
    ASSERT_EQ(shade.size(), 1u);
    EXPECT_DOUBLE_EQ(shade[0].piece.left, 10.0);  // the parcel's left
    EXPECT_DOUBLE_EQ(shade[0].piece.length, 300.0);
    EXPECT_EQ(shade[0].color, 0x11223344u);
    ASSERT_EQ(box.size(), 2u);
    // Centred text of a line cut in two gathers at the cut: the first segment's text ends at
    // it, the last one's starts there.
    EXPECT_DOUBLE_EQ(box[0].piece.left, 40.0);
    EXPECT_DOUBLE_EQ(box[0].piece.length, 60.0);
    EXPECT_DOUBLE_EQ(box[1].piece.left, 180.0);
    EXPECT_DOUBLE_EQ(box[1].piece.length, 80.0);
    // The line holds both and records their values.
    EXPECT_EQ(line.adornments.setting[0], line.adornments.id);
    EXPECT_EQ(line.adornments.setting[1], line.adornments.id);
    EXPECT_EQ(line.adornments.value[0], 0x11223344u);
    EXPECT_EQ(line.adornments.value[1], 0x55667788u);
}

// The extent handed on is the line's first extent maximum negated; it moves the piece.
TEST_F(UtilsAdornments, TheLinesFirstExtentNegatedReachesThePiece) {
    Paragraph(On(0, 0x11223344), {});
    host::WaxLine& line = Line({{200.0, 0.0, 5}});
    builder.SetLineExtents(3.5, 1.0);
    Finish(line, {120.0});
    const std::vector<host::GivenPiece> pieces = host::PiecesGivenBy(line);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[0].piece.extent, -3.5);
    EXPECT_DOUBLE_EQ(pieces[0].piece.left, 10.0 - 3.5);
}

// A kind switched off clears the line's setting; the shade's value is still recorded by the
// line's finishing, the box's is 0.
TEST_F(UtilsAdornments, ASwitchedOffKindClearsTheLinesSetting) {
    host::attributes::ParagraphAdornmentValues shade = On(0, 0x11223344), box = On(0, 0x55667788);
    shade.on = box.on = false;
    Paragraph(shade, box);
    host::WaxLine& line = Line({{200.0, 0.0, 5}});
    line.adornments.setting[0] = line.adornments.setting[1] = 99;
    line.adornments.value[1] = 7;

    ZNTE_WaxLine te(&line);
    builder.FinishSegment(&te, record, 120.0);
    EXPECT_EQ(line.adornments.setting[0], 0u);
    EXPECT_EQ(line.adornments.setting[1], 0u);
    EXPECT_EQ(line.adornments.value[0], 0u);  // the segment's finishing leaves the shade's value
    EXPECT_EQ(line.adornments.value[1], 0u);
    builder.FinishLine(&te, record, false);
    EXPECT_EQ(line.adornments.value[0], 0x11223344u);
    EXPECT_EQ(line.adornments.value[1], 0u);
    EXPECT_TRUE(host::PiecesGivenBy(line).empty());
}

// The lines after the first give their pieces to the adornment the first holds; a paragraph
// right under one that looks the same continues it; the story's last, empty paragraph and a
// line without the host's line list take nothing or start their own.
TEST_F(UtilsAdornments, TheLinesOfAParagraphAndTheParagraphsUnderItShareOneAdornment) {
    Paragraph({}, On(0, 0x55667788));
    host::WaxLine& first = Line({{200.0, 0.0, 5}});
    Finish(first, {120.0});
    record->fLineNumber = 2;
    host::WaxLine& second = Line({{200.0, 0.0, 5}}, 5);
    Finish(second, {120.0});
    // The next paragraph (from 10), alike.
    record->fLineNumber = 1;
    host::WaxLine& next = Line({{200.0, 0.0, 5}}, 10);
    Finish(next, {120.0});

    const host::ParagraphAdornmentView* view = host::ParagraphAdornmentOf(first.adornments.held[1]);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->pieces.size(), 3u);
    EXPECT_EQ(view->pieces[1].line, second.adornments.id);
    EXPECT_EQ(view->pieces[2].line, next.adornments.id);
    EXPECT_EQ(second.adornments.setting[1], first.adornments.id);
    EXPECT_EQ(second.adornments.held[1], nullptr);
    // The next paragraph holds a box of its own that continues the first one's.
    const host::ParagraphAdornmentView* own = host::ParagraphAdornmentOf(next.adornments.held[1]);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->linkedLine, first.adornments.id);
    EXPECT_TRUE(own->pieces.empty());

    // Set again, a line replaces its piece rather than adding one.
    next.adornments.ForgetPieces();
    Finish(next, {100.0});
    ASSERT_EQ(view->pieces.size(), 3u);
    EXPECT_DOUBLE_EQ(view->pieces[2].length, 300.0);

    // The story's last, empty paragraph takes none.
    host::WaxLine& last = Line({{200.0, 0.0, 1}}, 49);
    Finish(last, {0.0});
    EXPECT_TRUE(host::PiecesGivenBy(last).empty());
    EXPECT_EQ(view->pieces.size(), 3u);
}

}  // namespace
