/*
 * Raises one false assertion and checks that execution continues with a false result, and that its
 * record is handed over once and then cleared.
 */
#include "core/HostAssert.h"

#include "VXAssert.h"

#include <gtest/gtest.h>

TEST(HostAssert, RecordsMessageFileAndLineAndContinues) {
    host::SetAssertionsPrinted(false);
    // Drops records left by earlier tests, which would upset the count below.
    host::TakeAssertions();
    bool held = VX_ASSERT_AT(1 + 1 == 3, "arithmetic", "some/source", 42);
    EXPECT_FALSE(held);
    auto records = host::TakeAssertions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "arithmetic");
    EXPECT_EQ(records[0].file, "some/source");
    EXPECT_EQ(records[0].line, 42);
    EXPECT_TRUE(host::TakeAssertions().empty());
    host::SetAssertionsPrinted(true);
}
