#include <gtest/gtest.h>

// Leaks inside libraries the host loads, which no caller can free: fontconfig's configuration
// parser and libhyphen's pattern loader keep blocks they no longer point to.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libhyphen.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
