/*
 * Connects a scene component's handler methods to the static events of TimeMaster and
 * GameStateManagerView. Each Register and Unregister pair shares one event and one flag, and the
 * flag records that the subscription is held.
 */
#include "framework/core/MonoListener.h"

#include "framework/core/ListenerSubscription.h"

namespace Tovanel::Framework {
namespace {
// A scene component subscribes at most once, however often it asks.
constexpr bool kOnlyOnce = true;
} // namespace

using namespace ListenerSubscription;

// ForgetAll goes by the object's address and ignores the flags, so it also covers an object whose
// TearDownListeners never ran.
MonoListener::~MonoListener() {
    // An OnDestroy override that skipped the clean-up must not leave handlers to freed memory.
    ForgetAll(this);
}

// The flag onUpdate and the handler OnUpdate differ only in case. A second call finds the flag
// true and returns before adding another handler.
void MonoListener::RegisterUpdate() {
    Subscribe<&MonoListener::OnUpdate>(TimeMaster::OnUpdate, this, onUpdate, kOnlyOnce);
}
void MonoListener::RegisterFixedUpdate() {
    Subscribe<&MonoListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, this, onFixedUpdate, kOnlyOnce);
}
void MonoListener::RegisterLateUpdate() {
    Subscribe<&MonoListener::OnLateUpdate>(TimeMaster::OnLateUpdate, this, onLateUpdate, kOnlyOnce);
}
void MonoListener::RegisterGameState() {
    Subscribe<&MonoListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, this, onGameState,
                                                 kOnlyOnce);
}

void MonoListener::UnregisterUpdate() { Unsubscribe<&MonoListener::OnUpdate>(TimeMaster::OnUpdate, this, onUpdate); }
void MonoListener::UnregisterFixedUpdate() {
    Unsubscribe<&MonoListener::OnFixedUpdate>(TimeMaster::OnFixedUpdate, this, onFixedUpdate);
}
void MonoListener::UnregisterLateUpdate() {
    Unsubscribe<&MonoListener::OnLateUpdate>(TimeMaster::OnLateUpdate, this, onLateUpdate);
}
void MonoListener::UnregisterGameState() {
    Unsubscribe<&MonoListener::OnGameStateChanged>(GameStateManagerView::OnGameStateChanged, this, onGameState);
}

// Events whose flag is false are skipped, so this may run twice, or after only some of the
// Register calls.
void MonoListener::TearDownListeners() {
    UnregisterUpdate();
    UnregisterFixedUpdate();
    UnregisterLateUpdate();
    UnregisterGameState();
}

} // namespace Tovanel::Framework
