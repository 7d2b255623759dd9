/*
 * Moves the game from STORY_SCREEN to MAIN_PHASE by itself, one frame after the story state
 * reports IN_STATE. The handler only starts a routine, and the routine asks the game state manager
 * for the change.
 */
#include "game/screens/StoryStartStandIn.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "platform/content/Registration.h"

namespace Tovanel::ILVO {
namespace {
const Platform::ComponentRegistration<StoryStartStandIn> kReg("StoryStartStandIn");
} // namespace

void StoryStartStandIn::Awake() { RegisterGameState(); }

void StoryStartStandIn::OnGameStateChanged(const void*, const Framework::GameStateEventArgs& e) {
    if (e.Value() == Framework::GameState::STORY_SCREEN && e.Value2() == Framework::StateLoop::IN_STATE) {
        // A request made while the change is still being announced would be dropped.
        StartRoutine(StartPlayingNextFrame());
    }
}

Platform::Routine StoryStartStandIn::StartPlayingNextFrame() {
    co_await Platform::NextFrame{};
    auto* manager = Framework::GameManagerView::Instance();
    if (!manager || !manager->GameStateManager()) co_return;
    // The state may have changed during the awaited frame, so it is read again; otherwise a game
    // already elsewhere would be pulled into MAIN_PHASE.
    if (manager->GameStateManager()->CurrentGameState() == Framework::GameState::STORY_SCREEN) {
        manager->GameStateManager()->StartStateChange(Framework::GameState::MAIN_PHASE);
    }
}

} // namespace Tovanel::ILVO
