// Pictures of the menu's screens as a player sees them, written into the build folder
// (screenshots/) for looking at: the start menu, its settings and reset panels, the level
// selection with and without the close-up, the credits, the end screen and the log mirror, at
// 9:16, 9:19.5, 3:4 and landscape, in English, German, Russian and Japanese; and for a left hand
// the menu, its settings and a level with its buttons, at 9:16 and landscape. Each picture must
// be written; what it shows is for the eye.

#include "game/comfort/ComfortSettings.h"
#include "game/screens/CardButtonUI.h"
#include "game/screens/DebuggerToggle.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/MainMenuScreen.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "support/ScreenshotCompare.h"
#include "tests/game/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Tovanel::ILVO::DebuggerToggle;

using Tovanel::Framework::GameState;

// Walks one world through the menu's screens for each Shot, calling the buttons' methods directly
// and taking a picture after each stop. The walk is one continuous path: every picture starts from
// what the calls before it left open, so panels have to be closed again before the next screen is
// entered. The frames run for a picture are also the ones that carry out the requested changes, so
// no separate stepping is needed. The checks cover only the writing of the files.
struct Shot {
    int width;
    int height;
    Platform::Language language;
    // Ends the file name and also names the test case, so it has to be unique among the shots.
    const char* suffix;
};

// Names the case in the test list, not its bytes.
void PrintTo(const Shot& c, std::ostream* os) { *os << c.suffix; }

std::filesystem::path Folder() { return std::filesystem::path(ILVO_BUILD_DIR) / "screenshots"; }

/// Lets 30 frames pass (panels and covers settle), writes the picture name_suffix.png and
/// compares it with its reference.
void Snap(Platform::Engine& engine, Platform::Backend& backend, const std::string& name, const std::string& suffix) {
    Platform::RunOptions run;
    run.frames = 30;
    run.fixedStep = true;
    run.screenshotPath = (Folder() / (name + "_" + suffix + ".png")).string();
    Platform::RunResult result = Platform::RunLoop(engine, backend, run);
    EXPECT_TRUE(result.screenshotWritten) << run.screenshotPath;
    EXPECT_TRUE(std::filesystem::exists(run.screenshotPath)) << run.screenshotPath;
    if (!result.screenshotWritten) return;
    const std::string reference = std::string(ILVO_TEST_DATA_DIR) + "/screenshots/" + name + "_" + suffix + ".png";
    EXPECT_TRUE(IlvoTest::MatchesReference(run.screenshotPath, reference));
}

