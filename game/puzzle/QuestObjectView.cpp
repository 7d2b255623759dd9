/*
 * Routes the touch calls of one puzzle piece to the behaviour its questType selects, and turns the
 * outcome into events, a win report and locks. Awake sets up that behaviour and the event-layer
 * subscription before any touch can use them, and OnDestroy takes the subscriptions down. While
 * the piece is held, Move changes its transform and publishes the movement for listening pieces;
 * Release then runs CheckForGoal and hands the result to SendStateChanged. The isAwake flag is
 * shared by the piece's own goal lock, event-layer locks and direct setters, and it decides
 * whether Release and DropCard check a goal at all.
 */
#include "game/puzzle/QuestObjectView.h"

#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PieceShake.h"
#include "game/puzzle/PuzzleMotion.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/RotationStops.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {

using Platform::Vec2;
using Platform::Vec3;

// These events are static, so one subscription hears every piece; handlers tell pieces apart by
// the sender or by the event layer in the arguments.
Framework::Event<const void*, const QuestObjectView::StateChangedArgs&> QuestObjectView::OnStateChanged;
Framework::Event<const void*, const QuestObjectView::LayerChangeArgs&> QuestObjectView::OnQuestObjectRotated;
Framework::Event<const void*, const QuestObjectView::LayerChangeArgs&> QuestObjectView::OnQuestLineDragged;
Framework::Event<const void*, const QuestObjectView::AwakeArgs&> QuestObjectView::OnActiveInactive;
Framework::Event<const void*> QuestObjectView::OnResisted;

// The strings are the names under which level data reaches the members, so renaming one means
// changing the data too. Run-time state such as isAwake, hasWon and currentGoalLayer is left out
// on purpose of the list and starts from its initialisers.
void QuestObjectView::Describe(Platform::Fields<QuestObjectView>& f) {
    f.Field("lockOnGoal", &QuestObjectView::lockOnGoal)
        .Field("_isInteractive", &QuestObjectView::_isInteractive)
        .Field("_isWinCondition", &QuestObjectView::_isWinCondition)
        .Field("_isWinGroup", &QuestObjectView::_isWinGroup)
        .Field("_winGroupNumber", &QuestObjectView::_winGroupNumber)
        .Field("winParticleParent", &QuestObjectView::winParticleParent)
        .Field("startParentObject", &QuestObjectView::startParentObject)
        .Field("startPosition", &QuestObjectView::startPosition)
        .Field("endPositions", &QuestObjectView::endPositions)
        .Field("goalRotations", &QuestObjectView::goalRotations)
        .Field("objectsToMeet", &QuestObjectView::objectsToMeet)
        .Field("objectEventLayer", &QuestObjectView::objectEventLayer)
        .Field("resetLayer", &QuestObjectView::resetLayer)
        .Field("questType", &QuestObjectView::questType)
        .Field("questListener", &QuestObjectView::questListener)
        .Field("questRotator", &QuestObjectView::questRotator)
        .Field("questLineDragger", &QuestObjectView::questLineDragger)
        .Field("questCardDrop", &QuestObjectView::questCardDrop)
        .Field("questButton", &QuestObjectView::questButton);
}

QuestObjectView::~QuestObjectView() {
    // OnDestroy normally did this already; a piece freed without it must not stay subscribed.
    QuestListener::OnLockEventLayer.Forget(this);
}

