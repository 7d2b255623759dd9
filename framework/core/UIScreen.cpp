/*
 * Shows and hides a screen's scene object as the game state changes. Awake subscribes and applies
 * the current state, later announcements arrive through OnGameStateChanged, and both paths end in
 * StateActivator. The subscription does not depend on visibility, so a hidden screen still hears
 * the announcement that brings it back.
 */
#include "framework/core/UIScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace Tovanel::Framework {
namespace {
GameStateManagerView* StateManager() {
    auto* manager = GameManagerView::Instance();
    return manager ? manager->GameStateManager() : nullptr;
}
} // namespace

void UIScreen::Describe(Platform::Fields<UIScreen>& f) {
    f.Field("useBaseStateActivator", &UIScreen::useBaseStateActivator)
        .Field("activeState", &UIScreen::activeState)
        .Field("startSelectedGO", &UIScreen::startSelectedGO)
        .Field("_mainCamera", &UIScreen::_mainCamera);
}

void UIScreen::Awake() {
    RegisterGameState();
    // The current state is applied by hand because its announcement may already have passed.
    // Without a state manager, NONE is assumed, which hides screens that belong to another state
    // under the base rule.
    auto* states = StateManager();
    StateActivator(states ? states->CurrentGameState() : GameState::NONE);
}

void UIScreen::OnEnable() { StartRoutine(SetSelectedGO()); }

void UIScreen::OnDisable() {
    if (auto* events = Platform::EventSystem::Current(GetEngine())) events->ClearSelected();
}

// The phase is dropped, so on a change from MAIN_PHASE to PAUSE the pause screen already appears
// at PRE_STATE, not at IN_STATE.
void UIScreen::OnGameStateChanged(const void*, const GameStateEventArgs& e) { StateActivator(e.Value()); }

void UIScreen::StateActivator(GameState newState) {
    if (newState == activeState) {
        if (useBaseStateActivator) Activate();
    } else if (useBaseStateActivator && GetGameObject().IsActiveSelf()) {
        Deactivate();
    }
}

void UIScreen::Activate() { GetGameObject().SetActive(true); }

void UIScreen::Deactivate() { GetGameObject().SetActive(false); }

void UIScreen::SetState(GameState newState) {
    if (auto* states = StateManager()) states->StartStateChange(newState);
}

Platform::Routine UIScreen::SetSelectedGO() {
    co_await Platform::EndOfFrame{};
    // The handle is read after the wait, so an object destroyed in the meantime is not used.
    Platform::GameObject* start = startSelectedGO.Get();
    if (!start) co_return;
    auto* events = Platform::EventSystem::Current(GetEngine());
    if (events && !events->IsSelectedActiveInHierarchy()) events->SetSelected(start);
}

} // namespace Tovanel::Framework
