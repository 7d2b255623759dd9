#pragma once

#include "framework/core/GameStateManagerView.h"
#include "framework/core/TimeMaster.h"

// The subscription steps both listener bases share; only their guard against a repeated
// Register differs. Included by the two bases' .cpp files only.
namespace Tovanel::Framework::ListenerSubscription {

/// Subscribes target's Method to event and sets flag; with onlyOnce a held flag means no-op.
template <auto Method, class E, class T>
void Subscribe(E& event, T* target, bool& flag, bool onlyOnce) {
    if (onlyOnce && flag) return;
    event.template Add<Method>(target);
    flag = true;
}

/// Drops the subscription when flag says it is held.
template <auto Method, class E, class T>
void Unsubscribe(E& event, T* target, bool& flag) {
    if (!flag) return;
    event.template Remove<Method>(target);
    flag = false;
}

/// Removes every handler of target from the four events, also from a raise still running: for
/// a listener whose memory is about to go.
inline void ForgetAll(const void* target) {
    TimeMaster::OnUpdate.Forget(target);
    TimeMaster::OnFixedUpdate.Forget(target);
    TimeMaster::OnLateUpdate.Forget(target);
    GameStateManagerView::OnGameStateChanged.Forget(target);
}

} // namespace Tovanel::Framework::ListenerSubscription
