#include "game/GameTypes.h"

#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests that open SDL draw offscreen and play into the dummy audio driver, whether CTest or
    // a developer starts them; a driver chosen in the environment is kept.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Tests assert log lines through LogCapture; the echo only clutters the output.
    if (std::getenv("ILVO_TEST_VERBOSE") == nullptr) Platform::Log::SetStderrEnabled(false);
    // Every layer's tests read the game's own content, so they know all of its types.
    Tovanel::ILVO::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
