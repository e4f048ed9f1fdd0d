// A root without a source of break candidates: the compose contexts that would measure the text
// are not built yet, and the root says so instead of answering that there are no breaks.

#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "node/ContextRoot.h"
#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

namespace {

using ContextRoot = AssertionCapture;

TEST_F(ContextRoot, WithoutABreakSourceItSaysTheContextsAreNotBuiltYet) {
    ASSERT_EQ(Context_Root::GetBreakSource(), nullptr);
    Context_Root root(nullptr);
    BreakNode node;
    RunMetrics metrics;
    double maximum = 0.0;
    EXPECT_FALSE(root.NextBreak(&node, &metrics, &maximum, 10, nullptr));
    EXPECT_FALSE(root.Advance(3));
    EXPECT_TRUE(root.Advance(0));  // nothing to step over
    const auto asserted = TakeAssertions();
    ASSERT_EQ(asserted.size(), 2u);
    EXPECT_EQ(asserted[0].message, "Context_Root::NextBreak: not built yet");
    EXPECT_EQ(asserted[1].message, "Context_Root::Advance: not built yet");
}

}  // namespace
