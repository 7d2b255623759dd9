// The window of a desktop game can be resized and closed at any moment: the screens follow a
// new window size in the middle of a level, and a game closed in the middle of a level has kept
// every step of progress made before.

#include "game/progress/SaveLoadManager.h"
#include "game/screens/CardTurningUI.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;

bool SettledIn(GameState state) {
    auto* manager = GameManagerView::Instance();
    return manager && manager->GameStateManager()->CurrentGameState() == state &&
           manager->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE && manager->LevelObject();
}

// The middle of a control on the screen, in pixels.
Platform::Vec2 Centre(Platform::GameObject& control) {
    Platform::Vec2 c[4];
    control.GetComponent<Platform::RectTransform>()->WorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

TEST(WindowLifecycle, ScreensFollowAResizeAndAClosedGameKeepsItsProgress) {
    IlvoTest::HeadlessWorld world;
    auto& screen = world.Engine().Service<Platform::Screen>();
    screen.SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    GameManagerView& manager = *GameManagerView::Instance();
    manager.ExternalStartLevel(1);
    ASSERT_TRUE(world.StepUntil([] { return SettledIn(GameState::STORY_SCREEN); }));
    manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
    ASSERT_TRUE(world.StepUntil([] { return SettledIn(GameState::MAIN_PHASE); }));
    manager.LevelCleared(); // as the level's registry does once every goal holds
    ASSERT_TRUE(world.StepUntil([] { return SettledIn(GameState::LEVEL_CLEARED); }));
    manager.StopLevel(true);
    ASSERT_TRUE(world.StepUntil([] { return SettledIn(GameState::STORY_SCREEN); })) << "level 2's story";

    auto* card = world.Engine().FindObjectOfType<Tovanel::ILVO::CardTurningUI>();
    ASSERT_NE(card, nullptr);
    Platform::GameObject& turn = *card->cardSwitchButtons[0];
    auto* events = Platform::EventSystem::Current(world.Engine());
    ASSERT_NE(events, nullptr);
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{768, 1024}, std::pair{540, 1170}}) {
        screen.SetSize(w, h);
        world.Step(2);
        const Platform::Vec2 at = Centre(turn);
        EXPECT_TRUE(at.x > 0 && at.x < w && at.y > 0 && at.y < h) << w << "x" << h << ": the turn button is on screen";
        Platform::GameObject* hit = events->RaycastObject(at);
        EXPECT_TRUE(hit && (hit == &turn || hit->GetTransform().IsChildOf(turn.GetTransform())))
            << w << "x" << h << ": the turn button is still pressed where it is shown";
        EXPECT_TRUE(SettledIn(GameState::STORY_SCREEN));
    }

    world.Restart(); // the window closed in the middle of level 2's story
    Tovanel::ILVO::SaveLoadManager saved;
    saved.LoadFile();
    EXPECT_TRUE(saved.Data().levelUnlocks.Contains(2));
    EXPECT_EQ(saved.Data().continueIndex, 2) << "the next start continues where the player was";
}

} // namespace
