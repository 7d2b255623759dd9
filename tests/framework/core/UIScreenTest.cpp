// Screens follow the game state on their own: shown in their state, hidden otherwise, switched
// at the new state's preparation, focus given when shown and cleared when hidden.

#include "framework/core/UIScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tovanel::Framework {
namespace {

// Runs screens inside the loaded MainScene, with an event system added by the fixture so that
// focus can be observed. Screens are created by the tests themselves, usually after the machine
// has been brought to a known state, because a screen compares its own state with the current one
// as it is created.
class UIScreenTest : public ::testing::Test {
protected:
    UIScreenTest() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "flow") {
        // An EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step();
        events = &world.Engine().CreateGameObject("EventSystem").AddComponent<Platform::EventSystem>();
    }

    // Dereferences both pointers unchecked, so it depends on the scene having been loaded by the
    // constructor.
    GameStateManagerView& Machine() { return *GameManagerView::Instance()->GameStateManager(); }

    /// A screen of `state`, standing active in the scene as screens do, with a focus element.
    UIScreen& MakeScreen(const std::string& name, GameState state) {
        auto& object = world.Engine().CreateGameObject(name);
        // Kept inactive until activeState and startSelectedGO are set, so that the activation
        // below already finds them filled in.
        object.SetActive(false);
        auto& screen = object.AddComponent<UIScreen>();
        screen.activeState = state;
        // A child of the screen's object, so it disappears from view together with the screen.
        auto& button = world.Engine().CreateGameObject(name + "Button", &object.GetTransform());
        screen.startSelectedGO = &button;
        // The screen may hide itself at once when its state is not the current one, so callers can
        // receive an inactive screen.
        object.SetActive(true);
        return screen;
    }

    void ChangeTo(GameState state) {
        Machine().StartStateChange(state);
        // One frame takes the machine from PRE_STATE to IN_STATE. Without it, the next request
        // would be refused.
        world.Step();
        // A failed ASSERT only leaves this helper; the calling test carries on.
        ASSERT_EQ(Machine().CurrentGameState(), state);
    }

    IlvoTest::HeadlessWorld world;
    Platform::EventSystem* events = nullptr;
};

TEST_F(UIScreenTest, AScreenOfAnotherStateHidesItselfWhenCreated) {
    ChangeTo(GameState::MAIN_PHASE);
    UIScreen& menu = MakeScreen("Menu", GameState::START_MENU);
    UIScreen& play = MakeScreen("Play", GameState::MAIN_PHASE);
    // Checked without a step in between: the screen is hidden during its creation, not in a later
    // frame.
    EXPECT_FALSE(menu.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(play.GetGameObject().IsActiveSelf());
}

TEST_F(UIScreenTest, ScreensSwitchAtTheNewStatesPreparationInTheSameAnnouncement) {
    ChangeTo(GameState::START_MENU);
    UIScreen& menu = MakeScreen("Menu", GameState::START_MENU);
    UIScreen& selection = MakeScreen("Selection", GameState::LEVEL_SELECTION);
    world.Step();

    struct Seen {
        GameState state;
        StateLoop loop;
        bool menuShown;
        bool selectionShown;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Registered after the screens, so it sees what they made of each announcement.
    GameStateManagerView::OnGameStateChanged.Add(this, [&](const void*, const GameStateEventArgs& e) {
        // Reads both flags inside the announcement, so each entry shows the screens as they stood
        // at that moment.
        seen.push_back(
            {e.Value(), e.Value2(), menu.GetGameObject().IsActiveSelf(), selection.GetGameObject().IsActiveSelf()});
    });
    ChangeTo(GameState::LEVEL_SELECTION);
    // The event is static and outlives the test, while the handler refers to local variables, so
    // it has to go before they do.
    GameStateManagerView::OnGameStateChanged.Forget(this);

    // The old screen is still shown at POST_STATE, and both flags flip by PRE_STATE. No entry has
    // both screens shown or both hidden.
    EXPECT_EQ(seen, (std::vector<Seen>{{GameState::START_MENU, StateLoop::POST_STATE, true, false},
                                       {GameState::LEVEL_SELECTION, StateLoop::PRE_STATE, false, true},
                                       {GameState::LEVEL_SELECTION, StateLoop::IN_STATE, false, true}}));
}

TEST_F(UIScreenTest, FocusGoesToTheShownScreenOnlyWhenNoVisibleElementIsSelected) {
    ChangeTo(GameState::START_MENU);
    UIScreen& menu = MakeScreen("Menu", GameState::START_MENU);
    UIScreen& selection = MakeScreen("Selection", GameState::LEVEL_SELECTION);
    world.Step();
    EXPECT_EQ(events->Selected(), menu.startSelectedGO.Get()) << "the focus is given at the end of the frame";

    // A visible element elsewhere keeps the focus when another screen appears.
    auto& other = world.Engine().CreateGameObject("StillVisible");
    events->SetSelected(&other);
    // Shares the current state with Menu, so it is shown as well and has a button of its own to
    // offer for the focus.
    UIScreen& overlay = MakeScreen("Overlay", GameState::START_MENU);
    world.Step();
    EXPECT_EQ(events->Selected(), &other);
    (void)overlay;

    // The selection was on the screen that has just been hidden: the new screen takes it.
    events->SetSelected(menu.startSelectedGO.Get());
    // No further step is needed: hiding Menu clears the selection at PRE_STATE, and the frame
    // stepped in here ends with the focus on the new screen.
    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_EQ(events->Selected(), selection.startSelectedGO.Get());
}

TEST_F(UIScreenTest, HidingAScreenLeavesNothingSelected) {
    ChangeTo(GameState::START_MENU);
    UIScreen& menu = MakeScreen("Menu", GameState::START_MENU);
    world.Step();
    // Makes sure there is a selection to lose; otherwise the final check for nullptr could pass
    // without the focus ever having been given.
    ASSERT_EQ(events->Selected(), menu.startSelectedGO.Get());
    menu.Deactivate();
    EXPECT_EQ(events->Selected(), nullptr);
}

TEST_F(UIScreenTest, WithoutTheBaseRuleTheScreenIsLeftAsItIs) {
    ChangeTo(GameState::START_MENU);
    auto& object = world.Engine().CreateGameObject("Manual");
    object.SetActive(false);
    // Built by hand instead of with MakeScreen, because useBaseStateActivator has to be off before
    // the object is activated.
    auto& screen = object.AddComponent<UIScreen>();
    screen.activeState = GameState::CREDITS;
    screen.useBaseStateActivator = false;
    object.SetActive(true);
    // The machine is in START_MENU and the screen belongs to CREDITS, so the base rule would have
    // hidden it.
    EXPECT_TRUE(object.IsActiveSelf());
    ChangeTo(GameState::CREDITS);
    // Hidden by hand in its own state, then the state is left and entered again. The base rule
    // would show the screen on that return; here it stays hidden.
    screen.Deactivate();
    ChangeTo(GameState::START_MENU);
    ChangeTo(GameState::CREDITS);
    EXPECT_FALSE(object.IsActiveSelf());
}

TEST_F(UIScreenTest, SetStateRequestsTheChange) {
    ChangeTo(GameState::START_MENU);
    UIScreen& menu = MakeScreen("Menu", GameState::START_MENU);
    menu.SetState(GameState::CREDITS);
    // SetState only makes the request; this frame completes the change, and Menu is hidden on the
    // way as its state is left.
    world.Step();
    EXPECT_EQ(Machine().CurrentGameState(), GameState::CREDITS);
    EXPECT_FALSE(menu.GetGameObject().IsActiveSelf());
}

} // namespace
} // namespace Tovanel::Framework
