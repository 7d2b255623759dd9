#pragma once

#include "game/puzzle/IQuestObject.h"

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/GameService.h"
#include "framework/core/NonMonoListener.h"

#include "platform/engine/Vec2.h"

namespace Platform {
class Engine;
class Transform;
} // namespace Platform

namespace Tovanel::ILVO {

/// Turns the first finger (or, without a touch screen, the left mouse button) into the game's
/// input in MAIN_PHASE and CREDITS: it picks up the awake, interactive piece drawn on top under
/// the finger, moves it, and releases it when the finger lifts or rests longer than the
/// hover-drop time; a touch that picks up nothing is a swipe, broadcast on OnSwipe. Every
/// frame, in every state, it broadcasts the gyroscope's rate as a tilt on OnParallax. The game
/// manager makes the one instance at start-up; it stays subscribed for the whole run.
///
/// Screen positions are pixels, origin lower left; world positions are the main camera's
/// conversion of them. Input counts only inside the play column: the centred 9:16 strip of
/// full screen height.
class InputManager final : public Framework::NonMonoListener, public Framework::GameService {
public:
    enum class SwipeDirection { NONE = 0, UP = 1, DOWN = 2, RIGHT = 3, LEFT = 4 };
    enum class SwipeState { NONE = 0, SWIPING = 1, END = 2 };
    using SwipeArgs = Framework::EventArgs<SwipeState, SwipeDirection>;

    /// Subscribes to ticks, states and OnActiveInactive; copies the hover tuning of the game
    /// manager (zero without one).
    InputManager();
    ~InputManager() override;

    /// The frame tick: touch (or mouse) input, then pickups are allowed again.
    void OnUpdate() override;
    /// Any state announcement forgets the held object without releasing it.
    void OnGameStateChanged(const void* sender, const Framework::GameStateEventArgs& e) override;

    /// A card drag took over the finger: a held object is released first; the card then gets
    /// Move and Release from the current finger (its Activate is not called here).
    void RegisterCardDragIn(IQuestObject* newCardDrag);
    /// True when the point lies in the play column; a world point without useScreenSpace.
    [[nodiscard]] bool IsInBoundaries(Platform::Vec2 inputPos, bool useScreenSpace) const;
    /// The same test without an input manager (the current engine's screen and main camera).
    [[nodiscard]] static bool IsInPlayColumn(Platform::Vec2 inputPos, bool useScreenSpace);

    [[nodiscard]] SwipeDirection CurrentSwipeDir() const { return currentSwipeDir; }
    void SetCurrentSwipeDir(SwipeDirection dir) { currentSwipeDir = dir; }
    [[nodiscard]] SwipeState CurrentSwipeState() const { return currentSwipeState; }
    void SetCurrentSwipeState(SwipeState state) { currentSwipeState = state; }

    /// The held object, or null.
    [[nodiscard]] IQuestObject* HeldObject() const { return questObject.Get(); }
    /// True while a tap holds the object between touches (taps move pieces).
    [[nodiscard]] bool HoldsByTap() const { return tapHeld && questObject; }
    /// True while the touch that ends now was a tap (taps move pieces): a handler of the
    /// swipe's end can take it as a tap on what lies under it.
    [[nodiscard]] bool EndingTap() const { return endingTap; }

    /// (state, direction); the sender is the input manager.
    static Framework::Event<const void*, const SwipeArgs&> OnSwipe;
    /// The tilt: 20 x the gyroscope's x and y rate (or the mouse movement in pixels).
    static Framework::Event<Platform::Vec2> OnParallax;

private:
    void TouchInput();
    void MouseInput();
    void InputStart(Platform::Vec2 currentPos);
    void InputUpdate(Platform::Vec2 currentPos);
    /// A stationary frame of the touch: the hover timer runs, and a held object that is not
    /// dropped hears that the finger rests.
    void FingerRests(Platform::Vec2 currentPos);
    void InputEnd(Platform::Vec2 currentPos);
    bool HoverCheck(Platform::Vec2 delta, Platform::Vec2 currentScreenPos);
    bool CheckPickup(Platform::Vec2 pos);
    void RegisterQuestObject(Platform::Transform* hitObj, Platform::Vec2 pos);
    bool MoveObject(Platform::Vec2 currentScreenPos);
    bool ReleaseObject(Platform::Vec2 currentScreenPos);
    void CalculateSwipe(Platform::Vec2 currentPos);
    void EndSwipe(Platform::Vec2 currentPos);
    void OnObjectActiveInactive(const void* sender, const Framework::EventArgs<bool>& e);

    // Taps that move pieces (the TapToMove comfort setting).
    /// A tap ended on the object this touch picked up: true when the tap rule handled it.
    bool TapOnPicked();
    /// A tap while an object is held by a tap: it is put down there, or taken back.
    void TapWhileHolding(Platform::Vec2 currentPos);
    /// The tap at world point lands on the object held by the tap and on no other piece.
    [[nodiscard]] bool TapHitsHeld(Platform::Vec2 world) const;
    /// The tap hold ends (the glow goes); the object itself is left to the caller.
    void EndTapHold();
    /// Taps switched off take back what a tap holds.
    void OnComfortChanged(const void* sender);
    [[nodiscard]] float TapSlopPixels() const;

    [[nodiscard]] bool IsPlayState() const;
    [[nodiscard]] bool IsPointerOverControl() const;
    [[nodiscard]] static Platform::Vec2 ScreenToWorld(Platform::Vec2 screen);
    [[nodiscard]] static Platform::Engine& GetEngine();

    QuestHandle questObject;
    Platform::Vec2 startPos;
    Platform::Vec2 lastWorldPos;
    SwipeDirection currentSwipeDir = SwipeDirection::NONE;
    SwipeState currentSwipeState = SwipeState::NONE;
    float timeToHoverDrop = 0.0f;
    float currentHoverCheckTime = 0.0f;
    /// Distance (world units) from where the rest began within which the finger counts as resting.
    float hoverCheckMoveMargin = 0.0f;
    /// World movement since the rest began.
    Platform::Vec2 restDrift;
    bool lockPickup = false;
    /// Finger id of the touch being read (-1: the mouse), for the control test.
    int pointerId = -1;
    /// Taps move pieces for the touch going on (read at its start).
    bool tapMode = false;
    /// The touch going on has not left its tap slop (only in tap mode).
    bool tapCandidate = false;
    /// The touch going on began while a tap held an object.
    bool touchOnTapHeld = false;
    /// questObject is held by a tap between touches.
    bool tapHeld = false;
    /// Inside the end of a touch that was a tap: a card handed over now stays held by the tap.
    bool endingTap = false;
};

} // namespace Tovanel::ILVO
