// The whole game played headless through its screens only, as a player does: from a fresh data
// folder the boot scene, the menu, the tutorial, the level-cleared screen, a story read and its
// card turned, the level selection, and the whole game to its end. Screen controls are pressed
// by their positions (tests/e2e/replays/screens_*.txt); the puzzles are solved by the levels'
// own solving replays (tests/e2e/replays/<level>_solve.txt), so this follows their changes.
//
// ILVO_E2E_SCREENSHOTS=<folder> writes a picture of each screen reached; ILVO_E2E_LOG=1 prints
// the game log.

#include "game/levels/LevelContainer.h"
#include "game/progress/SaveLoadManager.h"
#include "game/puzzle/LevelManager.h"
#include "game/screens/CardButtonUI.h"
#include "game/screens/CardTurningUI.h"
#include "game/screens/CreditsArtistList.h"
#include "game/screens/LevelClearedScreen.h"
#include "game/screens/StoryScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/backend/Backend.h"
#include "platform/input/Input.h"
#include "platform/input/InputReplay.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::GameStateName;
using Tovanel::Framework::StateLoop;

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
// Frames a screen or a load may take to come up (the boot scene shows its splash first).
constexpr int kComeUpFrames = 1200;
// Frames granted after a level's last recorded touch for snaps, glides and meetings.
constexpr int kSettleFrames = 300;

std::filesystem::path ReplayDir() { return std::filesystem::path(ILVO_SOURCE_DIR) / "tests" / "e2e" / "replays"; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// The sections of a screens replay: "# @section <name>" starts one; frames in a section count
/// from its start (frame 1 is the first frame after the screen it is meant for has settled).
std::map<std::string, std::string> ReadSections(const std::filesystem::path& file) {
    std::map<std::string, std::string> sections;
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
        const std::string marker = "# @section ";
        if (line.rfind(marker, 0) == 0) {
            current = line.substr(marker.size());
            sections[current];
            continue;
        }
        if (!current.empty()) sections[current] += line + "\n";
    }
    return sections;
}

/// The game as a player starts it: boot scene, bundled content, fresh data folder.
class Journey {
public:
    /// language: the language code stored as the player's choice before the boot ("" keeps the
    /// device's language).
    explicit Journey(const char* replayName, const std::string& language = "")
        : sections(ReadSections(ReplayDir() / replayName)), name(replayName) {
        if (!language.empty()) {
            world.Services().Preferences().SetString(Tovanel::Framework::LocalizationManager::playerPrefsLanguage,
                                                     language);
        }
        world.Engine().Service<Platform::Screen>().SetSize(kScreenWidth, kScreenHeight);
        Input().SetTouchSupported(true);
        const std::string boot = world.Content().ProjectText("bootScene", GameManagerView::kMainSceneName);
        EXPECT_TRUE(world.LoadSceneNow(boot)) << boot;
        Tovanel::ILVO::LevelManager::OnLevelCleared.Add(this, [this] { ++clearedEvents; });
        if (const char* dir = std::getenv("ILVO_E2E_SCREENSHOTS")) screenshotDir = dir;
    }
    ~Journey() {
        Tovanel::ILVO::LevelManager::OnLevelCleared.Remove(this);
        world.Engine().SetPollEvents(nullptr);
        if (std::getenv("ILVO_E2E_LOG")) {
            for (const auto& m : world.Log().Messages()) std::printf("%s\n", m.c_str());
        }
    }
    Journey(const Journey&) = delete;
    Journey& operator=(const Journey&) = delete;

