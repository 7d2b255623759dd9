/*
 * Makes a piece follow the moves of other pieces. StartUp stores the owner, reads its starting
 * colour and subscribes to two events shared by all pieces; Reset unsubscribes, and the destructor
 * calls it so that the events keep no pointer to a dead record. An incoming event must pass
 * Accepts and then goes to one method that moves, turns or tints the owner. The moving methods end
 * in CheckGoal, which reports arrival at the goal and departure from it. The subscribed flag keeps
 * adding and removing handlers in pairs.
 */
#include "game/puzzle/QuestListener.h"

#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Quat.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {

using Platform::Vec3;

// One event serves all records, so a handler tells the locks apart by the layer in the arguments.
Framework::Event<const void*, const Framework::EventArgs<bool, int>&> QuestListener::OnLockEventLayer;

// startColor and totalTransDir are not read from level data because StartUp works them out.
void QuestListener::Describe(Platform::Fields<QuestListener>& f) {
    f.Field("eventListeningLayer", &QuestListener::eventListeningLayer)
        .Field("listensToObjects", &QuestListener::listensToObjects)
        .Field("reachingGoalLocksListeningLayer", &QuestListener::reachingGoalLocksListeningLayer)
        .Field("listeningChangesRotation", &QuestListener::listeningChangesRotation)
        .Field("listeningRotationSpeed", &QuestListener::listeningRotationSpeed)
        .Field("listeningChangesPosition", &QuestListener::listeningChangesPosition)
        .Field("listeningTranslationSpeed", &QuestListener::listeningTranslationSpeed)
        .Field("startPosition", &QuestListener::startPosition)
        .Field("goalPosition", &QuestListener::goalPosition)
        .Field("listeningChangesColor", &QuestListener::listeningChangesColor)
        .Field("goalColor", &QuestListener::goalColor);
}

// A copy is a fresh record with the same level data: subscriptions stay with the original.
QuestListener::QuestListener(const QuestListener& other)
    : eventListeningLayer(other.eventListeningLayer), listensToObjects(other.listensToObjects),
      reachingGoalLocksListeningLayer(other.reachingGoalLocksListeningLayer),
      listeningChangesRotation(other.listeningChangesRotation), listeningRotationSpeed(other.listeningRotationSpeed),
      listeningChangesPosition(other.listeningChangesPosition),
      listeningTranslationSpeed(other.listeningTranslationSpeed), startPosition(other.startPosition),
      goalPosition(other.goalPosition), totalTransDir(other.totalTransDir),
      listeningChangesColor(other.listeningChangesColor), startColor(other.startColor), goalColor(other.goalColor),
      myRenderer(other.myRenderer), myObject(other.myObject), reachedGoalLastTime(other.reachedGoalLastTime) {}

QuestListener& QuestListener::operator=(const QuestListener& other) {
    // Without this test, assigning a record to itself would reach Reset and silently end its
    // subscription.
    if (this == &other) return *this;
    // The old subscription ends here and none is taken over, so the record receives no events
    // until StartUp runs again.
    Reset();
    QuestListener copy(other);
    eventListeningLayer = copy.eventListeningLayer;
    listensToObjects = copy.listensToObjects;
    reachingGoalLocksListeningLayer = copy.reachingGoalLocksListeningLayer;
    listeningChangesRotation = copy.listeningChangesRotation;
    listeningRotationSpeed = copy.listeningRotationSpeed;
    listeningChangesPosition = copy.listeningChangesPosition;
    listeningTranslationSpeed = copy.listeningTranslationSpeed;
    startPosition = copy.startPosition;
    goalPosition = copy.goalPosition;
    totalTransDir = copy.totalTransDir;
    listeningChangesColor = copy.listeningChangesColor;
    startColor = copy.startColor;
    goalColor = copy.goalColor;
    myRenderer = copy.myRenderer;
    myObject = copy.myObject;
    reachedGoalLastTime = copy.reachedGoalLastTime;
    return *this;
}

QuestListener::~QuestListener() { Reset(); }

void QuestListener::StartUp(QuestObjectView* controlerObj) {
    myObject = controlerObj;
    if (!myObject) return;
    myRenderer = myObject->GetGameObject().GetComponentInChildren<Platform::SpriteRenderer>(true);
    // A missing renderer is logged but does not stop the setup: the piece can still move and turn,
    // and Tint does nothing.
    if (!myRenderer) {
        Platform::Log::Error("Wanted to get Sprite Renderer but there is none in children on: " + myObject->LogName());
    } else {
        startColor = myRenderer->GetColor();
    }
    if (listeningChangesPosition) totalTransDir = goalPosition - startPosition;
    // A repeated StartUp must not add the handlers again, or each incoming move would be applied
    // twice.
    if (!subscribed) {
        QuestObjectView::OnQuestObjectRotated.Add<&QuestListener::OnListeningGroupRotated>(this);
        QuestObjectView::OnQuestLineDragged.Add<&QuestListener::OnListeningGroupDragged>(this);
        subscribed = true;
    }
}

void QuestListener::Reset() {
    // Makes repeated calls harmless, such as a teardown followed by the destructor.
    if (!subscribed) return;
    QuestObjectView::OnQuestObjectRotated.Remove<&QuestListener::OnListeningGroupRotated>(this);
    QuestObjectView::OnQuestLineDragged.Remove<&QuestListener::OnListeningGroupDragged>(this);
    subscribed = false;
}

