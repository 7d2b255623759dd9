#include "app/CommandLine.h"

#include <gtest/gtest.h>

using Ilvo::App::ParseCommandLine;

TEST(CommandLine, ReadsEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--frames", "3", "--scene", "MainScene", "--data-dir", "/tmp/d", "--seed",
                               "42", "--replay", "a.txt", "--screenshot", "out.png", "--window", "540x960", "--level",
                               "4"});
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
    for (const Case& c : {Case{{"--fly"}, "unknown argument \"--fly\""},
                          Case{{"--frames"}, "--frames needs a number of frames"},
                          Case{{"--frames", "0"}, "--frames needs a positive number, got \"0\""},
                          Case{{"--frames", "3x"}, "--frames needs a positive number, got \"3x\""},
                          Case{{"--window", "540"}, "--window needs a size like 540x960, got \"540\""},
                          Case{{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295, got \"-1\""},
                          Case{{"--scene", "--headless"}, "--scene needs a scene name"},
                          Case{{"--level", "2", "--continue"}, "--level and --continue cannot be combined"}}) {
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}
