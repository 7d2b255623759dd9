// Pictures of the menu's screens as a player sees them, written into the build folder
// (screenshots/) for looking at: the start menu, its settings and reset panels, the level
// selection with and without the close-up, the credits, the end screen and the log mirror, at
// 9:16, 9:19.5, 3:4 and landscape, in English, German, Russian and Japanese. Each picture must be written; what it
// shows is for the eye.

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
#include <ostream>
#include <string>

namespace {

using Tovanel::ILVO::DebuggerToggle;

using Tovanel::Framework::GameState;

struct Shot {
    int width;
    int height;
    Platform::Language language;
    const char* suffix;
};

// Names the case in the test list, not its bytes.
void PrintTo(const Shot& c, std::ostream* os) { *os << c.suffix; }

class ScreenShotsTest : public ::testing::TestWithParam<Shot> {
protected:
    static std::filesystem::path Folder() { return std::filesystem::path(ILVO_BUILD_DIR) / "screenshots"; }

    void Snap(Platform::Engine& engine, Platform::Backend& backend, const std::string& name) {
        Platform::RunOptions run;
        run.frames = 30; // panels and covers settle
        run.fixedStep = true;
        run.screenshotPath = (Folder() / (name + "_" + GetParam().suffix + ".png")).string();
        Platform::RunResult result = Platform::RunLoop(engine, backend, run);
        EXPECT_TRUE(result.screenshotWritten) << run.screenshotPath;
        EXPECT_TRUE(std::filesystem::exists(run.screenshotPath)) << run.screenshotPath;
        if (!result.screenshotWritten) return;
        const std::string reference =
            std::string(ILVO_TEST_DATA_DIR) + "/screenshots/" + name + "_" + GetParam().suffix + ".png";
        EXPECT_TRUE(IlvoTest::MatchesReference(run.screenshotPath, reference));
    }
};

TEST_P(ScreenShotsTest, EveryMenuScreen) {
    std::filesystem::create_directories(Folder());
    IlvoTest::HeadlessWorld world;
    world.Services().Language().SetOverride(GetParam().language);
    Platform::BackendOptions options;
    options.headless = true;
    options.offscreenRendering = true;
    options.width = GetParam().width;
    options.height = GetParam().height;
    std::string error;
    auto backend = Platform::CreateBackend(options, error);
    ASSERT_TRUE(backend) << error;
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

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShotsTest,
                         ::testing::Values(Shot{1080, 1920, Platform::Language::English, "en_9x16"},
                                           Shot{1080, 1920, Platform::Language::German, "de_9x16"},
                                           Shot{1080, 1920, Platform::Language::Russian, "ru_9x16"},
                                           Shot{1080, 1920, Platform::Language::Japanese, "jp_9x16"},
                                           Shot{1080, 2340, Platform::Language::English, "en_9x19_5"},
                                           Shot{1440, 1920, Platform::Language::German, "de_3x4"},
                                           Shot{1920, 1080, Platform::Language::English, "en_landscape"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

} // namespace
