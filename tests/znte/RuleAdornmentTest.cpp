// The paragraph rules a finished line carries, through the wax builder over a host line with
// hand-made segments: where each rule goes across the segment's text or the frame area, which
// lines take none, and the rule data on the line's first run.

#include "IWaxAdornments.h"
#include "IWaxLine.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "core/Session.h"
#include "layout/WaxAdornments.h"
#include "layout/WaxLine.h"
#include "znte/ZNTEWaxBuilder.h"
#include "znte/ZNTEWaxLine.h"

#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A rebuild request for a line in a parcel from x 10 to 310, on a page of the side given, in a
// story of 50 characters.
class Request : public tqfake::RebuildHelper {
public:
    TE::Rect& GetLineInfo(TE::Rect& out) override {
        out = bounds;
        return out;
    }
    bool GetParcelFlag() override { return parcelFlag; }
    int32_t GetTextLength() override { return 50; }
    uint32_t GetPageSide(uint32_t) override { return side; }

    TE::Rect bounds{0.0, 10.0, 100.0, 310.0};
    bool parcelFlag = true;
    uint32_t side = 0;
};

// A paragraph with a rule on each side: indents 10 and 20, offset 6, weight 2.
class Rules : public tqfake::CompositionStyle {
public:
    void GetRuleExtents(bool, double* left, double* right, double* offset) override {
        *left = 10.0;
        *right = 20.0;
        *offset = 6.0;
    }
    uint32_t GetParagraphRuleMode(bool) override { return mode; }
    uint64_t& GetRuleStrokeInfo(uint64_t& stroke, bool, TE::RuleInfo* paint, double* weight,
                                TE::RuleInfo* second) override {
        stroke = 3;
        *paint = {double(0xFF0000FF), 7, 80};
        *weight = 2.0;
        *second = {0.0, 9, 100};
        return stroke;
    }
    uint32_t mode = 0;
};

struct RuleAdornments : AssertionCapture {
    host::SessionScope session;
    host::WaxLineRef line{new host::WaxLine()};
    ZNTE_WaxLine teLine{line.get()};
    Request request;
    Rules rules;
    TQ_Globals settings;
    ZNTE_WaxBuilder builder;
    LineRecord* record = nullptr;

    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRebuildHelper = &request;
        settings.fCompositionStyle = &rules;
        settings.fJustifySplitLines = 0;
        builder.SetRebuildHelper(&request, nullptr);
        builder.SetComposer(nullptr, &settings);
        record = LineRecord::Create(&settings, 0, 0.0, 0, 2);  // the paragraph's first line
        Segments({{200.0, 0.0, 5}});
    }
    void TearDown() override {
        LineRecord::Release(record);
        settings.fRebuildHelper = nullptr;
        settings.fCompositionStyle = nullptr;
        AssertionCapture::TearDown();
    }
    // The record's segments: width, left, characters.
    void Segments(const std::vector<LineSegment>& segments) {
        record->SetSegmentCount(static_cast<int16_t>(segments.size()));
        for (size_t i = 0; i < segments.size(); ++i) record->Segments()[i] = segments[i];
        line->segments.clear();
        for (const LineSegment& s : segments) line->segments.push_back({s.width, s.left, s.characterCount, 0.0, 0.0});
    }
    // A first run for the line.
    void AddRun() {
        InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
            CreateObject(kWaxGlyphRunClass, IID_IWAXRUN, GetObjectModelInstance())));
        line->runs.Append(run.get());
    }
    // The strokes hung on the first run under the side's class.
    std::vector<host::RuleStroke> Strokes(bool above) const {
        IWaxRun* first = line->runs.At(0);
        for (int32_t i = 0; first && i < first->GetAdornmentCount(); ++i) {
            IVXUnknown* data = nullptr;
            uint32_t value = 0;
            if (first->GetAdornment(i, &value, &data) != (above ? kRuleAboveAdornmentClass : kRuleBelowAdornmentClass))
                continue;
            EXPECT_EQ(value, host::kRuleAdornmentValue);
            return *host::RuleStrokesOf(data);
        }
        return {};
    }
};

