/*
 * Turns the first touch, or the left mouse button, into a press, moves, rests and an end, and
 * sends them either to one held quest object or to a swipe. A press resets the per-touch state and
 * tries a pickup; the later steps go by what is held then, so the press has to come first. The
 * held object, its last world position and the tap flags are shared by all these steps. In tap
 * mode an object can stay held between touches, and the next touch then decides where it goes.
 * Setting changes, state changes and objects going inactive can also end a hold from outside the
 * tick.
 */
#include "game/input/InputManager.h"

#include "game/comfort/ComfortSettings.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/ClassExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/ui/EventSystem.h"

#include <cmath>

namespace Tovanel::ILVO {

using Framework::GameManagerView;
using Framework::GameState;
using Platform::Vec2;
using Platform::Vec3;

Framework::Event<const void*, const InputManager::SwipeArgs&> InputManager::OnSwipe;
Framework::Event<Vec2> InputManager::OnParallax;

namespace {
constexpr float kTiltScale = 20.0f;
// Compared with a squared length, so the mouse must move more than about 0.32 pixels in a frame to
// count as a tilt.
constexpr float kMouseTiltMinSqr = 0.1f;
constexpr float kReferenceHeight = 1920.0f;
constexpr float kReferenceWidth = 1080.0f;
/// How far (pixels on the reference screen) a finger may wander and still tap.
constexpr float kTapSlopReferencePixels = 30.0f;
} // namespace

Platform::Engine& InputManager::GetEngine() { return Platform::Engine::Current(); }

InputManager::InputManager() {
    RegisterUpdate();
    RegisterGameState();
    // Both events are static and outlive this object, so each handler added here needs its Remove
    // in the destructor; otherwise a later raise would call into a destroyed manager.
    QuestObjectView::OnActiveInactive.Add<&InputManager::OnObjectActiveInactive>(this);
    ComfortSettings::OnChanged.Add<&InputManager::OnComfortChanged>(this);
    if (GameManagerView* manager = GameManagerView::Instance()) {
        // Copied once, so later changes in the game manager are not picked up. Without a manager
        // both stay zero, and a zero margin also means no hover-drop: no drift is smaller than
        // zero, so the rest timer never runs.
        hoverCheckMoveMargin = manager->InputHoverMargin();
        timeToHoverDrop = manager->InputHoverDropTime();
    }
    const bool gyro = GetEngine().Service<Platform::Input>().IsGyroSupported();
    Platform::Log::Info(std::string("Can we use Gyro? ") + BoolText(gyro));
}

InputManager::~InputManager() {
    QuestObjectView::OnActiveInactive.Remove<&InputManager::OnObjectActiveInactive>(this);
    ComfortSettings::OnChanged.Remove<&InputManager::OnComfortChanged>(this);
}

void InputManager::OnComfortChanged(const void* /*sender*/) {
    // Taps switched off while something is held by one: it goes back at once.
    if (!tapHeld || ComfortSettings::TapToMove()) return;
    // The pointer is kept before the handle is emptied. EndTapHold comes first because it finds
    // the object through that handle, and CancelTapHold comes last, so anything it triggers finds
    // nothing held here.
    IQuestObject* held = questObject.Get();
    EndTapHold();
    touchOnTapHeld = false;
    questObject = nullptr;
    if (held) held->CancelTapHold(lastWorldPos);
}

void InputManager::OnUpdate() {
    const Platform::Input& input = GetEngine().Service<Platform::Input>();
    if (input.IsTouchSupported() || input.TouchCount() > 0) {
        TouchInput();
    } else {
        MouseInput();
    }
    // Cleared after the input, not before: a card registered between two ticks still blocks a
    // pickup by a press read in the next tick.
    lockPickup = false;
}

// True when touches may act on the level. A missing game manager or state manager counts as not
// playing.
bool InputManager::IsPlayState() const {
    GameManagerView* manager = GameManagerView::Instance();
    if (!manager || !manager->GameStateManager()) return false;
    const GameState state = manager->GameStateManager()->CurrentGameState();
    // While a cleared level's picture plays on, a touch only ends the wait.
    if (manager->RewardPauseRunning()) return false;
    return state == GameState::MAIN_PHASE || state == GameState::CREDITS;
}

void InputManager::TouchInput() {
    const Platform::Input& input = GetEngine().Service<Platform::Input>();
    // The tilt is raised before the play state is tested, so it goes on in menus and pauses too.
    const Vec3 rate = input.GyroRotationRateUnbiased();
    if (rate != Vec3::Zero() && OnParallax.HasHandlers())
        OnParallax.Raise(Vec2(kTiltScale * rate.x, kTiltScale * rate.y));
    if (!IsPlayState() || input.TouchCount() == 0) return;
    const Platform::Touch& touch = input.GetTouch(0);
    // Set before the phase is handled, because the test for a control under the pointer uses this
    // id.
    pointerId = touch.fingerId;
    switch (touch.phase) {
    case Platform::TouchPhase::Began: {
        // Pick where the finger went down; a move within the same frame follows as a move.
        const Vec2 pressPos = touch.position - touch.deltaPosition;
        // With a position of (110, 200) and a delta of (10, 0), the press is handled at (100, 200)
        // and the move to (110, 200) follows at once.
        InputStart(pressPos);
        if (touch.position != pressPos) InputUpdate(touch.position);
        break;
    }
    case Platform::TouchPhase::Moved: InputUpdate(touch.position); break;
    case Platform::TouchPhase::Stationary: FingerRests(touch.position); break;
    // A touch cancelled by the system ends like a lifted finger, so a held object gets its
    // release.
    case Platform::TouchPhase::Ended:
    case Platform::TouchPhase::Canceled: InputEnd(touch.position); break;
    }
}

void InputManager::MouseInput() {
    const Platform::Input& input = GetEngine().Service<Platform::Input>();
    const Vec2 movement = input.MouseDelta();
    if (movement.SqrLength() > kMouseTiltMinSqr && OnParallax.HasHandlers()) OnParallax.Raise(movement);
    if (!IsPlayState()) return;
    pointerId = Platform::PointerEventData::kMouseLeft;
    const Vec2 position = input.MousePosition();
    if (input.GetMouseButtonDown(Platform::MouseButton::Left)) {
        const Vec2 pressPos = input.MouseButtonDownPosition(Platform::MouseButton::Left);
        InputStart(pressPos);
        if (position != pressPos && input.GetMouseButton(Platform::MouseButton::Left)) InputUpdate(position);
    } else if (input.GetMouseButtonUp(Platform::MouseButton::Left)) {
        InputEnd(position);
    } else if (input.GetMouseButton(Platform::MouseButton::Left)) {
        // The mouse has no stationary phase: a button held still comes here each frame with no
        // movement, and the hover timer runs through MoveObject instead of FingerRests.
        InputUpdate(position);
    }
}

void InputManager::InputStart(Vec2 currentPos) {
    startPos = currentPos;
    currentHoverCheckTime = 0.0f;
    restDrift = Vec2::Zero();
    // Read once per touch, so switching taps on in the middle of a drag does not turn that drag
    // into a tap.
    tapMode = ComfortSettings::TapToMove();
    tapCandidate = tapMode;
    touchOnTapHeld = false;
    // The handle empties by itself when the held object is destroyed; the flag has to follow, or
    // this touch would be taken as one about an object that is gone.
    if (tapHeld && !questObject) tapHeld = false;
    // Takes the object back and clears tapHeld, so the touch goes on below as an ordinary press.
    if (tapHeld && !tapMode) OnComfortChanged(nullptr);
    if (tapHeld) {
        // The touch is about the held object: it is put down where the touch ends.
        touchOnTapHeld = true;
        return;
    }
    // CheckPickup also returns true for a hit that was then refused, such as a sleeping piece, so
    // a touch on one does not start a swipe.
    if (!CheckPickup(currentPos)) {
        currentSwipeDir = SwipeDirection::NONE;
        currentSwipeState = SwipeState::SWIPING;
    }
    lastWorldPos = ScreenToWorld(currentPos);
}

bool InputManager::IsPointerOverControl() const {
    Platform::EventSystem* events = Platform::EventSystem::Current(GetEngine());
    return events && events->IsPointerOverControl(pointerId);
}

bool InputManager::CheckPickup(Vec2 pos) {
    if (lockPickup || IsPointerOverControl()) return false;
    if (!IsInBoundaries(pos, true)) {
        Platform::Log::Info("Pickup is out of boundaries");
        return false;
    }
    const Vec2 world = ScreenToWorld(pos);
    GameManagerView* manager = GameManagerView::Instance();
    const int mask = manager ? static_cast<int>(manager->InputLayerMask()) : Platform::PhysicsWorld::kAllLayers;
    // The zero direction makes the cast a test of the single point under the finger.
    Platform::RaycastHit2D hit =
        Framework::ClassExtensions::Raycast2DWithOrder(world, Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, mask);
    if (hit) {
        Platform::Log::Info("Pickup Raycasted on: " + hit.GetGameObject()->Name());
        RegisterQuestObject(hit.GetTransform(), world);
        return true;
    }
    // A press on empty ground while something is still held lets it go there.
    if (questObject) (void)ReleaseObject(pos);
    return false;
}

void InputManager::RegisterQuestObject(Platform::Transform* hitObj, Vec2 pos) {
    if (!hitObj) return;
    Platform::GameObject& hitObject = hitObj->GetGameObject();
    // The search goes up through the parents, so a collider on a child object still finds its
    // quest object.
    IQuestObject* found = hitObject.GetComponentInParent<IQuestObject>();
    if (hitObject.Layer() == kIgnoredObjectLayer || !found) return;
    Platform::Log::Info(std::string("is Interactive: '") + BoolText(found->IsInteractive()) + "' is Active: '" +
                        BoolText(found->IsAwake()) + "'");
    if (!found->IsInteractive()) return;
    // An interactive piece that is asleep answers with Resist and is not picked up; one that is
    // not interactive was already left without any reaction.
    if (!found->IsAwake()) {
        found->Resist();
        return;
    }
    // Held as a handle because releasing the old object runs game code that may destroy the new
    // one or put it to sleep; both are tested again below.
    QuestHandle candidate = MakeQuestHandle(found);
    if (IQuestObject* held = questObject.Get()) {
        EndTapHold();
        held->Release(pos);
        questObject = nullptr;
    }
    if (candidate && candidate->IsAwake()) {
        // Stored before Activate, so that a piece which goes inactive during the call is
        // recognised as the held one and let go.
        questObject = candidate;
        candidate->Activate(pos);
        lockPickup = true;
    }
}

void InputManager::FingerRests(Vec2 currentPos) {
    if (touchOnTapHeld) return;
    // A resting finger adds no drift, only time. True means the hover time ran out, so no rest is
    // reported.
    if (HoverCheck(Vec2::Zero(), currentPos)) return;
    if (IQuestObject* held = questObject.Get()) held->FingerRests(ScreenToWorld(currentPos));
}

void InputManager::InputUpdate(Vec2 currentPos) {
    if (tapCandidate) {
        const float slop = TapSlopPixels();
        // Once the finger has left the slop the touch stays a drag, even if it comes back to its
        // start.
        if ((currentPos - startPos).SqrLength() >= slop * slop) tapCandidate = false;
    }
    if (touchOnTapHeld) {
        // A drag after a tap pick-up carries the object along.
        if (!tapCandidate) (void)MoveObject(currentPos);
        return;
    }
    // MoveObject returns false when nothing is held, and that leaves the movement to the swipe.
    if (!MoveObject(currentPos) && currentSwipeState == SwipeState::SWIPING) CalculateSwipe(currentPos);
}

bool InputManager::MoveObject(Vec2 currentScreenPos) {
    const Vec2 newPos = ScreenToWorld(currentScreenPos);
    if (!questObject) return false;
    const Vec2 delta = newPos - lastWorldPos;
    // When the check drops the object in this step, it gets no Move after its Release.
    if (!HoverCheck(delta, currentScreenPos)) {
        if (IQuestObject* held = questObject.Get()) held->Move(delta, newPos);
    }
    lastWorldPos = newPos;
    return true;
}

bool InputManager::HoverCheck(Vec2 delta, Vec2 currentScreenPos) {
    // A tap may be slow: a finger that stays put in tap mode is a tap, never a hover-drop.
    if (tapCandidate) return false;
    // The finger rests while it stays within the margin of where its rest began. Measuring the
    // drift since then, not the step of one update, keeps a slow drag a drag at any frame rate.
    restDrift += delta;
    if (restDrift.SqrLength() < hoverCheckMoveMargin * hoverCheckMoveMargin) {
        currentHoverCheckTime += GetEngine().GetTime().DeltaSeconds();
    } else {
        currentHoverCheckTime = 0.0f;
        restDrift = Vec2::Zero();
    }
    if (currentHoverCheckTime > timeToHoverDrop) {
        (void)ReleaseObject(currentScreenPos);
        currentHoverCheckTime = 0.0f;
        restDrift = Vec2::Zero();
        return true;
    }
    return false;
}

// Lets the held object go at a screen position; false when there was none, which InputEnd uses to
// close a swipe instead. The tap mark is removed first, while the handle still leads to the
// object.
bool InputManager::ReleaseObject(Vec2 currentScreenPos) {
    IQuestObject* held = questObject.Get();
    if (!held) return false;
    EndTapHold();
    held->Release(ScreenToWorld(currentScreenPos));
    questObject = nullptr;
    return true;
}

void InputManager::InputEnd(Vec2 currentPos) {
    const bool wasTap = tapCandidate;
    tapCandidate = false;
    if (touchOnTapHeld) {
        touchOnTapHeld = false;
        if (wasTap) {
            TapWhileHolding(currentPos);
        } else {
            (void)ReleaseObject(currentPos);
        }
        return;
    }
    if (wasTap && questObject && TapOnPicked()) return;
    // Raised just around the release and the end of the swipe, so a card registered by one of
    // their handlers knows that it came from a tap.
    endingTap = wasTap;
    if (!ReleaseObject(currentPos) && currentSwipeState == SwipeState::SWIPING) EndSwipe(currentPos);
    endingTap = false;
}

float InputManager::TapSlopPixels() const {
    const auto height = static_cast<float>(GetEngine().Service<Platform::Screen>().Height());
    // The slop grows with the screen: 30 pixels at a height of 1920, 37.5 at 2400.
    return kTapSlopReferencePixels * height / kReferenceHeight;
}

// Needs a held object, which the caller has tested. False leaves the touch to the ordinary
// release; after a pick-up the object stays in questObject beyond the end of the touch.
bool InputManager::TapOnPicked() {
    IQuestObject* held = questObject.Get();
    switch (held->TapMoves()) {
    case IQuestObject::TapRule::Press: return false;
    case IQuestObject::TapRule::PickUp:
        tapHeld = true;
        held->ShowTapHold(true);
        Platform::Log::Info("Held by a tap: " + held->LogName());
        return true;
    case IQuestObject::TapRule::Step: {
        // One step is a short drag from where the finger went down, released at its end.
        const Vec2 target = held->TapStepTarget(ScreenToWorld(startPos));
        held->Move(target - lastWorldPos, target);
        lastWorldPos = target;
        // Asked again through the handle, because Move may have ended the hold or destroyed the
        // object.
        if (IQuestObject* still = questObject.Get()) still->Release(target);
        questObject = nullptr;
        return true;
    }
    }
    return false;
}

bool InputManager::TapHitsHeld(Vec2 world) const {
    const IQuestObject* held = questObject.Get();
    auto questUnder = [&](int mask) -> const IQuestObject* {
        Platform::RaycastHit2D hit = Framework::ClassExtensions::Raycast2DWithOrder(
            world, Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, mask);
        return hit ? hit.GetGameObject()->GetComponentInParent<IQuestObject>() : nullptr;
    };
    // Two casts are needed. With a card lying over a piece the first finds the card and the
    // second, without the held layer, the piece: the result is false, and the tap puts the card
    // down on the piece.
    if (questUnder(Platform::PhysicsWorld::kAllLayers) != held) return false;
    // A held card may lie over the piece that wants it: a tap there gives the card.
    const IQuestObject* below = questUnder(kAllButHeldMask);
    return below == nullptr || below == held;
}

void InputManager::TapWhileHolding(Vec2 currentPos) {
    IQuestObject* held = questObject.Get();
    if (!held) {
        tapHeld = false;
        return;
    }
    // A screen button under the tap does its own work; the object stays held.
    if (IsPointerOverControl()) return;
    const Vec2 world = ScreenToWorld(currentPos);
    // A tap outside the play column takes the object back just like a tap on the object itself.
    if (!IsInBoundaries(currentPos, true) || TapHitsHeld(world)) {
        Platform::Log::Info("Tap hold taken back: " + held->LogName());
        EndTapHold();
        questObject = nullptr;
        held->CancelTapHold(lastWorldPos);
        return;
    }
    // As if carried to the tap and let go there.
    EndTapHold();
    // One jump covers the whole way: from (1, 1) to a tap at (4, 3) the delta is (3, 2), and the
    // release follows at the same point.
    held->Move(world - lastWorldPos, world);
    lastWorldPos = world;
    (void)ReleaseObject(currentPos);
}

// Must run while questObject still points to the object, or its mark would stay on. Without a tap
// hold it does nothing, so callers need not test first.
void InputManager::EndTapHold() {
    if (!tapHeld) return;
    tapHeld = false;
    if (IQuestObject* held = questObject.Get()) held->ShowTapHold(false);
}

void InputManager::CalculateSwipe(Vec2 currentPos) {
    const Vec2 v = currentPos - startPos;
    GameManagerView* manager = GameManagerView::Instance();
    const float threshold = manager ? manager->SwipeThreshold() : 0.0f;
    // Measured from the press, not from the last update. Past the threshold each further update
    // raises OnSwipe again, and the direction may change on the way.
    if (!(v.SqrLength() > threshold * threshold)) return;
    SwipeDirection direction;
    // A tie counts as vertical: (30, -30) gives DOWN.
    if (std::fabs(v.x) > std::fabs(v.y)) {
        direction = v.x > 0.0f ? SwipeDirection::RIGHT : SwipeDirection::LEFT;
    } else {
        direction = v.y > 0.0f ? SwipeDirection::UP : SwipeDirection::DOWN;
    }
    currentSwipeDir = direction;
    if (OnSwipe.HasHandlers()) OnSwipe.Raise(this, SwipeArgs(currentSwipeState, direction));
}

void InputManager::EndSwipe(Vec2 /*currentPos*/) {
    currentSwipeState = SwipeState::END;
    // The direction is still NONE when the threshold was never passed, so a plain tap on empty
    // ground is announced as an END without direction. The fields are reset after the raise, so
    // handlers can still read them.
    if (OnSwipe.HasHandlers()) OnSwipe.Raise(this, SwipeArgs(currentSwipeState, currentSwipeDir));
    currentSwipeDir = SwipeDirection::NONE;
    currentSwipeState = SwipeState::NONE;
}

void InputManager::RegisterCardDragIn(IQuestObject* newCardDrag) {
    if (questObject) (void)ReleaseObject(Vec2::Zero());
    questObject = MakeQuestHandle(newCardDrag);
    lockPickup = true;
    if (endingTap && questObject) {
        // A tap on a card of the strip: the card stays held until a tap gives it.
        tapHeld = true;
        // Later moves of the card are measured from where the finger went down.
        lastWorldPos = ScreenToWorld(startPos);
        newCardDrag->ShowTapHold(true);
        Platform::Log::Info("Held by a tap: " + newCardDrag->LogName());
    }
}

void InputManager::OnObjectActiveInactive(const void* sender, const Framework::EventArgs<bool>& e) {
    IQuestObject* held = questObject.Get();
    // The cast to void gives the address of the complete object. A pointer to the interface may
    // differ from it under multiple inheritance, and comparing that with the sender could miss the
    // held object.
    if (!held || e.Value() || sender != dynamic_cast<const void*>(held)) return;
    EndTapHold();
    // No pointer position comes with this event, so the last known one serves.
    held->Release(lastWorldPos);
    questObject = nullptr;
}

void InputManager::OnGameStateChanged(const void* sender, const Framework::GameStateEventArgs& e) {
    // Forgotten without a release (no goal check), but the piece must not stay marked as held.
    EndTapHold();
    if (IQuestObject* held = questObject.Get()) held->DropHold();
    questObject = nullptr;
    // The rest of a touch that is still down must not act on the object just forgotten.
    touchOnTapHeld = false;
    NonMonoListener::OnGameStateChanged(sender, e);
}

bool InputManager::IsInBoundaries(Vec2 inputPos, bool useScreenSpace) const {
    return IsInPlayColumn(inputPos, useScreenSpace);
}

bool InputManager::IsInPlayColumn(Vec2 inputPos, bool useScreenSpace) {
    Platform::Engine& engine = GetEngine();
    const Platform::Screen& screen = engine.Service<Platform::Screen>();
    const auto width = static_cast<float>(screen.Width());
    const auto height = static_cast<float>(screen.Height());
    const float columnWidth = height / kReferenceHeight * kReferenceWidth;
    // On a screen of 2000 x 1920 the column is 1080 wide and runs from 460 up to, but not
    // including, 1540. On one narrower than 9:16 left is negative, and the full width counts.
    const float left = width * 0.5f - columnWidth * 0.5f;
    Vec2 point = inputPos;
    if (!useScreenSpace) {
        if (const Platform::Camera* camera = Platform::Camera::Main())
            point = camera->WorldToScreen(Vec3(inputPos)).XY();
    }
    return left <= point.x && point.x < left + columnWidth && 0.0f <= point.y && point.y < height;
}

Vec2 InputManager::ScreenToWorld(Vec2 screen) {
    const Platform::Camera* camera = Platform::Camera::Main();
    // Without a main camera the pixels are passed on unchanged as world units.
    return camera ? camera->ScreenToWorld(Vec3(screen)).XY() : screen;
}

} // namespace Tovanel::ILVO
