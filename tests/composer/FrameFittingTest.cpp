// Frame fitting of new lines against a host whose band query answers what each test scripts.

#include "support/AssertionCapture.h"
#include "support/EngineFakes.h"

#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A request whose band query a test scripts; it logs the widths asked.
class BandHost : public tqfake::RecordingRecomposeHelper {
public:
    using Answer = std::function<bool(double width, uint32_t* kind, std::vector<TE::Rect>& bands)>;
    // Apart from the width, height and kind, the arguments of the question are ignored, so a
    // script decides by width and kind alone. The column edges are written on a true answer only;
    // a refusal leaves the caller's values as they were. A test that expects a question must set
    // script first, since calling an empty std::function throws.
    bool GetLineBands(double width, double, double height, uint32_t, double, uint32_t, double, double, double,
                      uint32_t, bool, uint32_t*, double* y, uint32_t* kind, std::vector<TE::Rect>& bands, bool*,
                      bool*, double* left, double* right) override {
        // Logged before the script runs, so refused questions count too and widths.size() is the
        // number of times the fit asked.
        widths.push_back(width);
        heights.push_back(height);
        // Scripts append to the vector, so bands left from an earlier question have to go first.
        bands.clear();
        const bool answer = script(width, kind, bands);
        if (answer) {
            *left = columnLeft;
            *right = columnRight;
        }
        (void)y;
        return answer;
    }
    Answer script;
    std::vector<double> widths;
    std::vector<double> heights;
};

class FrameFitting : public AssertionCapture {
protected:
    // Field 1 is what moves a new line down in these tests: with 12 in it, y goes from 10 to 22
    // without a parcel and from 100 to 112 in one.
    void SetUp() override {
        AssertionCapture::SetUp();
        settings.fRecomposeHelper = &host;
        host.columnLeft = 0.0;
        host.columnRight = 500.0;
        metrics.Field(1) = 12.0;
        metrics.Field(2) = 9.0;
    }
    void TearDown() override {
        // The test that builds its own records leaves previous null, and Release gets that null
        // here.
        LineRecord::Release(previous);
        AssertionCapture::TearDown();
    }
    // The record before the line: the paragraph's start record in parcel 1.
    LineRecord* Previous(uint32_t key = 1) {
        // Call this once per test. TearDown releases the one pointer kept here, so a second call
        // would drop the first record unreleased; later lines of a test pass previous itself.
        previous = LineRecord::Create(&settings, key, 100.0, 0, 1);
        return previous;
    }
    // Spans are left and right edges, while the rectangle takes top, left, bottom, right. Each
    // band is 12 high, from 100 to 112.
    static void Bands(std::vector<TE::Rect>& out, std::initializer_list<std::pair<double, double>> spans) {
        for (auto [l, r] : spans) out.push_back({100.0, l, 112.0, r});
    }

    TQ_LinebreakGlobals settings;
    BandHost host;
    RunMetrics metrics;
    LineRecord* previous = nullptr;
};

TEST_F(FrameFitting, ALineInNoParcelGetsOneWideSegment) {
    // The segment before is 50 wide. A shortest text of 30 fits and keeps 50; 100 does not, and
    // twice 100 is under the floor, giving 360; 200 gives twice itself, 400.
    for (auto [w, expected] : {std::pair{100.0, 360.0}, std::pair{200.0, 400.0}, std::pair{30.0, 50.0}}) {
        LineRecord* prev = LineRecord::Create(&settings, 0, 10.0, 0, 1);
        prev->SetSegmentCount(1);
        prev->Segments()[0].width = 50.0;
        LineRecord* r = LineRecord::CreateAt(prev, &metrics, w, 0, false);
        ASSERT_EQ(r->fSegmentCount, 1);
        EXPECT_DOUBLE_EQ(r->Segments()[0].width, expected) << w;
        EXPECT_DOUBLE_EQ(r->fY, 22.0);
        EXPECT_EQ(r->fLineNumber, 1);
        LineRecord::Release(r);
        LineRecord::Release(prev);
    }
    // The script is empty in this test, so a question would also have thrown.
    EXPECT_TRUE(host.widths.empty());  // no band query
}