void QuestObjectView::Awake() {
    isAwake = true;
    QuestListener::OnLockEventLayer.Add<&QuestObjectView::OnEventLayerLocked>(this);
    if (_isWinCondition) {
        if (LevelManager* registry = CurrentLevelManager()) {
            registry->RegisterWinCondition(this);
            Platform::Log::Info("Registered Win Condition on: " + TransformText(&GetTransform()));
        } else {
            Platform::Log::Warning("No level registry to register the win condition on: " + LogName());
        }
    }
    Platform::Transform* own = &GetTransform();
    switch (questType) {
    case Type::ROTATION:
        questRotator.Setup(own);
        // A snap goes on after the finger has left, when Move no longer runs. Publishing from its
        // steps keeps listening pieces turning along until the piece rests.
        questRotator.onSnapStep = [this](float change) { PublishRotation(change); };
        if (_isInteractive) (void)RotationStops::Create(*this);
        break;
    case Type::DRAG_N_DROP:
        // The dragger exists only for this type and stays null for the others, hence the pointer
        // tests before its use elsewhere.
        questDragger = std::make_unique<QuestDragNDrop>(own, startParentObject, startPosition, endPositions);
        questDragger->Setup(own);
        break;
    case Type::DRAG_ON_LINE:
        questLineDragger.Setup(own);
        questLineDragger.onSnapStep = [this] { PublishLinePosition(); };
        break;
    case Type::MEETING:
        questMeeting = std::make_unique<QuestMeeting>(own, objectsToMeet);
        questMeeting->OnGoalReached.Add<&QuestObjectView::OnObjectMet>(this);
        break;
    case Type::CARD_DROP:
    case Type::BUTTON: break;
    }
    // Listening does not depend on questType: a piece of any kind can also follow the moves of
    // others.
    if (questListener.listensToObjects) questListener.StartUp(this);
}

void QuestObjectView::OnDestroy() {
    // The flag makes a second call skip the teardown, while the base class is still called each
    // time.
    if (!tornDown) {
        tornDown = true;
        QuestListener::OnLockEventLayer.Remove<&QuestObjectView::OnEventLayerLocked>(this);
        questRotator.Reset();
        questListener.Reset();
        questLineDragger.Reset();
        // The handler is removed before the meeting is freed, because the event is a member of the
        // meeting and dies with it.
        if (questMeeting) {
            questMeeting->Reset();
            questMeeting->OnGoalReached.Remove<&QuestObjectView::OnObjectMet>(this);
            questMeeting.reset();
        }
    }
    MonoListener::OnDestroy();
}

void QuestObjectView::Activate(Vec2 newPos) {
    switch (questType) {
    case Type::ROTATION: questRotator.Activate(newPos); break;
    case Type::DRAG_N_DROP:
        if (questDragger) questDragger->Activate();
        break;
    case Type::DRAG_ON_LINE: questLineDragger.Activate(newPos); break;
    case Type::BUTTON: questButton.PushButton(); break;
    case Type::MEETING:
    case Type::CARD_DROP: break;
    }
}

// Turning and sliding work from the finger's absolute position newPos and ignore delta; only a
// carried piece adds up deltas. Each case moves the transform before it publishes, so handlers
// find the piece in its new place.
void QuestObjectView::Move(Vec2 delta, Vec2 newPos) {
    Platform::Transform& own = GetTransform();
    switch (questType) {
    case Type::ROTATION: {
        auto [rotation, change] = questRotator.Rotate(newPos);
        own.SetRotation(rotation);
        PublishRotation(change);
        break;
    }
    case Type::DRAG_ON_LINE: {
        Vec2 p = questLineDragger.ClosestPointWithOffset(newPos);
        // Sliding is planar: world z is set to 0 on each move, whatever depth the piece had.
        own.SetPosition(Vec3(p.x, p.y, 0.0f));
        PublishLinePosition();
        break;
    }
    case Type::DRAG_N_DROP: own.Translate(Vec3(delta.x, delta.y, 0.0f)); break;
    case Type::MEETING:
    case Type::CARD_DROP:
    case Type::BUTTON: break;
    }
}

void QuestObjectView::FingerRests(Vec2 newPos) {
    // A turning piece goes on catching up with the finger while the finger stands still.
    if (questType == Type::ROTATION) Move(Vec2::Zero(), newPos);
}

