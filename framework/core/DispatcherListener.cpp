/*
 * Connects the virtual hooks to the static events through one pair of templates, with a flag per
 * event recording whether a subscription is held. The Register and Unregister methods only choose
 * hook, event and flag; the destructor bypasses the flags and clears by address.
 */
#include "framework/core/DispatcherListener.h"

#include "framework/core/GameStateManagerView.h"
#include "framework/core/TimeMaster.h"

namespace Tovanel::Framework {

DispatcherListener::~DispatcherListener() {
    // Forget rather than Remove: a raise still running must not call into freed memory either,
    // and an owner that skipped its clean-up leaves nothing behind.
    TimeMaster::OnUpdate.Forget(this);
    TimeMaster::OnFixedUpdate.Forget(this);
    TimeMaster::OnLateUpdate.Forget(this);
    GameStateManagerView::OnGameStateChanged.Forget(this);
}

template <auto Method, class E>
void DispatcherListener::Subscribe(E& event, bool& held) {
    if (held && repeated == RepeatedRegister::Ignored) return;
    // The handler is stored under this base-class pointer, the same address the destructor passes
    // to Forget. The hook is virtual, so a raise reaches the derived class's override.
    event.template Add<Method>(this);
    held = true;
}

template <auto Method, class E>
void DispatcherListener::Unsubscribe(E& event, bool& held) {
    // One flag covers repeated adds too: the first call removes the newest handler and clears it,
    // and later calls return here.
    if (!held) return;
    event.template Remove<Method>(this);
    held = false;
}

void DispatcherListener::RegisterUpdate() { Subscribe<&DispatcherListener::OnUpdate>(TimeMaster::OnUpdate, onUpdate); }
void DispatcherListener::RegisterFixedUpdate() {
    Subscribe<&DispatcherListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, onFixedUpdate);
}
void DispatcherListener::RegisterLateUpdate() {
    Subscribe<&DispatcherListener::OnLateUpdate>(TimeMaster::OnLateUpdate, onLateUpdate);
}
void DispatcherListener::RegisterGameState() {
    Subscribe<&DispatcherListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, onGameState);
}

void DispatcherListener::UnregisterUpdate() {
    Unsubscribe<&DispatcherListener::OnUpdate>(TimeMaster::OnUpdate, onUpdate);
}
void DispatcherListener::UnregisterFixedUpdate() {
    Unsubscribe<&DispatcherListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, onFixedUpdate);
}
void DispatcherListener::UnregisterLateUpdate() {
    Unsubscribe<&DispatcherListener::OnLateUpdate>(TimeMaster::OnLateUpdate, onLateUpdate);
}
void DispatcherListener::UnregisterGameState() {
    Unsubscribe<&DispatcherListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, onGameState);
}

// Can be called again at no cost, because each flag is already false by then.
void DispatcherListener::TearDownListeners() {
    UnregisterUpdate();
    UnregisterFixedUpdate();
    UnregisterLateUpdate();
    UnregisterGameState();
}

} // namespace Tovanel::Framework