TEST_F(FrameFitting, BandsBecomeAtMostFiveSegmentsAndNarrowOnesAreDropped) {
    host.script = [](double, uint32_t*, std::vector<TE::Rect>& b) {
        Bands(b, {{0, 50}, {60, 110}, {120, 170}, {180, 230}, {240, 290}, {300, 350}, {360, 410}});
        return true;
    };
    // Each of the seven bands is 50 wide and passes the minimum of 20, so the cut to five comes
    // from the limit on segments and not from their widths.
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 20.0, 0, false);
    ASSERT_EQ(r->fSegmentCount, 5);
    EXPECT_TRUE(r->fSegmentMark);
    EXPECT_DOUBLE_EQ(r->Segments()[0].left, 0.0);
    // Segments after the first hold their distance from the first one's left edge, here 60 - 0;
    // the right-to-left test shows the same rule with a negative result.
    EXPECT_DOUBLE_EQ(r->Segments()[1].left, 60.0);  // from the line's start
    EXPECT_DOUBLE_EQ(r->Segments()[4].width, 50.0);
    EXPECT_DOUBLE_EQ(r->fY, 112.0);
    LineRecord::Release(r);

    // A first band narrower than the line's shortest text goes; the wider second one is segment 0.
    host.script = [](double, uint32_t*, std::vector<TE::Rect>& b) {
        Bands(b, {{0, 30}, {100, 400}});
        return true;
    };
    r = LineRecord::CreateAt(previous, &metrics, 40.0, 0, false);
    ASSERT_EQ(r->fSegmentCount, 1);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 300.0);
    LineRecord::Release(r);
}

TEST_F(FrameFitting, AMinimumOfOneIsComparedWithoutTheTolerance) {
    double band = 1.0;
    host.script = [&band](double, uint32_t*, std::vector<TE::Rect>& b) {
        // The second band is 390 wide. Were the first one dropped, segment 0 would be that one,
        // and the width checks below would fail.
        Bands(b, {{0, band}, {10, 400}});
        return true;
    };
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 1.0, 0, false);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 1.0);  // kept: 1.0 is not above 1.0
    LineRecord::Release(r);
    // The script holds band by reference, so the new width reaches the next question without a new
    // script.
    band = 1.4996;
    r = LineRecord::CreateAt(previous, &metrics, 1.5, 0, false);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 1.4996);  // kept: compared with 1.499512
    LineRecord::Release(r);
}

TEST_F(FrameFitting, TheFirstLineAsksForItsIndentAndStartsFurtherIn) {
    settings.fFirstLineIndent = 20.0;
    settings.fLeftIndent = 5.0;
    host.script = [](double, uint32_t*, std::vector<TE::Rect>& b) {
        Bands(b, {{0, 500}});
        return true;
    };
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 100.0, 0, false);
    ASSERT_EQ(host.widths.size(), 1u);
    // The question is for the shortest text plus the first-line indent, 100 + 20, less the small
    // tolerance. The left indent of 5 is not part of it, though it does move the segment: left is
    // 20 + 5 = 25, and 500 - 25 leaves 475.
    EXPECT_NEAR(host.widths[0], 120.0 - 0.000488, 1e-9);
    ASSERT_EQ(r->fSegmentCount, 1);
    EXPECT_DOUBLE_EQ(r->Segments()[0].left, 25.0);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 475.0);
    EXPECT_FALSE(r->fSegmentMark);
    LineRecord::Release(r);
}

