#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert log lines through LogCapture; the echo only clutters the output.
    if (std::getenv("ILVO_TEST_VERBOSE") == nullptr) Platform::Log::SetStderrEnabled(false);
    return RUN_ALL_TESTS();
}