void QuestObjectView::DropHold() {
    switch (questType) {
    case Type::ROTATION: questRotator.DropHold(); break;
    case Type::DRAG_N_DROP:
        if (questDragger) questDragger->DropHold();
        break;
    case Type::DRAG_ON_LINE: questLineDragger.DropHold(); break;
    case Type::MEETING:
    case Type::CARD_DROP:
    case Type::BUTTON: break;
    }
}

void QuestObjectView::Resist() {
    // Leaving before the log and the event means that repeated touches during one tremble raise
    // OnResisted once.
    if (shake.IsRunning()) return;
    Platform::Log::Info("Piece resists: " + LogName());
    if (OnResisted.HasHandlers()) OnResisted.Raise(this);
    shake = StartRoutine(PieceShake::Run(GetTransform()));
    PuzzleMotion::Track(shake);
}

IQuestObject::TapRule QuestObjectView::TapMoves() const {
    switch (questType) {
    case Type::DRAG_N_DROP: return TapRule::PickUp;
    case Type::ROTATION:
    case Type::DRAG_ON_LINE: return TapRule::Step;
    case Type::MEETING:
    case Type::CARD_DROP:
    case Type::BUTTON: break;
    }
    return TapRule::Press;
}

// The step is 1.5 times the capture angle, capped at 15. A goal catches within the capture angle
// on both sides, a window twice that angle wide, so a step cannot jump over it: capture 6 gives
// steps of 9 against a window of 12. From capture 10 upwards the cap applies; zero or less gives
// the full 15.
float QuestObjectView::TapTurnDegrees(float captureDegrees) {
    constexpr float kStep = 15.0f;
    return captureDegrees > 0.0f ? std::min(kStep, 1.5f * captureDegrees) : kStep;
}

bool QuestObjectView::TapTurnsClockwise(Vec2 r) {
    // The sideways part decides unless it is under a fifth of the distance, about 11.5 degrees
    // from vertical. For r = (0.1, 1) the limit is about 0.2, so y decides and the turn is
    // clockwise; for (-0.5, 1) x decides and it is counter-clockwise. A tap exactly on the pivot
    // counts as counter-clockwise.
    const bool byX = std::fabs(r.x) >= 0.2f * r.Length();
    return byX ? r.x > 0.0f : r.y > 0.0f;
}

// Here a true result from ClampRotation means that the angle is out of range. The sum is wrapped
// first because z + s can pass the end of the wrapped interval.
float QuestObjectView::TapTurnWithin(float z, float step, bool clamp, float minAngle, float maxAngle) {
    auto refused = [&](float s) {
        return QuestRotator::ClampRotation(Platform::MathF::WrapDegrees(z + s), minAngle, maxAngle);
    };
    if (!clamp || !refused(step)) return step;
    // At the end of its range the piece turns only up to the end.
    float allowed = 0.0f;
    // Bisection between allowed, which is 0 or a turn already accepted, and over, a refused one.
    // It works for either sign of step, as mid lies between the two. With z = 80, a range of 0 to
    // 90 and step 15, it accepts 7.5, refuses 11.25 and closes in on 10. Twenty halvings leave an
    // error below 0.0001 degrees, and returning allowed keeps the result on the permitted side.
    float over = step;
    for (int i = 0; i < 20; ++i) {
        const float mid = 0.5f * (allowed + over);
        (refused(mid) ? over : allowed) = mid;
    }
    return allowed;
}

