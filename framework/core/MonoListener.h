#pragma once

#include "framework/core/GameStateManagerModel.h"

#include "platform/engine/Component.h"

namespace Tovanel::Framework {

/// Base of scene components that take frame ticks or game-state announcements from the
/// dispatcher instead of the engine's own hooks. Each subscription is opt-in and held at most
/// once; all of them are dropped when the component is destroyed (by OnDestroy, and in any case
/// by the destructor, so no handler outlives the component).
class MonoListener : public Platform::Component {
public:
    ~MonoListener() override;

    /// Subscribes OnUpdate to TimeMaster::OnUpdate (once, however often it is called).
    void RegisterUpdate();
    /// Subscribes OnFixedUpdate to TimeMaster::OnFixedUpdate (once).
    void RegisterFixedUpdate();
    /// Subscribes OnLateUpdate to TimeMaster::OnLateUpdate (once).
    void RegisterLateUpdate();
    /// Subscribes OnGameStateChanged to GameStateManagerView::OnGameStateChanged (once).
    void RegisterGameState();
    /// Each drops its subscription when held.
    void UnregisterUpdate();
    void UnregisterFixedUpdate();
    void UnregisterLateUpdate();
    void UnregisterGameState();
    /// Drops all four subscriptions, in the order above.
    void TearDownListeners();

    /// The when-destroyed hook: drops the subscriptions. An override calls this (or
    /// TearDownListeners) unless it wants to keep them until the component's memory goes.
    void OnDestroy() override { TearDownListeners(); }

    /// Frame tick; empty here.
    virtual void OnUpdate() {}
    /// Physics-step tick; empty here.
    virtual void OnFixedUpdate() {}
    /// Late tick; empty here.
    virtual void OnLateUpdate() {}
    /// Game-state announcement (sender: the state machine); empty here.
    virtual void OnGameStateChanged(const void* sender, const GameStateEventArgs& e) {
        (void)sender;
        (void)e;
    }

protected:
    bool onUpdate = false;
    bool onFixedUpdate = false;
    bool onLateUpdate = false;
    bool onGameState = false;
};

} // namespace Tovanel::Framework
