/*
 * Feeds replay text to InputReplay and checks what a game would then see through Input, frame by
 * frame. Parse turns the text into a replay whose events Feed hands to an Input on their frames,
 * while Load does the same from a path. Both give a result that tests false on failure and put the
 * reason in the caller's error string. The other tests cover those refusals, the size limit on
 * files and the header lines a replay can carry.
 */
#include "platform/input/InputReplay.h"

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace {

TEST(InputReplay, FeedsEventsOnTheirFramesScaledToTheScreen) {
    const char* text = R"(# a tap and a drag on a half-size screen
reference 1080 1920

1 touch began 0 540 960     # the centre
3 touch moved 0 640 960
3 mouse down 100 200
4 touch ended 0 640 1000
4 text "4\"2"
4 key return
5 gyro 0.5 0 -0.25
)";
    std::string error;
    auto replay = InputReplay::Parse(text, "tap.replay", error);
    ASSERT_TRUE(replay) << error;
    // Seven events: one on frame 1, two on frame 3, three on frame 4 and one on frame 5. The
    // comment and the reference line do not count.
    EXPECT_EQ(replay->EventCount(), 7u);
    EXPECT_EQ(replay->LastFrame(), 5u);

    Input input;
    std::vector<std::string> seen;
    // Runs one frame past the last event, to show what stays once the replay has nothing more to
    // feed.
    for (std::uint64_t frame = 1; frame <= 6; ++frame) {
        // The order is BeginFrame, Feed, then the reads. The expected strings depend on it: the
        // click of frame 3 is gone in frame 4, and the touch is stationary in frame 2, which has
        // no event of its own.
        input.BeginFrame();
        // The screen is half the 1080 x 1920 reference, so positions halve: 540,960 arrives as
        // 270,480 and the mouse's 100 as 50.
        replay->Feed(frame, input, 540, 960);
        std::string s = std::to_string(frame) + ":";
        if (input.TouchCount() > 0) {
            const Touch& t = input.GetTouch(0);
            s += std::string(TouchPhaseName(t.phase)) + "@" + std::to_string(int(t.position.x)) + "," +
                 std::to_string(int(t.position.y));
        }
        if (input.GetMouseButtonDown(MouseButton::Left)) s += " click@" + std::to_string(int(input.MousePosition().x));
        if (input.ReturnDown()) s += " return";
        if (input.AnyKeyDown()) s += " text=" + input.TypedText();
        // The gyro rate is a state, not a one-frame event: frame 6 still reports what frame 5 set.
        if (input.GyroRotationRateUnbiased() != Vec3::Zero()) s += " gyro";
        seen.push_back(s);
    }
    // In frame 4 "return" stands before the text because the loop appends it first, though the
    // replay lists the text first. The escaped quote arrives as a plain one.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:began@270,480", "2:stationary@270,480", "3:moved@320,480 click@50",
                                              "4:ended@320,500 return text=4\"2", "5: gyro", "6: gyro"}));
    EXPECT_TRUE(replay->Finished());
}

