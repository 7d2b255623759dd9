#pragma once

#include "game/screens/CardTurningUI.h"
#include "game/screens/LevelClearedScreen.h"
#include "game/screens/StoryScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace IlvoTest {

/// The screens fixture game (tests/data/screens): a catalogue of a tutorial (0), levels 1-3 and a
/// level numbered -1, all in one tiny scene; the story, card and level-cleared screens on one
/// canvas. Level 1's story has three lines, level 2's one, level 3's ends with a line feed.
class ScreensWorld {
public:
    ScreensWorld() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "screens") {
        EXPECT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step();
    }

    [[nodiscard]] Tovanel::Framework::GameManagerView& Manager() const {
        return *Tovanel::Framework::GameManagerView::Instance();
    }
    [[nodiscard]] Tovanel::Framework::GameStateManagerView& Machine() const { return *Manager().GameStateManager(); }
    [[nodiscard]] Tovanel::Framework::GameState State() const { return Machine().CurrentGameState(); }
    [[nodiscard]] bool SettledIn(Tovanel::Framework::GameState state) const {
        return State() == state && Machine().State().CurrentStateLoop == Tovanel::Framework::StateLoop::IN_STATE;
    }
    /// Steps until the game runs in state (loads take a few frames).
    void RunUntilIn(Tovanel::Framework::GameState state) {
        ASSERT_TRUE(world.StepUntil([&] { return SettledIn(state); }, 30))
            << "still " << Tovanel::Framework::GameStateName(State());
    }
    /// Steps until the game is back in the menu with the main scene loaded again (a level
    /// start is ignored while that load runs).
    void RunUntilBackInMenu() {
        auto loads = [&] {
            auto m = world.Log().Messages();
            return std::count(m.begin(), m.end(), std::string("Scene loaded: MainScene"));
        };
        const auto before = loads();
        RunUntilIn(Tovanel::Framework::GameState::START_MENU);
        ASSERT_TRUE(world.StepUntil([&] { return loads() > before; }, 30)) << "the main scene never came back";
    }
    /// Starts the level with this number at its story, as the level chooser does.
    void StartStory(int levelIndex) {
        Manager().ExternalStartLevel(levelIndex);
        RunUntilIn(Tovanel::Framework::GameState::STORY_SCREEN);
    }

    template <class T>
    [[nodiscard]] T& Screen() const {
        T* screen = world.Engine().FindObjectOfType<T>(true);
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    [[nodiscard]] Tovanel::ILVO::StoryScreen& Story() const { return Screen<Tovanel::ILVO::StoryScreen>(); }
    [[nodiscard]] Tovanel::ILVO::CardTurningUI& Card() const { return Screen<Tovanel::ILVO::CardTurningUI>(); }
    [[nodiscard]] Tovanel::ILVO::LevelClearedScreen& Cleared() const {
        return Screen<Tovanel::ILVO::LevelClearedScreen>();
    }
    [[nodiscard]] Platform::GameObject& Object(const std::string& name) const {
        Platform::GameObject* o = world.Engine().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    mutable HeadlessWorld world;
};

} // namespace IlvoTest
