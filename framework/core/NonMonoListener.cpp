#include "framework/core/NonMonoListener.h"

#include "framework/core/GameStateManagerView.h"
#include "framework/core/TimeMaster.h"

namespace Tovanel::Framework {

NonMonoListener::~NonMonoListener() {
    // An owner that forgot Teardown must not leave handlers to freed memory.
    TimeMaster::OnUpdate.Forget(this);
    TimeMaster::OnFixedUpdate.Forget(this);
    TimeMaster::OnLateUpdate.Forget(this);
    GameStateManagerView::OnGameStateChanged.Forget(this);
}

void NonMonoListener::RegisterUpdate() {
    TimeMaster::OnUpdate.Add<&NonMonoListener::OnUpdate>(this);
    onUpdate = true;
}

void NonMonoListener::RegisterFixedUpdate() {
    TimeMaster::OnFixedUpdate.Add<&NonMonoListener::OnFixedUpdate>(this);
    onFixedUpdate = true;
}

void NonMonoListener::RegisterLateUpdate() {
    TimeMaster::OnLateUpdate.Add<&NonMonoListener::OnLateUpdate>(this);
    onLateUpdate = true;
}

void NonMonoListener::RegisterGameState() {
    GameStateManagerView::OnGameStateChanged.Add<&NonMonoListener::OnGameStateChanged>(this);
    onGameState = true;
}

void NonMonoListener::UnregisterUpdate() {
    if (!onUpdate) return;
    TimeMaster::OnUpdate.Remove<&NonMonoListener::OnUpdate>(this);
    onUpdate = false;
}

void NonMonoListener::UnregisterFixedUpdate() {
    if (!onFixedUpdate) return;
    TimeMaster::OnFixedUpdate.Remove<&NonMonoListener::OnFixedUpdate>(this);
    onFixedUpdate = false;
}

void NonMonoListener::UnregisterLateUpdate() {
    if (!onLateUpdate) return;
    TimeMaster::OnLateUpdate.Remove<&NonMonoListener::OnLateUpdate>(this);
    onLateUpdate = false;
}

void NonMonoListener::UnregisterGameState() {
    if (!onGameState) return;
    GameStateManagerView::OnGameStateChanged.Remove<&NonMonoListener::OnGameStateChanged>(this);
    onGameState = false;
}

void NonMonoListener::TearDownListeners() {
    UnregisterUpdate();
    UnregisterFixedUpdate();
    UnregisterLateUpdate();
    UnregisterGameState();
}

} // namespace Tovanel::Framework