    [[nodiscard]] GameManagerView& Manager() const { return *GameManagerView::Instance(); }
    [[nodiscard]] Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }
    [[nodiscard]] GameState State() const { return Manager().GameStateManager()->CurrentGameState(); }
    [[nodiscard]] bool SettledIn(GameState state) const {
        return GameManagerView::Instance() && State() == state &&
               Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE &&
               ((state != GameState::MAIN_PHASE && state != GameState::STORY_SCREEN) || Manager().LevelObject());
    }
    /// Steps until the game runs in state, its scene loaded.
    [[nodiscard]] ::testing::AssertionResult ReachSettled(GameState state) {
        if (world.StepUntil([&] { return SettledIn(state); }, kComeUpFrames)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never reached " << GameStateName(state) << "; still in "
                                             << (GameManagerView::Instance() ? GameStateName(State()) : "boot");
    }

    /// Plays a section of this journey's replay; it presses controls shown now.
    void Press(const std::string& section) {
        auto it = sections.find(section);
        ASSERT_NE(it, sections.end()) << name << " has no section " << section;
        std::string error;
        auto replay = Platform::InputReplay::Parse(it->second, name + "#" + section, error);
        ASSERT_TRUE(replay) << error;
        Feed(
            *replay, [] { return false; }, 2);
    }

    /// Solves the level now in play with its own solving replay; stops once it is cleared.
    void Solve() {
        const auto* level = Tovanel::ILVO::LevelContainer::From(Manager().CurrentLevel());
        ASSERT_NE(level, nullptr);
        const auto file = ReplayDir() / (Lower(level->sceneName) + "_solve.txt");
        std::string error;
        auto replay = Platform::InputReplay::Load(file, error);
        ASSERT_TRUE(replay) << error;
        const int before = clearedEvents;
        Feed(
            *replay, [&] { return clearedEvents > before; }, kSettleFrames);
        ASSERT_GT(clearedEvents, before) << level->sceneName << " was not cleared by " << file.filename();
    }

    template <class T>
    [[nodiscard]] T& Find() {
        T* t = world.Engine().FindObjectOfType<T>(true);
        EXPECT_NE(t, nullptr);
        return *t;
    }

    /// Every text shown now that is a marker of a missing translation or language.
    [[nodiscard]] std::vector<std::string> MissingTexts() {
        std::vector<std::string> missing;
        auto check = [&](const std::string& text, const Platform::GameObject& object) {
            if (text.find("TRANSLATION MISSING") != std::string::npos ||
                text.find("LANGUAGE MISSING") != std::string::npos) {
                missing.push_back(object.Name() + ": " + text);
            }
        };
        for (const auto* t : world.Engine().FindObjectsOfType<Platform::Text>())
            check(t->GetText(), t->GetGameObject());
        for (const auto* t : world.Engine().FindObjectsOfType<Platform::TextMesh>())
            check(t->Text(), t->GetGameObject());
        return missing;
    }

    /// With ILVO_E2E_SCREENSHOTS set, a picture of the current frame.
    void Picture(const std::string& file) {
        if (screenshotDir.empty()) return;
        std::string error;
        if (!device) device = Platform::CreateOffscreenRenderDevice(kScreenWidth, kScreenHeight, error);
        ASSERT_TRUE(device) << error;
        auto& renderer = world.Engine().Service<Platform::FrameRenderer>();
        std::filesystem::create_directories(screenshotDir);
        renderer.RequestScreenshot(std::filesystem::path(screenshotDir) / file);
        renderer.Render(*device);
    }

    IlvoTest::HeadlessWorld world;
    int clearedEvents = 0;

private:
    // Feeds the replay from its frame 1 on the next frame, then keeps stepping `after` frames
    // (or until done holds).
    void Feed(Platform::InputReplay& replay, const std::function<bool()>& done, int after) {
        std::uint64_t frame = 0;
        world.Engine().SetPollEvents([&] {
            Input().BeginFrame();
            replay.Feed(++frame, Input(), kScreenWidth, kScreenHeight);
        });
        const int frames = static_cast<int>(replay.LastFrame()) + after;
        for (int i = 0; i < frames && !(replay.Finished() && done()); ++i) world.Step(1);
        world.Engine().SetPollEvents([this] { Input().BeginFrame(); });
    }

    std::map<std::string, std::string> sections;
    std::string name;
    std::string screenshotDir;
    std::unique_ptr<Platform::RenderDevice> device;
};