bool QuestListener::Accepts(const void* sender, int layer) const {
    // The owner is tested first, so the handlers can use myObject unchecked after this returns
    // true. Events sent by the owner itself are refused; otherwise a piece that publishes on the
    // layer it listens to would drive itself.
    return myObject && myObject->IsAwake() && sender != static_cast<const void*>(myObject) && listensToObjects &&
           layer == eventListeningLayer;
}

void QuestListener::OnListeningGroupDragged(const void* sender, const Framework::EventArgs<int, float>& e) {
    if (!Accepts(sender, e.Value())) return;
    const float t = e.Value2();
    // In position mode the value is a place on the path, so the piece is set there outright. Turn
    // events carry a change instead, which Translate adds to the current position.
    if (listeningChangesPosition) {
        TranslateMinMax(t);
    } else if (listeningChangesRotation) {
        Rotate(t);
    } else if (listeningChangesColor) {
        Tint(t);
    }
}

void QuestListener::OnListeningGroupRotated(const void* sender, const Framework::EventArgs<int, float>& e) {
    if (!Accepts(sender, e.Value())) return;
    const float a = e.Value2();
    // A turn of zero moves nothing, so the goal check is skipped as well.
    if (a == 0.0f) return;
    if (listeningChangesPosition) {
        Translate(a);
    } else if (listeningChangesRotation) {
        Rotate(a);
    }
}

void QuestListener::Rotate(float rotSpeed) {
    Platform::Transform& t = myObject->GetTransform();
    // The turn is added to the current rotation: with listeningRotationSpeed 0.5, an incoming 10
    // turns the piece by 5 degrees.
    t.SetLocalRotation(t.LocalRotation() * Platform::Quat::AboutZ(listeningRotationSpeed * rotSpeed));
}

void QuestListener::Tint(float currentPos) {
    if (myRenderer) myRenderer->SetColor(Platform::Rgba::Lerp(startColor, goalColor, currentPos));
}

void QuestListener::TranslateMinMax(float currentPos) {
    // With startPosition (0, 0, 0) and goalPosition (4, 0, 0), a value of 0.25 puts the piece at
    // (1, 0, 0).
    myObject->GetTransform().SetLocalPosition(Vec3::Lerp(startPosition, goalPosition, currentPos));
    CheckGoal();
}

// The sign of the step picks the end to move to, and its size is the distance. With
// listeningTranslationSpeed 0.1, a turn of -20 gives s = -2: two units towards startPosition.
void QuestListener::Translate(float rotSpeed) {
    const float s = listeningTranslationSpeed * rotSpeed;
    const Vec3 current = myObject->GetTransform().LocalPosition();
    if (s > 0.0f) {
        DoTranslateCalc(current, goalPosition, s);
    } else if (s < 0.0f) {
        DoTranslateCalc(current, startPosition, -s);
    }
    CheckGoal();
}

// startPos is the piece's current position here, not the field startPosition; goalPos is whichever
// end it is heading for.
void QuestListener::DoTranslateCalc(Vec3 startPos, Vec3 goalPos, float transSpeed) {
    const Vec3 d = goalPos - startPos;
    const float distanceSqr = Vec3::Dot(d, d);
    const float wholePathSqr = Vec3::Dot(totalTransDir, totalTransDir);
    Platform::Transform& t = myObject->GetTransform();
    // Lands exactly on the end when less than a tenth of the path (0.01 squared) or less than one
    // step is left. On a path of 10, anything closer than 1 lands; from 3 away, a step of 2 leaves
    // 1. This prevents overshooting and lets the position comparison in CheckGoal succeed.
    if (distanceSqr < wholePathSqr * 0.01f || distanceSqr < transSpeed * transSpeed) {
        t.SetLocalPosition(goalPos);
    } else {
        t.SetLocalPosition(startPos + d.Normalized() * transSpeed);
    }
}

// Sends only changes: staying at the goal over several moves reports true once, and leaving it
// reports false once. While the piece is inactive or no win condition, the remembered state is
// left as it is.
void QuestListener::CheckGoal() {
    if (!myObject->IsWinCondition() || !myObject->GetGameObject().IsActiveInHierarchy()) return;
    const bool at = SamePosition(myObject->GetTransform().LocalPosition(), goalPosition);
    if (at && !reachedGoalLastTime) {
        // Updated before sending, so a handler that leads back here sees the new state and does
        // not report it again.
        reachedGoalLastTime = true;
        myObject->SendStateChanged(true);
    } else if (!at && reachedGoalLastTime) {
        reachedGoalLastTime = false;
        myObject->SendStateChanged(false);
    }
}

void QuestListener::LockEventLayer(bool isLocking) {
    if (OnLockEventLayer.HasHandlers()) {
        OnLockEventLayer.Raise(this, Framework::EventArgs<bool, int>(isLocking, eventListeningLayer));
    }
}

void QuestListener::CheckForEventLayerLock(bool isLocking) {
    if (reachingGoalLocksListeningLayer) LockEventLayer(isLocking);
}

} // namespace Tovanel::ILVO