std::unique_ptr<Platform::Backend> OffscreenBackend(const Shot& shot) {
    Platform::BackendOptions options;
    options.headless = true;
    options.offscreenRendering = true;
    options.width = shot.width;
    options.height = shot.height;
    std::string error;
    auto backend = Platform::CreateBackend(options, error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

class ScreenShotsTest : public ::testing::TestWithParam<Shot> {
protected:
    void Snap(Platform::Engine& engine, Platform::Backend& backend, const std::string& name) {
        ::Snap(engine, backend, name, GetParam().suffix);
    }
};

TEST_P(ScreenShotsTest, EveryMenuScreen) {
    std::filesystem::create_directories(Folder());
    IlvoTest::HeadlessWorld world;
    world.Services().Language().SetOverride(GetParam().language);
    auto backend = OffscreenBackend(GetParam());
    ASSERT_TRUE(backend);
    Platform::Engine& engine = world.Engine();
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    auto& manager = *Tovanel::Framework::GameManagerView::Instance();
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    for (int i = 0; i < 3; ++i) registry->GetLevel(i)->SetUnlocked(true);

    Snap(engine, *backend, "menu");
    Tovanel::ILVO::MainMenuScreen* menu = engine.FindObjectOfType<Tovanel::ILVO::MainMenuScreen>();
    ASSERT_NE(menu, nullptr);
    menu->ButtonSettings();
    Snap(engine, *backend, "settings");
    menu->languageDropdown->Show();
    Snap(engine, *backend, "languages");
    menu->languageDropdown->Hide();
    menu->ButtonComfortPanel();
    Snap(engine, *backend, "comfort");
    menu->ButtonComfortPanel();
    menu->ButtonResetPanel();
    Snap(engine, *backend, "reset");
    menu->ButtonResetPanel();
    menu->ButtonSettings();

    menu->ButtonCardCollection();
    Snap(engine, *backend, "selection");
    auto* selection = engine.FindObjectOfType<Tovanel::ILVO::UI::LevelSelectionScreen>();
    ASSERT_NE(selection, nullptr);
    engine.FindObjectsOfType<Tovanel::ILVO::UI::CardButtonUI>()[1]->ButtonStartLevel();
    Snap(engine, *backend, "closeup");
    selection->ButtonCloseupPanel();

    selection->ButtonMainMenu();
    Snap(engine, *backend, "menu_again");
    menu->ButtonStartCredits();
    Snap(engine, *backend, "credits");

    manager.GameStateManager()->StartStateChange(GameState::GAME_WON);
    Snap(engine, *backend, "end");

    engine.FindObjectOfType<DebuggerToggle>()->Toggle();
    Platform::Log::Error("a line in red");
    Snap(engine, *backend, "log");
}

// Test names may hold only letters, digits and underscores, so 9:19.5 is written 9x19_5.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenShotsTest,
                         ::testing::Values(Shot{1080, 1920, Platform::Language::English, "en_9x16"},
                                           Shot{1080, 1920, Platform::Language::German, "de_9x16"},
                                           Shot{1080, 1920, Platform::Language::Russian, "ru_9x16"},
                                           Shot{1080, 1920, Platform::Language::Japanese, "jp_9x16"},
                                           Shot{1080, 2340, Platform::Language::English, "en_9x19_5"},
                                           Shot{1440, 1920, Platform::Language::German, "de_3x4"},
                                           Shot{1920, 1080, Platform::Language::English, "en_landscape"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

class LeftHandScreenShotsTest : public ::testing::TestWithParam<Shot> {};

// For a left hand the one-sided controls stand mirrored: the menu's gear, the settings' close and
// comfort buttons, and in a level the back and turn buttons, the hint jar and the card button.
TEST_P(LeftHandScreenShotsTest, TheMenuItsSettingsAndALevelMirrored) {
    std::filesystem::create_directories(Folder());
    IlvoTest::HeadlessWorld world;
    world.Services().Language().SetOverride(GetParam().language);
    Tovanel::ILVO::ComfortSettings::SetHand(Tovanel::ILVO::HandSide::Left);
    auto backend = OffscreenBackend(GetParam());
    ASSERT_TRUE(backend);
    Platform::Engine& engine = world.Engine();
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    const std::string suffix = GetParam().suffix;

    Snap(engine, *backend, "menu", suffix);
    Tovanel::ILVO::MainMenuScreen* menu = engine.FindObjectOfType<Tovanel::ILVO::MainMenuScreen>();
    ASSERT_NE(menu, nullptr);
    menu->ButtonSettings();
    Snap(engine, *backend, "settings", suffix);
    menu->ButtonSettings();

    // The level that first offers the card collection, in play.
    auto& manager = *Tovanel::Framework::GameManagerView::Instance();
    auto& machine = *manager.GameStateManager();
    manager.ExternalStartLevel(7);
    ASSERT_TRUE(world.StepUntil([&] {
        return manager.LevelObject() && machine.State().CurrentStateLoop == Tovanel::Framework::StateLoop::IN_STATE;
    }));
    if (machine.CurrentGameState() != GameState::MAIN_PHASE) machine.StartStateChange(GameState::MAIN_PHASE);
    ASSERT_TRUE(world.StepUntil([&] {
        return machine.CurrentGameState() == GameState::MAIN_PHASE &&
               machine.State().CurrentStateLoop == Tovanel::Framework::StateLoop::IN_STATE;
    }));
    Snap(engine, *backend, "level7", suffix);
}

INSTANTIATE_TEST_SUITE_P(Screens, LeftHandScreenShotsTest,
                         ::testing::Values(Shot{1080, 1920, Platform::Language::English, "left_en_9x16"},
                                           Shot{1920, 1080, Platform::Language::English, "left_en_landscape"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

} // namespace
