/*
 * Checks ParseCommandLine by calling it with argument lists and comparing the options or the exact
 * error text it returns. The last test turns to the replay loader and the highest frame number it
 * accepts, using a temporary file.
 */
#include "app/CommandLine.h"

#include "platform/input/InputReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using Tovanel::ILVO::App::ParseCommandLine;

TEST(CommandLine, ReadsEveryFlag) {
    // The values differ from one another, so one stored in the wrong option would show up.
    auto r =
        ParseCommandLine({"--headless", "--frames", "3", "--scene", "MainScene", "--data-dir", "/tmp/d", "--seed", "42",
                          "--replay", "a.txt", "--screenshot", "out.png", "--window", "540x960", "--level", "4"});
    // Stops the test here on a parse error and prints its message, rather than reporting a failure
    // for each option below.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 3);
    EXPECT_EQ(r.options.scene, "MainScene");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.replayFile, "a.txt");
    EXPECT_EQ(r.options.screenshot, "out.png");
    EXPECT_EQ(r.options.window, std::make_pair(540, 960));
    EXPECT_EQ(r.options.level, 4);
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The whole message is compared, so rewording one in the parser means changing it here too.
    // "3x" must not pass as 3, and in the spaced form "--headless" is not taken as the name of a
    // scene. The last case needs ILVO_SOURCE_DIR to be a string literal naming an existing folder.
    for (const Case& c :
         {Case{{"--fly"}, "unknown argument \"--fly\""}, Case{{"--frames"}, "--frames needs a number of frames"},
          Case{{"--frames", "0"}, "--frames needs a positive number, got \"0\""},
          Case{{"--frames", "3x"}, "--frames needs a positive number, got \"3x\""},
          Case{{"--window", "540"}, "--window needs a size like 540x960, got \"540\""},
          Case{{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295, got \"-1\""},
          Case{{"--scene", "--headless"}, "--scene needs a scene name"},
          Case{{"--level", "2", "--continue"}, "--level and --continue cannot be combined"},
          Case{{"--data-dir", ""}, "--data-dir needs a folder, got an empty name"},
          Case{{"--replay", ""}, "--replay needs a replay file, got an empty name"},
          Case{{"--screenshot", ""}, "--screenshot needs a PNG file name, got an empty name"},
          Case{{"--replay", ILVO_SOURCE_DIR}, "--replay needs a replay file, \"" ILVO_SOURCE_DIR "\" is a folder"}}) {
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

TEST(CommandLine, ValuesAfterAnEqualsSignAndTheEndOfOptions) {
    // "--name=value" reads as "--name value", and may carry what the spaced form cannot: an empty
    // value or one that begins with "--".
    auto r = ParseCommandLine({"--frames=120", "--window=540x960", "--screenshot=--odd.png", "--scene=Level3",
                               "--headless", "--version", "--"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.window, std::make_pair(540, 960));
    EXPECT_EQ(r.options.screenshot, "--odd.png");
    EXPECT_EQ(r.options.scene, "Level3");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.version);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "--frames=" does supply a value, though an empty one, so it gets the number error and not
    // the missing-value error of a bare "--frames". After "--", even a known flag such as
    // "--headless" is refused.
    for (const Case& c :
         {Case{{"--frames="}, "--frames needs a positive number, got \"\""},
          Case{{"--data-dir="}, "--data-dir needs a folder, got an empty name"},
          Case{{"--headless=yes"}, "--headless takes no value, got \"--headless=yes\""},
          Case{{"--fly=3"}, "unknown argument \"--fly\""},
          Case{{"--", "--headless"}, "unexpected argument \"--headless\" (ilvo takes options only)"},
          Case{{"--headless", "--", "level3.txt"}, "unexpected argument \"level3.txt\" (ilvo takes options only)"}}) {
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

TEST(CommandLine, AReplayWhoseLastFrameNearsTheIntegerLimitIsRefused) {
    // The run of a replay lasts its last frame plus a margin; a frame near the integer limit
    // would overflow that count and play for ever. Such a file is refused as it loads, which
    // the game reports as a usage error (exit 2).
    const auto file =
        std::filesystem::temp_directory_path() / ("ilvo_far_replay_" + std::to_string(::getpid()) + ".txt");
    // The largest unsigned and signed 64-bit values, then the first number above the accepted
    // range. The process id in the file name keeps test processes running at the same time apart.
    for (const char* frame : {"18446744073709551615", "9223372036854775807", "1000000001"}) {
        SCOPED_TRACE(frame);
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Load reads it. Opening it again replaces the previous round's content.
        std::ofstream(file) << frame << " key return\n";
        std::string error;
        EXPECT_FALSE(Platform::InputReplay::Load(file, error).has_value());
        EXPECT_NE(error.find("expected a frame number (1 to 1000000000)"), std::string::npos) << error;
    }
    // The limit itself is still accepted, which pins the boundary exactly between 1000000000 and
    // 1000000001.
    std::ofstream(file) << "1000000000 key return\n";
    std::string error;
    auto last = Platform::InputReplay::Load(file, error);
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(last.has_value()) << error;
    EXPECT_EQ(last->LastFrame(), 1000000000u);
    std::filesystem::remove(file);
}