int LevelIndex(const GameManagerView& manager) {
    return manager.CurrentLevel() ? manager.CurrentLevel()->LevelIndex() : -100;
}

TEST(ScreensReplay, FirstStepsFromTheMenuThroughTheTutorialToTheLevelSelection) {
    Journey j("screens_first_steps.txt");
    ASSERT_TRUE(j.ReachSettled(GameState::START_MENU)) << "the boot scene leads to the menu";
    j.Picture("menu.png");

    j.Press("credits");
    ASSERT_TRUE(j.world.StepUntil([&] { return j.SettledIn(GameState::CREDITS) && j.Manager().LevelObject(); }));
    const auto artists = Tovanel::ILVO::CreditsArtistList::ArtistsInPlayOrder();
    ASSERT_FALSE(artists.empty());
    EXPECT_EQ(artists.front(), "Ines Marlowe") << "the tutorial's painter first";
    j.Picture("credits.png");
    j.Press("credits_turn"); // the credits card turns without leaving the credits
    EXPECT_TRUE(j.SettledIn(GameState::CREDITS));
    EXPECT_NEAR(j.Find<Tovanel::ILVO::CardTurningUI>().cardParent->LocalEulerAngles().y, 0.0f, 1e-3f);
    j.Press("credits_to_menu");
    ASSERT_TRUE(j.ReachSettled(GameState::START_MENU));
    EXPECT_EQ(j.Manager().LevelObject(), nullptr) << "the credits content is gone";

    j.Press("play");
    ASSERT_TRUE(j.ReachSettled(GameState::MAIN_PHASE));
    EXPECT_EQ(LevelIndex(j.Manager()), 0) << "a fresh game starts with the tutorial";
    ASSERT_NO_FATAL_FAILURE(j.Solve());
    ASSERT_TRUE(j.ReachSettled(GameState::LEVEL_CLEARED));
    auto& cleared = j.Find<Tovanel::ILVO::LevelClearedScreen>();
    EXPECT_TRUE(cleared.GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(cleared.levelNumberText->GetText(), "0");
    EXPECT_EQ(cleared.levelNameText->GetText(), "The Window");
    ASSERT_TRUE(cleared.cardAddedNote);
    EXPECT_FALSE(cleared.cardAddedNote->IsActiveSelf()) << "the tutorial adds no card of its own";
    j.Picture("level_cleared.png");

    j.Press("next");
    ASSERT_TRUE(j.ReachSettled(GameState::STORY_SCREEN));
    auto& story = j.Find<Tovanel::ILVO::StoryScreen>();
    EXPECT_EQ(LevelIndex(j.Manager()), 1);
    EXPECT_EQ(story.levelNumberText->GetText(), "1");
    const std::size_t lines = story.SplitLevelTexts().size();
    ASSERT_GE(lines, 3u) << "level 1 tells its story in several lines";
    EXPECT_EQ(story.TextFieldObjs().size(), 1u) << "the first line at once";
    j.Press("read"); // two taps on the text bring two lines early
    EXPECT_GE(story.TextFieldObjs().size(), 3u);
    j.world.Step(60 * 8);
    EXPECT_EQ(story.TextFieldObjs().size(), lines) << "the rest follow on their own";
    j.Picture("story.png");

    j.Press("turn");
    ASSERT_TRUE(j.ReachSettled(GameState::MAIN_PHASE)) << "turning the card starts play";
    auto& card = j.Find<Tovanel::ILVO::CardTurningUI>();
    EXPECT_NEAR(card.cardParent->LocalEulerAngles().y, 180.0f, 1e-3f);
    j.Picture("card_turned.png");
    ASSERT_NO_FATAL_FAILURE(j.Solve());
    ASSERT_TRUE(j.ReachSettled(GameState::LEVEL_CLEARED));
    EXPECT_TRUE(cleared.cardAddedNote->IsActiveSelf()) << "level 1's card joins the collection";

    j.Press("cleared_to_menu");
    ASSERT_TRUE(j.ReachSettled(GameState::START_MENU));
    j.Press("open_selection");
    ASSERT_TRUE(j.ReachSettled(GameState::LEVEL_SELECTION));
    std::map<int, bool> locked;
    for (auto* button : j.world.Engine().FindObjectsOfType<Tovanel::ILVO::UI::CardButtonUI>(true)) {
        if (button->levelContainer && button->lockedImage) {
            locked[button->levelContainer->levelIndex] = button->lockedImage->IsActiveSelf();
        }
    }
    EXPECT_FALSE(locked.at(1));
    EXPECT_FALSE(locked.at(2)) << "clearing level 1 unlocked level 2";
    EXPECT_TRUE(locked.at(3));
    j.Picture("level_selection.png");

    j.Press("start_level2");
    ASSERT_TRUE(j.ReachSettled(GameState::STORY_SCREEN)) << "the close-up starts the level at its story";
    EXPECT_EQ(LevelIndex(j.Manager()), 2);

    // Escape (the phone's back button) asks before leaving the level, and a second one stays.
    auto& leave = *j.Find<Tovanel::ILVO::CardTurningUI>().reassurePanels[0];
    j.Press("escape");
    EXPECT_TRUE(leave.IsActiveInHierarchy());
    j.Picture("leave_question.png");
    j.Press("escape");
    EXPECT_FALSE(leave.IsActiveInHierarchy());
    EXPECT_TRUE(j.SettledIn(GameState::STORY_SCREEN));
}

// The whole game, once in English and once in German: every screen on the way shows its texts
// translated, and the save file holds every level at the end.
class WholeGame : public ::testing::TestWithParam<std::string> {};

TEST_P(WholeGame, ThroughTheNextButtonsToTheEndAndBackToTheMenu) {
    Journey j("screens_whole_game.txt", GetParam());
    ASSERT_TRUE(j.ReachSettled(GameState::START_MENU));
    EXPECT_EQ(j.MissingTexts(), std::vector<std::string>{}) << "menu";
    j.Press("play");
    ASSERT_TRUE(j.ReachSettled(GameState::MAIN_PHASE));
    std::vector<int> played;
    for (int guard = 0; guard < 40; ++guard) {
        played.push_back(LevelIndex(j.Manager()));
        SCOPED_TRACE("level " + std::to_string(played.back()));
        ASSERT_NO_FATAL_FAILURE(j.Solve());
        ASSERT_TRUE(j.ReachSettled(GameState::LEVEL_CLEARED));
        EXPECT_EQ(j.MissingTexts(), std::vector<std::string>{}) << "level cleared";
        j.Press("next");
        ASSERT_TRUE(j.world.StepUntil(
            [&] { return j.SettledIn(GameState::STORY_SCREEN) || j.SettledIn(GameState::GAME_WON); }, kComeUpFrames));
        if (j.State() == GameState::GAME_WON) break;
        EXPECT_EQ(j.MissingTexts(), std::vector<std::string>{}) << "story";
        j.Press("turn");
        ASSERT_TRUE(j.ReachSettled(GameState::MAIN_PHASE));
    }
    ASSERT_TRUE(j.SettledIn(GameState::GAME_WON));
    j.Picture("end.png");
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(static_cast<int>(played.size()), registry->NumberOfLevels() + 1) << "the tutorial and every level";
    EXPECT_EQ(j.MissingTexts(), std::vector<std::string>{}) << "end";

    // The save file, read as the next start will, holds every level.
    Tovanel::ILVO::SaveLoadManager saved;
    saved.LoadFile();
    for (int level = 1; level <= registry->NumberOfLevels(); ++level) {
        EXPECT_TRUE(saved.Data().levelUnlocks.Contains(level)) << "level " << level << " is not in the save file";
    }

    j.Press("end_to_menu");
    ASSERT_TRUE(j.ReachSettled(GameState::START_MENU));
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeGame, ::testing::Values("EN", "DE"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
