#include "framework/core/MonoListener.h"

#include "framework/core/GameStateManagerView.h"
#include "framework/core/TimeMaster.h"

namespace Tovanel::Framework {

MonoListener::~MonoListener() {
    // An OnDestroy override that skipped the clean-up must not leave handlers to freed memory.
    TimeMaster::OnUpdate.Forget(this);
    TimeMaster::OnFixedUpdate.Forget(this);
    TimeMaster::OnLateUpdate.Forget(this);
    GameStateManagerView::OnGameStateChanged.Forget(this);
}

void MonoListener::RegisterUpdate() {
    if (onUpdate) return;
    TimeMaster::OnUpdate.Add<&MonoListener::OnUpdate>(this);
    onUpdate = true;
}

void MonoListener::RegisterFixedUpdate() {
    if (onFixedUpdate) return;
    TimeMaster::OnFixedUpdate.Add<&MonoListener::OnFixedUpdate>(this);
    onFixedUpdate = true;
}

void MonoListener::RegisterLateUpdate() {
    if (onLateUpdate) return;
    TimeMaster::OnLateUpdate.Add<&MonoListener::OnLateUpdate>(this);
    onLateUpdate = true;
}

void MonoListener::RegisterGameState() {
    if (onGameState) return;
    GameStateManagerView::OnGameStateChanged.Add<&MonoListener::OnGameStateChanged>(this);
    onGameState = true;
}

void MonoListener::UnregisterUpdate() {
    if (!onUpdate) return;
    TimeMaster::OnUpdate.Remove<&MonoListener::OnUpdate>(this);
    onUpdate = false;
}

void MonoListener::UnregisterFixedUpdate() {
    if (!onFixedUpdate) return;
    TimeMaster::OnFixedUpdate.Remove<&MonoListener::OnFixedUpdate>(this);
    onFixedUpdate = false;
}

void MonoListener::UnregisterLateUpdate() {
    if (!onLateUpdate) return;
    TimeMaster::OnLateUpdate.Remove<&MonoListener::OnLateUpdate>(this);
    onLateUpdate = false;
}

void MonoListener::UnregisterGameState() {
    if (!onGameState) return;
    GameStateManagerView::OnGameStateChanged.Remove<&MonoListener::OnGameStateChanged>(this);
    onGameState = false;
}

void MonoListener::TearDownListeners() {
    UnregisterUpdate();
    UnregisterFixedUpdate();
    UnregisterLateUpdate();
    UnregisterGameState();
}

} // namespace Tovanel::Framework
