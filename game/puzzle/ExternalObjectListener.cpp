/*
 * Turns puzzle events into visible reactions in the level. Awake puts the scene into its state
 * before the goal and subscribes the handler that fits listenerType. The handlers narrow the
 * reports down to the watched piece or group and end in OnObjectGoal, which switches objects and
 * pieces at once and starts DoShift and ColorTint as routines. Those routines read the members
 * again on later frames, and the events are static, so both ties have to be cut before the object
 * goes away.
 */
#include "game/puzzle/ExternalObjectListener.h"

#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleMotion.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <string>

namespace Tovanel::ILVO {

using Platform::Vec3;

namespace {
// An empty list counts as missing too; any_of alone would return false for it.
template <class T>
bool HasEmpty(const std::vector<Platform::Handle<T>>& list) {
    return list.empty() || std::any_of(list.begin(), list.end(), [](const auto& h) { return !h; });
}
} // namespace

void ExternalObjectListener::Describe(Platform::Fields<ExternalObjectListener>& f) {
    f.Field("listenerType", &ExternalObjectListener::listenerType)
        .Field("objectListeningTo", &ExternalObjectListener::objectListeningTo)
        .Field("isDeactivatingObject", &ExternalObjectListener::isDeactivatingObject)
        .Field("deactivateObj", &ExternalObjectListener::deactivateObj)
        .Field("isActivatingObject", &ExternalObjectListener::isActivatingObject)
        .Field("activateObj", &ExternalObjectListener::activateObj)
        .Field("isAwakeningObjects", &ExternalObjectListener::isAwakeningObjects)
        .Field("awakeObj", &ExternalObjectListener::awakeObj)
        .Field("isSleepingObjects", &ExternalObjectListener::isSleepingObjects)
        .Field("sleepObj", &ExternalObjectListener::sleepObj)
        .Field("groupListeningTo", &ExternalObjectListener::groupListeningTo)
        .Field("isShiftingObject", &ExternalObjectListener::isShiftingObject)
        .Field("objectToShift", &ExternalObjectListener::objectToShift)
        .Field("useLocalPositions", &ExternalObjectListener::useLocalPositions)
        .Field("startPos", &ExternalObjectListener::startPos)
        .Field("endPos", &ExternalObjectListener::endPos)
        .Field("shiftingSpeed", &ExternalObjectListener::shiftingSpeed)
        .Field("isColorChange", &ExternalObjectListener::isColorChange)
        .Field("spritesToTint", &ExternalObjectListener::spritesToTint)
        .Field("targetColor", &ExternalObjectListener::targetColor)
        .Field("colorLerpTime", &ExternalObjectListener::colorLerpTime);
}

void ExternalObjectListener::ReportMissing(const char* flag, const char* field) const {
    Platform::Log::Error("ExternalObjectListener on " + Name() + ": " + flag + " is set but " + field +
                         " is empty or has an empty entry");
}

void ExternalObjectListener::Awake() {
    switch (listenerType) {
    case Type::GROUP_WIN:
        LevelManager::OnGroupGoalChanged.Add<&ExternalObjectListener::OnGroupGoalChanged>(this);
        break;
    case Type::LEVEL_WIN: LevelManager::OnLevelCleared.Add<&ExternalObjectListener::OnObjectGoal>(this); break;
    case Type::OBJECT_WIN:
    case Type::OBJECT_CHANGE:
        // Without a watched piece nothing is subscribed, so the two object types then never react.
        if (objectListeningTo) QuestObjectView::OnStateChanged.Add<&ExternalObjectListener::OnGoalReached>(this);
        break;
    }
    if (isShiftingObject) {
        if (!objectToShift) {
            ReportMissing("isShiftingObject", "objectToShift");
        } else if (useLocalPositions) {
            objectToShift->SetLocalPosition(startPos);
        } else {
            // Without useLocalPositions the authored point is relative to the level, so it is
            // converted before it is set as a world position.
            objectToShift->SetPosition(LevelToWorld(startPos));
        }
    }
    // Objects that the goal will switch on start switched off. A missing entry is only logged
    // here: ActivateObjects skips it and still handles the rest of the list.
    if (isActivatingObject) {
        if (HasEmpty(activateObj)) ReportMissing("isActivatingObject", "activateObj");
        ActivateObjects(activateObj, false);
    }
    if (isAwakeningObjects) {
        if (HasEmpty(awakeObj)) ReportMissing("isAwakeningObjects", "awakeObj");
        AwakeObjects(awakeObj, false);
    }
}

// Removes all three handlers whatever listenerType says, so the result does not depend on which
// branch Awake took.
void ExternalObjectListener::Unsubscribe() {
    QuestObjectView::OnStateChanged.Remove<&ExternalObjectListener::OnGoalReached>(this);
    LevelManager::OnGroupGoalChanged.Remove<&ExternalObjectListener::OnGroupGoalChanged>(this);
    LevelManager::OnLevelCleared.Remove<&ExternalObjectListener::OnObjectGoal>(this);
}

void ExternalObjectListener::OnDestroy() {
    Unsubscribe();
    // Both routines work on this object's members, so they are stopped before the base class
    // finishes the teardown.
    if (shiftingCoroutine.IsRunning()) StopRoutine(shiftingCoroutine);
    if (tintCoroutine.IsRunning()) StopRoutine(tintCoroutine);
    MonoListener::OnDestroy();
}

// The static events outlive this listener, so its address must not stay behind in them once the
// memory is released.
ExternalObjectListener::~ExternalObjectListener() {
    QuestObjectView::OnStateChanged.Forget(this);
    LevelManager::OnGroupGoalChanged.Forget(this);
    LevelManager::OnLevelCleared.Forget(this);
}

void ExternalObjectListener::OnGoalReached(const void* sender,
                                           const Framework::EventArgs<Vec3, std::pair<bool, bool>>& e) {
    // The event is shared by all pieces, so the sender's address picks out the watched one. The
    // handle test comes first: an emptied handle yields null, which a null sender would otherwise
    // match.
    if (!objectListeningTo || sender != static_cast<const void*>(objectListeningTo.Get())) return;
    if (listenerType == Type::OBJECT_WIN) {
        // A report of (true, false), a goal reached by a piece that is no win condition, is
        // ignored here but would trigger OBJECT_CHANGE.
        if (e.Value2().first && e.Value2().second) OnObjectGoal();
    } else if (listenerType == Type::OBJECT_CHANGE) {
        OnObjectGoal();
    }
}

void ExternalObjectListener::OnGroupGoalChanged(const void* /*sender*/, const Framework::EventArgs<int, bool>& e) {
    // Groups are also reported while incomplete, so the number alone is not enough: with
    // groupListeningTo 2, the report (2, false) does nothing and (2, true) reacts.
    if (e.Value() == groupListeningTo && e.Value2()) OnObjectGoal();
}

// The order decides for entries found in two lists: an object in both deactivateObj and
// activateObj ends up active, and a piece in both awakeObj and sleepObj ends up asleep.
void ExternalObjectListener::OnObjectGoal() {
    if (isDeactivatingObject && !deactivateObj.empty()) ActivateObjects(deactivateObj, false);
    if (isActivatingObject && !activateObj.empty()) ActivateObjects(activateObj, true);
    if (isAwakeningObjects && !awakeObj.empty()) AwakeObjects(awakeObj, true);
    if (isSleepingObjects && !sleepObj.empty()) AwakeObjects(sleepObj, false);
    if (isShiftingObject && objectToShift) {
        shiftingCoroutine = StartRoutine(DoShift(useLocalPositions));
        PuzzleMotion::Track(shiftingCoroutine);
    }
    if (isColorChange) {
        std::vector<Platform::Rgba> startColors;
        startColors.reserve(spritesToTint.size());
        // An empty sprite handle still gets a placeholder colour, so that index i means the same
        // sprite in startColors and spritesToTint.
        for (const auto& sprite : spritesToTint) startColors.push_back(sprite ? sprite->GetColor() : Platform::Rgba());
        tintCoroutine = StartRoutine(ColorTint(std::move(startColors)));
        PuzzleMotion::Track(tintCoroutine);
    }
}

void ExternalObjectListener::ActivateObjects(const std::vector<Platform::Handle<Platform::GameObject>>& objects,
                                             bool doActivate) {
    for (const auto& object : objects) {
        if (object) object->SetActive(doActivate);
    }
}

void ExternalObjectListener::AwakeObjects(const std::vector<Platform::Handle<QuestObjectView>>& pieces, bool doAwake) {
    for (const auto& piece : pieces) {
        if (piece) piece->AwakeObject(doAwake);
    }
}

// Moves by a parameter t that grows from 0 to 1, not by distance. With shiftingSpeed 0.5 and
// frames of 0.25 s, t rises by 0.125 a frame and the end is reached after eight steps. The glide
// starts from startPos, wherever the object is at that moment, unless it already stands at the
// end.
Platform::Routine ExternalObjectListener::DoShift(bool local) {
    float t = 0.0f;
    while (true) {
        // The object may be destroyed between two frames, so the handle is tested again on each
        // pass.
        if (!objectToShift) co_return;
        // Converted anew on each pass, so the glide follows the level if its placement changes
        // meanwhile.
        const Vec3 end = local ? endPos : LevelToWorld(endPos);
        const Vec3 start = local ? startPos : LevelToWorld(startPos);
        if (SamePosition(local ? objectToShift->LocalPosition() : objectToShift->Position(), end)) {
            shiftingCoroutine = {};
            co_await Platform::NextFrame{};
            co_return;
        }
        t += shiftingSpeed * GetEngine().GetTime().DeltaSeconds();
        // LerpUnclamped would overshoot for t above 1. Using the end point itself also lets the
        // SamePosition test above succeed on the next pass.
        const Vec3 next = t >= 1.0f ? end : Vec3::LerpUnclamped(start, end, t);
        if (local) {
            objectToShift->SetLocalPosition(next);
        } else {
            objectToShift->SetPosition(next);
        }
        co_await Platform::EndOfFrame{};
    }
}

// The start colours are taken by value so that they live in the routine across its waits. With
// colorLerpTime 0.5 and frames of 0.25 s, the blend is 0.5, then 1, and the third pass sets
// targetColor and ends.
Platform::Routine ExternalObjectListener::ColorTint(std::vector<Platform::Rgba> startColors) {
    float t = 0.0f;
    while (true) {
        // A colorLerpTime of zero or less ends here on the first pass, so the division below never
        // sees a zero.
        if (t >= colorLerpTime) {
            for (const auto& sprite : spritesToTint) {
                if (sprite) sprite->SetColor(targetColor);
            }
            tintCoroutine = {};
            co_return;
        }
        t += GetEngine().GetTime().DeltaSeconds();
        const float blend = Platform::MathF::Clamp01(t / colorLerpTime);
        for (std::size_t i = 0; i < spritesToTint.size() && i < startColors.size(); ++i) {
            if (spritesToTint[i]) spritesToTint[i]->SetColor(Platform::Rgba::Lerp(startColors[i], targetColor, blend));
        }
        co_await Platform::EndOfFrame{};
    }
}

} // namespace Tovanel::ILVO
