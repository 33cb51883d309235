// The main of every test program: GoogleTest's, with the error-log check.
#include <gtest/gtest.h>

#include "support/ErrorLogCheck.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    mbtest::installErrorLogCheck();
    return RUN_ALL_TESTS();
}
