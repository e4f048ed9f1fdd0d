#pragma once
// A test fixture that keeps the host's failed assertions quiet and starts each test with none
// recorded, so a test can read exactly what it caused.

#include "core/HostAssert.h"

#include <gtest/gtest.h>

#include <vector>

class AssertionCapture : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetAssertionsPrinted(false);
        host::TakeAssertions();
    }
    void TearDown() override {
        host::TakeAssertions();
        host::SetAssertionsPrinted(true);
    }
    static std::vector<host::AssertRecord> TakeAssertions() { return host::TakeAssertions(); }
};
