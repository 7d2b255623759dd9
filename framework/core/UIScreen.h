#pragma once

#include "framework/core/MonoListener.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Platform {
class GameObject;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::Framework {

/// Base of every full-screen menu or overlay. A screen belongs to one game state and shows
/// its scene object while the game is in that state: it follows every state announcement on
/// its own, gives the focus to `startSelectedGO` when shown and clears the focus when hidden.
/// Screens shown in several states, or that need more work when they appear, override
/// StateActivator and the other hooks.
///
/// A screen is created when its object is first active, so screens stand active in the scene
/// and hide themselves at creation when their state is not the current one.
class UIScreen : public MonoListener {
public:
    static void Describe(Platform::Fields<UIScreen>& f);

    /// Subscribes to state announcements and takes the visibility of the current state.
    void Awake() override;
    /// Starts the focus routine (each time the screen is shown).
    void OnEnable() override;
    /// Leaves no element selected (each time the screen is hidden).
    void OnDisable() override;
    /// Every announcement, whatever its phase, goes through StateActivator.
    void OnGameStateChanged(const void* sender, const GameStateEventArgs& e) override;

    /// The base rule: shown in `activeState`, hidden otherwise (only with useBaseStateActivator).
    virtual void StateActivator(GameState newState);

    /// The back or menu action of the screen (Escape on the desktop, the back button on a
    /// phone). Called only while the screen is shown; returns true when it handled the key.
    /// The base has no back action.
    virtual bool ButtonBack() { return false; }

    /// Shows the screen (makes its scene object active).
    void Activate();
    /// Hides the screen (makes its scene object inactive).
    void Deactivate();
    /// Requests a change to newState; refused silently while a change is in progress.
    void SetState(GameState newState);

    bool useBaseStateActivator = true;
    GameState activeState = GameState::NONE;
    Platform::Handle<Platform::GameObject> startSelectedGO;
    /// Named for the main camera; no code reads it.
    Platform::Handle<Platform::GameObject> _mainCamera;

protected:
    /// At the end of the frame, selects startSelectedGO unless a visible element is selected.
    Platform::Routine SetSelectedGO();
};

} // namespace Tovanel::Framework
