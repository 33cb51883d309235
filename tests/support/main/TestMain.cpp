// The main of every test program: GoogleTest's, with the error-log check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/ErrorLogCheck.h"

namespace {
bool gTestsDone = false;
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    mbtest::installErrorLogCheck();
    // Code under test that ends the process (even with status 0) fails the
    // program instead of passing it unseen.
    std::atexit([] {
        if (gTestsDone) return;
        std::fputs("the test program ended before its tests did\n", stderr);
        std::_Exit(1);
    });
    const int status = RUN_ALL_TESTS();
    gTestsDone = true;
    return status;
}