// Where the rule over the current segment's text goes: x from the line's start and length.
TEST_F(RuleAdornments, APerSegmentRuleFollowsTheSegmentsTextAlignmentAndIndents) {
    struct Case {
        const char* what;
        std::vector<LineSegment> segments;
        uint32_t segment;
        uint32_t alignment;
        bool vertical;
        uint32_t side;
        double startOffset;
        double x, length;
    };
    const std::vector<LineSegment> three{{100.0, 0.0, 5}, {300.0, 150.0, 5}, {100.0, 500.0, 5}};
    const std::vector<Case> cases{
        // Centred 100 in a middle segment 300 wide: 100 after its start plus the start offset;
        // neither indent, the segment being neither end.
        {"centred middle", three, 1, 1, false, 0, 4.0, 150.0 + 100.0 + 4.0, 100.0},
        {"left first", three, 0, 0, false, 0, 0.0, 10.0, 90.0},
        {"right last", three, 2, 2, false, 0, 0.0, 500.0 + 0.0, 80.0},
        // Towards the spine: right on a page of side 0, left on any other and in vertical text.
        {"spine side 0", {{200.0, 0.0, 5}}, 0, 7, false, 0, 0.0, 120.0 + 10.0, 50.0},
        {"spine side 2", {{200.0, 0.0, 5}}, 0, 7, false, 2, 0.0, 10.0, 50.0},
        {"spine vertical", {{200.0, 0.0, 5}}, 0, 7, true, 0, 0.0, 10.0, 50.0},
        {"away side 0", {{200.0, 0.0, 5}}, 0, 8, false, 0, 0.0, 10.0, 50.0},
        {"away side 2", {{200.0, 0.0, 5}}, 0, 8, false, 2, 0.0, 130.0, 50.0},
        // Trailing empty segments are not the line's end: the last one with text takes the
        // right indent.
        {"empty after", {{100.0, 0.0, 5}, {100.0, 150.0, 5}, {100.0, 300.0, 0}}, 1, 0, false, 0, 0.0, 150.0, 80.0},
    };
    for (const Case& c : cases) {
        Segments(c.segments);
        record->fSegmentIndex = c.segment;
        record->fLastLine = 1;
        record->fIndentToHere = c.startOffset;
        settings.fLastLineAlignment = c.alignment;
        settings.fVertical = c.vertical ? 1 : 0;
        request.side = c.side;
        double x = 0.0;
        const double width = c.segments.size() == 3 ? 100.0 : 80.0;
        const double length = builder.GetRuleTextExtent(&teLine, record, false, width, &x, 10.0, 20.0);
        EXPECT_DOUBLE_EQ(x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(length, c.length) << c.what;
    }
}

TEST_F(RuleAdornments, TheFirstLinesIndentsMoveTheTextUnlessTheLineHasBandsOrAStartOffset) {
    settings.fLeftIndent = 5.0;
    settings.fFirstLineIndent = 7.0;
    double x = 0.0;
    builder.GetRuleTextExtent(&teLine, record, true, 80.0, &x, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(x, 12.0);
    record->fSegmentMark = 1;
    x = 0.0;
    builder.GetRuleTextExtent(&teLine, record, true, 80.0, &x, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(x, 0.0);
    // The utilities' text extent places the text alike and keeps its width.
    record->fSegmentMark = 0;
    x = 1.0;
    EXPECT_DOUBLE_EQ(builder.GetAdornmentTextExtent(&teLine, record, 80.0, &x), 80.0);
    EXPECT_DOUBLE_EQ(x, 13.0);
    // On a later segment too: its start is added to what the caller has.
    Segments({{100.0, 0.0, 5}, {100.0, 150.0, 5}});
    record->fSegmentIndex = 1;
    x = 1.0;
    builder.GetAdornmentTextExtent(&teLine, record, 80.0, &x);
    EXPECT_DOUBLE_EQ(x, 151.0);
}

TEST_F(RuleAdornments, RulesAboveAndBelowStandOffTheBaselineByTheirOffsetAcrossTheFrame) {
    AddRun();
    record->fLastLine = 1;
    builder.FinishLine(&teLine, record, false);
    const std::vector<host::RuleStroke> above = Strokes(true), below = Strokes(false);
    ASSERT_EQ(above.size(), 1u);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_DOUBLE_EQ(above[0].y, -6.0);
    EXPECT_DOUBLE_EQ(below[0].y, 6.0);
    // No parcel tiles to read: the parcel's width less the indents, from the line's start
    // moved by the left indent.
    for (const host::RuleStroke& s : {above[0], below[0]}) {
        EXPECT_TRUE(s.placed);
        EXPECT_DOUBLE_EQ(s.x, 10.0);
        EXPECT_DOUBLE_EQ(s.length, 300.0 - 30.0);
        EXPECT_DOUBLE_EQ(s.weight, 2.0);
        EXPECT_EQ(s.swatch, 7u);
        EXPECT_EQ(s.tint, 80);
        EXPECT_DOUBLE_EQ(s.colour, double(0xFF0000FF));
        EXPECT_EQ(s.stroke, 3u);
        EXPECT_EQ(s.gapSwatch, 9u);
    }
    EXPECT_TRUE(above[0].above);
    EXPECT_FALSE(below[0].above);
}

TEST_F(RuleAdornments, APerSegmentRuleOnTwoSegmentsIsOneRuleDataPlacedTwice) {
    rules.mode = 1;
    AddRun();
    Segments({{100.0, 0.0, 5}, {100.0, 150.0, 5}});
    for (uint32_t s = 0; s < 2; ++s) {
        record->fSegmentIndex = s;
        builder.FinishSegment(&teLine, record, 60.0);
    }
    builder.FinishLine(&teLine, record, false);  // per segment: nothing more at the line's end
    ASSERT_EQ(line->runs.At(0)->GetAdornmentCount(), 1);
    const std::vector<host::RuleStroke> strokes = Strokes(true);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(strokes[0].x, 10.0);
    EXPECT_DOUBLE_EQ(strokes[0].length, 50.0);
    EXPECT_DOUBLE_EQ(strokes[1].x, 150.0);
    EXPECT_DOUBLE_EQ(strokes[1].length, 40.0);
}

TEST_F(RuleAdornments, LinesThatTakeNoRule) {
    // No first run to hold the rule: nothing is drawn, so nothing is added.
    EXPECT_FALSE(builder.AddRuleAdornment(&teLine, record, &rules, true, 0, 200.0));
    AddRun();
    // The story's last, empty paragraph (its line starts at the text length less 1).
    line->textStart = 49;
    EXPECT_FALSE(builder.AddRuleAdornment(&teLine, record, &rules, true, 0, 200.0));
    line->textStart = 48;
    EXPECT_TRUE(builder.AddRuleAdornment(&teLine, record, &rules, true, 0, 200.0));
    // A parcel whose flag is off.
    request.parcelFlag = false;
    EXPECT_FALSE(builder.AddRuleAdornment(&teLine, record, &rules, false, 0, 200.0));
    // Indents wider than the text leave no rule.
    request.parcelFlag = true;
    EXPECT_FALSE(builder.AddRuleAdornment(&teLine, record, &rules, false, 1, 30.0));
    EXPECT_TRUE(Strokes(false).empty());
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
