// `ilvo --level N` as a developer or a script starts it: a number no level has is a usage
// error that names the level numbers; 0 is the tutorial.

#include "app/GameApp.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

Tovanel::ILVO::App::CommandLine Headless(int level, const std::filesystem::path& dataDir) {
    Tovanel::ILVO::App::CommandLine options;
    options.headless = true;
    options.level = level;
    options.frames = 30;
    options.dataDir = dataDir.string();
    return options;
}

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() : dataDir(std::filesystem::temp_directory_path() / ("ilvo_app_" + std::to_string(::getpid()))) {}
    ~GameAppTest() override { std::filesystem::remove_all(dataDir); }
    std::filesystem::path dataDir;
    IlvoTest::LogCapture log;
};

TEST_F(GameAppTest, ALevelNumberNoLevelHasIsAUsageErrorListingTheLevels) {
    ::testing::internal::CaptureStderr();
    const int code = Tovanel::ILVO::App::RunGame(Headless(99, dataDir));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("ilvo: --level 99: no level has that number; the levels are 0, 1, 2, 3"), std::string::npos)
        << err;
    EXPECT_NE(err.find("usage: ilvo"), std::string::npos);
    EXPECT_FALSE(log.Contains("loading scene:")) << "no level was started";
}

TEST_F(GameAppTest, LevelZeroStartsTheTutorialAtItsStory) {
    EXPECT_EQ(Tovanel::ILVO::App::RunGame(Headless(0, dataDir)), 0);
    EXPECT_TRUE(log.Contains("loading scene:Tutorial"));
    EXPECT_TRUE(log.Contains("Changing Gamestate to 'STORY_SCREEN'/'PRE_STATE'"));
}

// The README's example: a level's solving replay, whose frame 1 is the first frame of play,
// clears the level although the story comes first.
TEST_F(GameAppTest, ALevelStartedWithItsReplayGoesPastTheStoryIntoPlay) {
    Tovanel::ILVO::App::CommandLine options = Headless(3, dataDir);
    options.frames.reset();
    options.replayFile = (std::filesystem::path(ILVO_SOURCE_DIR) / "tests/e2e/replays/level3_solve.txt").string();
    EXPECT_EQ(Tovanel::ILVO::App::RunGame(options), 0);
    EXPECT_TRUE(log.Contains("LEVEL CLEARED"));
}

} // namespace

namespace {

// Without --frames a replay run lasts until what it started has settled: the mill's water wheel
// glides down for seconds after the last touch before it meets the stream.
TEST_F(GameAppTest, AReplayRunLastsUntilTheLevelHasComeToRest) {
    Tovanel::ILVO::App::CommandLine options = Headless(5, dataDir);
    options.frames.reset();
    options.replayFile = (std::filesystem::path(ILVO_SOURCE_DIR) / "tests/e2e/replays/level5_solve.txt").string();
    EXPECT_EQ(Tovanel::ILVO::App::RunGame(options), 0);
    EXPECT_TRUE(log.Contains("LEVEL CLEARED"));
}

} // namespace
