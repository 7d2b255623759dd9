#pragma once

#include "framework/core/GameStateManagerModel.h"

namespace Tovanel::Framework {

/// Base of plain objects (services, the state machine's facade) that take frame ticks or
/// game-state announcements. Each Register operation is meant to be called once per object.
/// The owner calls Teardown (or single Unregister operations) before letting go of it; the
/// destructor drops whatever is still held, so no handler outlives the object.
class NonMonoListener {
public:
    NonMonoListener() = default;
    virtual ~NonMonoListener();
    NonMonoListener(const NonMonoListener&) = delete;
    NonMonoListener& operator=(const NonMonoListener&) = delete;

    /// Drops the subscriptions (the base calls TearDownListeners).
    virtual void Teardown() { TearDownListeners(); }

    /// Subscribes OnUpdate to TimeMaster::OnUpdate.
    void RegisterUpdate();
    /// Subscribes OnFixedUpdate to TimeMaster::OnFixedUpdate.
    void RegisterFixedUpdate();
    /// Subscribes OnLateUpdate to TimeMaster::OnLateUpdate.
    void RegisterLateUpdate();
    /// Subscribes OnGameStateChanged to GameStateManagerView::OnGameStateChanged.
    void RegisterGameState();
    /// Each drops its subscription when held.
    void UnregisterUpdate();
    void UnregisterFixedUpdate();
    void UnregisterLateUpdate();
    void UnregisterGameState();
    /// Drops all four subscriptions, in the order above.
    void TearDownListeners();

    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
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
