// `ilvo --level N` as a developer or a script starts it: a number no level has is a usage
// error that names the level numbers; 0 is the tutorial.

#include "app/GameApp.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

namespace {

// Sets environment variables for one test (nullptr unsets) and restores them afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Without a display SDL falls back to a video driver that shows nothing. A windowed start then
// says so: a run with --frames goes on headless, a player's start (no --frames) stops.
TEST_F(GameAppTest, AWindowedStartWithoutADisplaySaysSo) {
    ScopedEnvironment noDisplay{{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
    struct Case {
        std::optional<int> frames;
        int code;
        const char* says;
    };
    for (const Case& c : {Case{std::nullopt, 1, "; start with --headless, or give --frames to play headless instead"},
                          Case{3, 0, "; playing headless instead"}}) {
        SCOPED_TRACE(c.frames.value_or(0));
        log.Clear();
        Tovanel::ILVO::App::CommandLine options;
        options.frames = c.frames;
        options.dataDir = dataDir.string();
        EXPECT_EQ(Tovanel::ILVO::App::RunGame(options), c.code);
        EXPECT_TRUE(log.Contains("No window could be opened (no display found; SDL fell back to its "));
        EXPECT_TRUE(log.Contains(c.says));
    }
}

TEST_F(GameAppTest, TheStartNamesWhereTheContentComesFrom) {
    const std::string content = (std::filesystem::temp_directory_path() / "ilvo_no_content_here").string();
    Tovanel::ILVO::App::CommandLine options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = dataDir.string();
    {
        ScopedEnvironment elsewhere{{"ILVO_CONTENT_DIR", content.c_str()}};
        EXPECT_EQ(Tovanel::ILVO::App::RunGame(options), 1);
        EXPECT_TRUE(log.Contains("Content from: " + content, Platform::LogType::Info));
    }
    log.Clear();
    ScopedEnvironment unset{{"ILVO_CONTENT_DIR", nullptr}};
    EXPECT_EQ(Tovanel::ILVO::App::RunGame(options), 0);
    EXPECT_TRUE(log.Contains("Content from: " + (std::filesystem::path(ILVO_SOURCE_DIR) / "content").string()))
        << "the test program lies in the build tree, with no installed data beside it";
}

} // namespace
