/*
 * Feeds typed text and Return presses to the input service frame by frame, steps the world, and
 * compares the level that GameManagerView then reports with the number typed. Number parsing is
 * also checked on its own, without a world. The table of key sequences runs on test data with the
 * game's services emptied, while the last test uses the game's own content and follows the
 * shortcut from the main scene into a level.
 */
#include "game/progress/Cheats.h"

#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"

#include "platform/input/Input.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Tovanel::Framework::GameExtensions;
using Tovanel::Framework::GameManagerView;
using Tovanel::ILVO::Cheats;

namespace {

// One frame of keyboard input: the text typed, and whether Return went down.
struct Frame {
    std::string typed;
    bool returnKey = false;
};

// No service of the game starts here; the manager alone is enough to start levels.
class NoServices {
public:
    // Keeps a copy of the current set and puts an empty one in its place until the destructor
    // restores it. Declare the guard before the world, so that the world is gone before the
    // services return.
    NoServices() : saved(GameExtensions::Instance()) { GameExtensions::Instance() = GameExtensions{}; }
    ~NoServices() { GameExtensions::Instance() = saved; }

private:
    GameExtensions saved;
};

struct CheatCase {
    const char* what;
    std::vector<Frame> frames;
    std::optional<int> startedLevel; // levelIndex of the level started, if any
};

TEST(Cheats, TypedNumberAndReturnStartTheLevelWithThatIndex) {
    // Each frame's text is read as a number and that number is appended, so "1" then "02" gives
    // 12, not 102. In the last row a 9 that survived Return would turn the 2 into 92.
    const CheatCase cases[] = {
        {"1, 2, Return", {{"1"}, {"2"}, {"", true}}, 12},
        {"two digits in one frame", {{"12"}, {"", true}}, 12},
        {"a typed 02 appends 2", {{"1"}, {"02"}, {"", true}}, 12},
        {"a non-number between the digits is skipped", {{"1"}, {"x"}, {"2"}, {"", true}}, 12},
        {"Return with the last digit", {{"1"}, {"2", true}}, 12},
        {"Return alone", {{"", true}}, std::nullopt},
        {"a number no level has", {{"9"}, {"9"}, {"", true}}, std::nullopt},
        {"a number too large for an int", {{"99999"}, {"99999"}, {"", true}}, std::nullopt},
        {"the digits are forgotten after Return", {{"9"}, {"", true}, {"2"}, {"", true}}, 2},
    };
    for (const CheatCase& c : cases) {
        SCOPED_TRACE(c.what);
        NoServices noServices;
        IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "progress");
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        auto* cheats = world.Engine().FindObjectOfType<Cheats>();
        ASSERT_NE(cheats, nullptr);
        auto& input = world.Engine().Service<Platform::Input>();
        for (const Frame& frame : c.frames) {
            // BeginFrame comes first, so that the keys and text reported after it belong to the
            // frame that Step runs.
            input.BeginFrame();
            if (!frame.typed.empty()) {
                input.OnKey(Platform::Key::Other, true);
                input.OnText(frame.typed);
            }
            if (frame.returnKey) input.OnKey(Platform::Key::Return, true);
            world.Step();
        }
        const auto& current = GameManagerView::Instance()->CurrentLevel();
        if (c.startedLevel) {
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->LevelIndex(), *c.startedLevel);
        } else {
            EXPECT_EQ(current, nullptr);
        }
        // Must hold for refused numbers too: a leftover 99 would stand in front of the next digits
        // typed.
        EXPECT_EQ(cheats->levelNumber, "");
    }
}

TEST(Cheats, ReadsWholeNumbersLikeTheKeyboardShortcutExpects) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Blanks around the number, one sign and leading zeros are accepted. The lowest value is
    // written as a subtraction because 2147483648 alone does not fit in a 32-bit int.
    const Case cases[] = {
        {"7", 7},
        {" 12 ", 12},
        {"+5", 5},
        {"-3", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"x", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Cheats::ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

} // namespace

namespace {

// The game's own main scene carries the shortcut in the hierarchy that survives level loads.
TEST(Cheats, TheMainSceneOffersTheShortcutInMenusAndLevels) {
    IlvoTest::HeadlessWorld world; // the game's content
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    auto& input = world.Engine().Service<Platform::Input>();
    auto type = [&](const std::string& digits) {
        input.BeginFrame();
        input.OnKey(Platform::Key::Other, true);
        input.OnText(digits);
        world.Step();
        input.BeginFrame();
        input.OnKey(Platform::Key::Return, true);
        world.Step();
    };
    type("3");
    ASSERT_NE(GameManagerView::Instance()->CurrentLevel(), nullptr) << "no shortcut in the main scene";
    EXPECT_EQ(GameManagerView::Instance()->CurrentLevel()->LevelIndex(), 3);
    // The level is already current here, but its object may take more steps to appear.
    ASSERT_TRUE(world.StepUntil([] { return GameManagerView::Instance()->LevelObject() != nullptr; }));
    world.Step(2);
    ASSERT_NE(world.Engine().FindObjectOfType<Cheats>(), nullptr) << "the shortcut went with the main scene";
    type("5");
    ASSERT_TRUE(world.StepUntil([] { return GameManagerView::Instance()->CurrentLevel()->LevelIndex() == 5; }));
}

} // namespace
