#pragma once

#include "framework/core/GameStateManagerModel.h"

namespace Tovanel::Framework {

/// Takes frame ticks (TimeMaster) and game-state announcements (GameStateManagerView) through
/// the hooks below, each an opt-in subscription. The destructor drops whatever is still held, so
/// no handler outlives the listener. MonoListener (scene components) and NonMonoListener (plain
/// objects) are the two kinds; they differ only in what a repeated Register does.
class DispatcherListener {
public:
    /// What a Register call does while its subscription is held.
    enum class RepeatedRegister {
        Ignored, ///< nothing: each subscription is held at most once
        Subscribes, ///< subscribes again (for owners that call each Register once)
    };

    virtual ~DispatcherListener();
    DispatcherListener(const DispatcherListener&) = delete;
    DispatcherListener& operator=(const DispatcherListener&) = delete;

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
    explicit DispatcherListener(RepeatedRegister repeated) : repeated(repeated) {}

private:
    template <auto Method, class E>
    void Subscribe(E& event, bool& held);
    template <auto Method, class E>
    void Unsubscribe(E& event, bool& held);

    RepeatedRegister repeated;
    bool onUpdate = false;
    bool onFixedUpdate = false;
    bool onLateUpdate = false;
    bool onGameState = false;
};

} // namespace Tovanel::Framework