TEST_F(FrameFitting, HeightKindFiveKeepsTheBandsHeightAndResetsTheKindKept) {
    settings.fLinebreakFlag = 1;
    host.script = [](double, uint32_t* kind, std::vector<TE::Rect>& b) {
        // A false answer with a changed kind means "ask again with this kind". The second question
        // arrives with kind 5 and gets the band.
        if (*kind != 5) {
            *kind = 5;
            return false;
        }
        // Pushed directly because Bands() fixes the height at 12; this one is 130 - 100 = 30 high,
        // the value expected in field 6, while the first baseline height stays at the 12 of the
        // metrics.
        b.push_back({100.0, 0.0, 130.0, 500.0});
        return true;
    };
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 10.0, 0, false);
    EXPECT_EQ(r->fHeightKind, 5u);
    EXPECT_DOUBLE_EQ(r->fMetrics.Field(6), 30.0);
    EXPECT_DOUBLE_EQ(r->fFirstBaselineHeight, 12.0);
    EXPECT_EQ(settings.fLinebreakFlag, 0u);
    LineRecord::Release(r);
}

TEST_F(FrameFitting, RightToLeftSegmentsRunFromTheRight) {
    settings.fRightToLeft = 1;
    host.script = [](double, uint32_t*, std::vector<TE::Rect>& b) {
        Bands(b, {{0, 200}, {300, 500}});
        return true;
    };
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 50.0, 0, false);
    ASSERT_EQ(r->fSegmentCount, 2);
    // The rightmost band comes first. The second segment's left is relative to it: 0 - 300 = -300.
    EXPECT_DOUBLE_EQ(r->Segments()[0].left, 300.0);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 200.0);
    EXPECT_DOUBLE_EQ(r->Segments()[1].left, -300.0);
    EXPECT_TRUE(r->fRightToLeft);
    LineRecord::Release(r);
}

TEST_F(FrameFitting, AHostThatNeverAnswersOrNeverHasRoomEndsTheFitAll) {
    // Always "ask again": the fit gives up with an assertion and a record without segments.
    host.script = [](double, uint32_t* kind, std::vector<TE::Rect>&) {
        *kind = (*kind + 1) % 3;
        // The kind handed back differs from the one asked, whatever that was, so no refusal
        // repeats the question's own kind and the fit has to stop by a limit of its own.
        return false;
    };
    LineRecord* r = LineRecord::CreateAt(Previous(), &metrics, 10.0, 0, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->fSegmentCount, 0);
    // Taking the assertions here also empties the list, which the check for no assertions further
    // down relies on.
    EXPECT_FALSE(TakeAssertions().empty());
    LineRecord::Release(r);

    // Never a band wide enough, and the host offers the same one however wide the line asks:
    // the line keeps it (it is set overfull) after asking twice.
    host.widths.clear();
    host.script = [](double, uint32_t*, std::vector<TE::Rect>& b) {
        Bands(b, {{0, 80}});
        return true;
    };
    r = LineRecord::CreateAt(previous, &metrics, 100.0, 0, false);
    ASSERT_EQ(r->fSegmentCount, 1);
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, 80.0);
    EXPECT_EQ(host.widths.size(), 2u);
    // The second question is wider than the first; getting the same 80 points again is what ends
    // the search without an assertion.
    EXPECT_GT(host.widths.back(), host.widths.front());
    EXPECT_TRUE(TakeAssertions().empty());
    LineRecord::Release(r);

    // A host whose bands change on every question but never reach the width: the retries are
    // bounded, and the line keeps the last band offered.
    host.widths.clear();
    double offered = 50.0;
    // Offers run 50.5, 51, 51.5 and so on. Under the bound of 100 questions checked below, the
    // widest is at most 50 + 99 x 0.5 = 99.5, so the band stays short of the 100 asked for.
    host.script = [&offered](double, uint32_t*, std::vector<TE::Rect>& b) {
        offered += 0.5;
        Bands(b, {{0, offered}});
        return true;
    };
    r = LineRecord::CreateAt(previous, &metrics, 100.0, 0, false);
    ASSERT_EQ(r->fSegmentCount, 1);
    // offered is captured by reference and still holds the width of the last answer, so this shows
    // that the last band was kept, not the first.
    EXPECT_DOUBLE_EQ(r->Segments()[0].width, offered);
    EXPECT_LT(host.widths.size(), 100u);
    auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].message, "LineRecord::CreateAt: the frame offers no band wide enough for the line");
    LineRecord::Release(r);
}

}  // namespace
