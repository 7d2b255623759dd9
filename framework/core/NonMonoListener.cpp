/*
 * Connects a plain object's handler methods to the static frame and game-state events, with one
 * flag for each event. Unlike the scene-component base, Register does not look at the flag first,
 * so keeping to one call per event is up to the owner.
 */
#include "framework/core/NonMonoListener.h"

#include "framework/core/ListenerSubscription.h"

namespace Tovanel::Framework {
namespace {
// A plain listener subscribes at every call; its owners call each Register once.
constexpr bool kOnlyOnce = false;
} // namespace

using namespace ListenerSubscription;

NonMonoListener::~NonMonoListener() {
    // An owner that forgot Teardown must not leave handlers to freed memory.
    ForgetAll(this);
}

// Two calls reach the event's Add twice but leave a single true flag; the first UnregisterUpdate
// clears it, and a second one then does nothing.
void NonMonoListener::RegisterUpdate() {
    Subscribe<&NonMonoListener::OnUpdate>(TimeMaster::OnUpdate, this, onUpdate, kOnlyOnce);
}
void NonMonoListener::RegisterFixedUpdate() {
    Subscribe<&NonMonoListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, this, onFixedUpdate, kOnlyOnce);
}
void NonMonoListener::RegisterLateUpdate() {
    Subscribe<&NonMonoListener::OnLateUpdate>(TimeMaster::OnLateUpdate, this, onLateUpdate, kOnlyOnce);
}
void NonMonoListener::RegisterGameState() {
    Subscribe<&NonMonoListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, this, onGameState,
                                                    kOnlyOnce);
}

void NonMonoListener::UnregisterUpdate() {
    Unsubscribe<&NonMonoListener::OnUpdate>(TimeMaster::OnUpdate, this, onUpdate);
}
void NonMonoListener::UnregisterFixedUpdate() {
    Unsubscribe<&NonMonoListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, this, onFixedUpdate);
}
void NonMonoListener::UnregisterLateUpdate() {
    Unsubscribe<&NonMonoListener::OnLateUpdate>(TimeMaster::OnLateUpdate, this, onLateUpdate);
}
void NonMonoListener::UnregisterGameState() {
    Unsubscribe<&NonMonoListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, this, onGameState);
}

// Works from the flags, so events that were not registered are left alone and a repeated call has
// no effect. The destructor does not rely on it and removes handlers by address instead.
void NonMonoListener::TearDownListeners() {
    UnregisterUpdate();
    UnregisterFixedUpdate();
    UnregisterLateUpdate();
    UnregisterGameState();
}

} // namespace Tovanel::Framework