Vec2 QuestObjectView::TapStepTarget(Vec2 tapPos) const {
    const Platform::Transform& own = GetTransform();
    const Vec2 centre = own.Position().XY();
    const Vec2 r = tapPos - centre;
    if (questType == Type::DRAG_ON_LINE) {
        const Vec2 line = questLineDragger.InternalEndPos() - questLineDragger.InternalStartPos();
        // The sign of the dot product tells which end the tap points to; a tap level with the
        // piece, giving 0, goes towards the end.
        const float towardsEnd = Vec2::Dot(r, line) >= 0.0f ? 1.0f : -1.0f;
        // The result is a finger position, not a piece position. Because the drag keeps its grab
        // offset, shifting the finger by a quarter of the line shifts the piece as much: on a line
        // of (4, 0) the target is the tap plus or minus (1, 0).
        return tapPos + line * (kTapSlideShare * towardsEnd);
    }
    if (questType != Type::ROTATION) return tapPos;
    const bool clockwise = TapTurnsClockwise(r);
    // Positive angles turn counter-clockwise, so a clockwise step is negative; TapTurnWithin may
    // shorten it but keeps its sign.
    const float step =
        TapTurnWithin(own.EulerAngles().z, TapTurnDegrees(questRotator.snappingAngle) * (clockwise ? -1.0f : 1.0f),
                      questRotator.clampRotation, questRotator.minRotation, questRotator.maxRotation);
    const float c = std::cos(step * Platform::MathF::kDegToRad);
    const float s = std::sin(step * Platform::MathF::kDegToRad);
    // Rotates the tap about the pivot at constant distance: r = (1, 0) with a step of -15 becomes
    // about (0.97, -0.26).
    return centre + Vec2(c * r.x - s * r.y, s * r.x + c * r.y);
}

void QuestObjectView::ShowTapHold(bool held) {
    // The old glow is ended whether held is true or false, so no more than one routine drives
    // tapGlow at a time.
    if (tapGlowRoutine.IsRunning()) StopRoutine(tapGlowRoutine);
    tapGlow.Restore();
    if (held) tapGlowRoutine = StartRoutine(tapGlow.Run(GetTransform()));
}

void QuestObjectView::PublishRotation(float change) {
    if (OnQuestObjectRotated.HasHandlers()) OnQuestObjectRotated.Raise(this, LayerChangeArgs(objectEventLayer, change));
}

void QuestObjectView::PublishLinePosition() {
    if (OnQuestLineDragged.HasHandlers()) {
        // The value is the squared fraction of the line, so halfway is sent as 0.25.
        OnQuestLineDragged.Raise(this, LayerChangeArgs(objectEventLayer, questLineDragger.TransitionPoint()));
    }
}

void QuestObjectView::Release(Vec2 currentPos) {
    if (!isAwake) {
        // Put to sleep while held (a lock of its event layer): no goal check, but the piece must
        // leave the held-piece layer, or no pickup could ever find it again once it wakes.
        DropHold();
        return;
    }
    if (questType == Type::ROTATION) {
        // The piece ends where the finger ended, whatever the smoothing had still to catch up.
        auto [rotation, change] = questRotator.SettleOnFinger();
        // With no change left, the transform is not written and followers get no empty step. This
        // has to come before the goal check, which must judge the final angle.
        if (change != 0.0f) {
            GetTransform().SetRotation(rotation);
            PublishRotation(change);
        }
    }
    auto [reached, layer] = CheckForGoal(currentPos, 0);
    // A miss leaves currentGoalLayer at the last goal reached, but it is still reported below, so
    // moving a piece off its goal takes its win back.
    if (reached) currentGoalLayer = layer;
    SendStateChanged(reached);
}