TEST(InputReplay, BadLinesAreAllReportedWithFileAndLine) {
    const char* text = "1 touch began 0 10 10\n"
                       "2 touch wiggle 0 10 10\n"
                       "x mouse down 1 1\n"
                       "3 mouse down 1\n"
                       "4 text \"open\n"
                       "5 key f1\n"
                       "6 jump\n"
                       "7 touch moved 1 5 5\n"
                       "8 touch began 0 1 1\n"
                       "reference 100 100\n"
                       "9 gyro 1 2 nan\n";
    std::string error;
    EXPECT_FALSE(InputReplay::Parse(text, "bad.replay", error));
    const char* expected[] = {"bad.replay:2: expected '<frame> touch began|moved|ended|canceled",
                              "bad.replay:3: expected a frame number",
                              "bad.replay:4: expected '<frame> mouse down|up|move <x> <y>'",
                              "bad.replay:5: the quoted text is not closed",
                              "bad.replay:6: expected '<frame> key return",
                              "bad.replay:7: unknown event 'jump'",
                              "bad.replay:8: finger 1 is not down",
                              "bad.replay:9: finger 0 is already down (since line 1)",
                              "bad.replay:10: 'reference' must come once, before the first event",
                              "bad.replay:11: expected '<frame> gyro <x> <y> <z>'"};
    // Each search starts where the last match was, so the messages must come in line order. A
    // missing one leaves the position alone and does not fail those after it.
    std::size_t at = 0;
    for (const char* e : expected) {
        std::size_t found = error.find(e, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << e << "\nin:\n" << error;
        if (found != std::string::npos) at = found;
    }
}

TEST(InputReplay, MissingFileIsRefusedWithItsPath) {
    std::string error;
    EXPECT_FALSE(InputReplay::Load("/nonexistent/dir/x.replay", error));
    EXPECT_EQ(error, "/nonexistent/dir/x.replay: cannot be read");

    auto path = std::filesystem::temp_directory_path() /
                ("ilvo_replay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".replay");
    { std::ofstream(path) << "1 touch ended 3 0 0\n"; }
    // The temporary stream is closed when its statement ends, so Load finds the whole line. Errors
    // from a file carry the path where Parse puts the name it was given.
    EXPECT_FALSE(InputReplay::Load(path, error));
    EXPECT_EQ(error, path.string() + ":1: finger 3 is not down");
    std::filesystem::remove(path);
}

// A replay is read whole before the game starts: a file past the limit, or a device that never
// ends, is refused instead of filling memory.
TEST(InputReplay, AFileLargerThanTheLimitIsRefused) {
    auto path = std::filesystem::temp_directory_path() /
                ("ilvo_replay_big_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".replay");
    { std::ofstream(path) << "1 key return\n"; }
    std::filesystem::resize_file(path, InputReplay::kMaxFileBytes + 1); // sparse: costs no disk
    std::string error;
    EXPECT_FALSE(InputReplay::Load(path, error));
    EXPECT_EQ(error, path.string() + ": larger than 64 MiB, the most a replay may be");
    std::filesystem::resize_file(path, InputReplay::kMaxFileBytes);
    // Cleared so that the check below cannot match the message of the refusal above.
    error.clear();
    (void)InputReplay::Load(path, error);
    // Load's result is ignored, since the file is now one good line followed by zero bytes; only a
    // complaint about size would be wrong here.
    EXPECT_EQ(error.find("larger than"), std::string::npos) << "a file of exactly the limit is read";
    std::filesystem::remove(path);

    // A device that never ends has no size to check beforehand, so the limit has to hold while
    // reading. Platforms without it skip this part.
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_FALSE(InputReplay::Load("/dev/zero", error));
        EXPECT_EQ(error, "/dev/zero: larger than 64 MiB, the most a replay may be");
    }
}

// Header lines tell a test what a replay is for; they count only above the first event, so a
// comment further down that looks like one is just a comment.
TEST(InputReplay, HeaderLinesAboveTheFirstEventAreKept) {
    const char* text = "# Level 3: the ship (a comment, not a header)\n"
                       "#  fails-with:  Trying to drop on: SaucerSpot  \n"
                       "# arrives-from: 6\n"
                       "# fails-with: second\n"
                       "1 touch began 0 1 1\n"
                       "# never-shows: too late\n"
                       "2 touch ended 0 1 1 # arrives-from: 9\n";
    std::string error;
    auto replay = InputReplay::Parse(text, "h.replay", error);
    ASSERT_TRUE(replay) << error;
    // Values are trimmed at both ends, keep a colon of their own, and a repeated name keeps all
    // its values in file order.
    EXPECT_EQ(replay->Headers("fails-with"), (std::vector<std::string>{"Trying to drop on: SaucerSpot", "second"}));
    // The 9 is missing because its comment follows an event on the same line.
    EXPECT_EQ(replay->Headers("arrives-from"), (std::vector<std::string>{"6"}));
    EXPECT_TRUE(replay->Headers("never-shows").empty());
    EXPECT_EQ(replay->EventCount(), 2u);
}

} // namespace
