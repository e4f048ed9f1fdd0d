// A host wax line keeps at most 64 segments: asking for more says so and changes nothing.
#include "layout/WaxLine.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

namespace {

using WaxLineSegments = AssertionCapture;

TEST_F(WaxLineSegments, MoreThanSixtyFourSegmentsAssert) {
    host::WaxLineRef line(new host::WaxLine());
    line->SetSegmentWidth(10.0, 63);
    EXPECT_TRUE(TakeAssertions().empty());
    EXPECT_EQ(line->GetSegmentCount(), 64);
    line->SetSegmentWidth(10.0, 64);
    auto assertions = TakeAssertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].message, "WaxLine: a line holds at most 64 segments");
    EXPECT_EQ(line->GetSegmentCount(), 64);
    line->SetSegmentCount(70);
    EXPECT_EQ(TakeAssertions().size(), 1u);
    EXPECT_EQ(line->GetSegmentCount(), 64);
}

}  // namespace