// More than a query: the behaviour may start a snap, and a reached goal may lock the piece. An
// inactive piece yields (false, 0).
std::pair<bool, int> QuestObjectView::CheckForGoal(Vec2 currentPos, int cardNumber) {
    std::pair<bool, int> result{false, 0};
    if (GetGameObject().IsActiveInHierarchy()) {
        switch (questType) {
        case Type::ROTATION: result = questRotator.CheckForGoal(_isWinCondition, goalRotations); break;
        case Type::DRAG_N_DROP:
            if (questDragger) result = questDragger->CheckForGoal(currentPos, resetLayer);
            break;
        case Type::DRAG_ON_LINE:
            // The longer of the two limits applies: with the default share of 0.15 and distance of
            // 0.1, a line of length 4 captures within 0.6, one of length 0.5 within 0.1.
            result = questLineDragger.CheckForGoal(questLineDragger.CaptureDistance(), _isWinCondition,
                                                   questLineDragger.lineSnappingSpeed);
            break;
        case Type::MEETING:
            // A touch does not undo a meeting that has happened.
            if (questMeeting && questMeeting->ReachedGoal()) result = {true, currentGoalLayer};
            break;
        case Type::CARD_DROP: result = questCardDrop.CheckForGoal(cardNumber); break;
        case Type::BUTTON: result = questButton.CheckForGoal(); break;
        }
    }
    // The lock happens before the callers report the goal, so OnActiveInactive is raised ahead of
    // OnStateChanged and its handlers still see the old hasWon.
    if (result.first && lockOnGoal) {
        LockObject(true);
        Platform::Log::Warning("Locking object: " + LogName());
    }
    return result;
}

bool QuestObjectView::DropCard(Vec2 currentPos, int cardNumber) {
    if (questType != Type::CARD_DROP || !isAwake) return false;
    // Read before the check, which may itself record the drop. A later card that also reaches the
    // goal is reported but not used up, since the return value is true only for the first.
    const bool hadDrop = questCardDrop.AlreadyGotDrop();
    auto [reached, layer] = CheckForGoal(currentPos, cardNumber);
    if (reached) currentGoalLayer = layer;
    SendStateChanged(reached);
    return reached && !hadDrop;
}

void QuestObjectView::SendStateChanged(bool goalReached) {
    // Set first, because the registry receives just the piece and has to ask it for the new state.
    hasWon = goalReached;
    if (LevelManager* registry = CurrentLevelManager()) {
        registry->ChangeWinCondition(this);
    } else if (_isWinCondition) {
        Platform::Log::Warning("No level registry to report the goal of: " + LogName());
    }
    // A miss does not unlock the layer. If the listening layer equals this piece's own
    // objectEventLayer, the lock also puts this piece to sleep.
    if (goalReached && questListener.reachingGoalLocksListeningLayer) questListener.LockEventLayer(true);
    if (OnStateChanged.HasHandlers()) {
        OnStateChanged.Raise(this, StateChangedArgs(WinPosition(), {goalReached, _isWinCondition}));
    }
}

void QuestObjectView::LockObject(bool lockObject) {
    isAwake = !lockObject;
    RaiseActiveInactive();
}

void QuestObjectView::OnEventLayerLocked(const void* /*sender*/, const Framework::EventArgs<bool, int>& e) {
    Platform::Log::Info("Lock layer '" + std::to_string(e.Value2()) +
                        "' and my layer is: " + std::to_string(objectEventLayer));
    // Each subscribed piece hears each lock and keeps only those for its own layer: (true, 3) puts
    // the pieces of layer 3 to sleep and (false, 3) wakes them. isAwake is a plain flag, not a
    // count, so the latest call wins.
    if (e.Value2() != objectEventLayer) return;
    isAwake = !e.Value();
    RaiseActiveInactive();
}

void QuestObjectView::OnObjectMet(const void* /*sender*/, const Framework::EventArgs<bool>& e) {
    // A meeting is reported from the frame tick, without a release, and leaves currentGoalLayer as
    // it was.
    SendStateChanged(e.Value());
}

void QuestObjectView::RaiseActiveInactive() {
    if (OnActiveInactive.HasHandlers()) OnActiveInactive.Raise(this, AwakeArgs(isAwake));
}

Platform::Transform* QuestObjectView::HintTransform() {
    // Without a marker in the level data the piece itself is the place to show, as in WinPosition.
    return winParticleParent ? winParticleParent.Get() : &GetTransform();
}

Vec3 QuestObjectView::WinPosition() const {
    const Platform::Transform* marker = winParticleParent ? winParticleParent.Get() : &GetTransform();
    return marker->Position();
}

} // namespace Tovanel::ILVO
