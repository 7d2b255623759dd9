/*
 * Decides where a released piece lands. CheckForGoal casts a ray at the release point and looks up
 * the hit transform in endPositions; a matching spot with room takes the piece through SetToGoal.
 * A call that ends without a reached win position sends the piece home through SetBackToStart.
 * Both ways run CheckPreviousGoal, so the old spot forgets the piece before another registers it.
 */
#include "game/puzzle/QuestDragNDrop.h"

#include "game/input/InputManager.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/ClassExtensions.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {

using Platform::Vec2;
using Platform::Vec3;

// newObject may be null: the rotation then falls back to identity and builtUnder stays empty.
QuestDragNDrop::QuestDragNDrop(Platform::Transform* newObject, Platform::Handle<Platform::Transform> startParent,
                               Vec3 startPos, std::vector<DragNDropGoalContainer> goals)
    : startParentObject(std::move(startParent)), endPositions(std::move(goals)), startPosition(startPos),
      startLocalRot(newObject ? newObject->LocalRotation() : Platform::Quat::Identity()) {
    if (Platform::Transform* parent = newObject ? newObject->Parent() : nullptr) {
        builtUnder = Platform::Handle<Platform::Transform>::FromOwner(&parent->GetGameObject(), parent);
    }
}

GoalObjectView* QuestDragNDrop::CurrentGoalObject() const { return currentGoalObject.Get(); }

void QuestDragNDrop::Activate() {
    QuestMovement::Activate();
    if (spriteRenderer) (void)spriteRenderer->SetSortingLayerName(kActiveObjectSortingLayer);
}

std::pair<bool, int> QuestDragNDrop::CheckForGoal(Vec2 currentPos, bool resetLayer) {
    std::pair<bool, int> result{false, 0};
    InputManager* input = CurrentInputManager();
    // Without an input service the static play-column test decides instead.
    const bool inside =
        input ? input->IsInBoundaries(currentPos, false) : InputManager::IsInPlayColumn(currentPos, false);
    if (inside) {
        // The zero direction makes this a test of the release point alone. The mask leaves out the
        // held layer, so a piece on that layer cannot be its own drop target.
        Platform::RaycastHit2D hit = Framework::ClassExtensions::Raycast2DWithOrder(
            currentPos, Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, kAllButHeldMask);
        if (hit) {
            Platform::Transform* hitTransform = hit.GetTransform();
            Platform::Log::Info("Trying to drop on: " + TransformText(hitTransform));
            for (const DragNDropGoalContainer& entry : endPositions) {
                // Entries whose spot no longer exists are skipped. There is no break after a
                // match, so each entry that names the hit spot is handled.
                if (!entry.goalObject || entry.goalObject.Get() != hitTransform) continue;
                auto* goal = entry.goalObject->GetGameObject().GetComponent<GoalObjectView>();
                if (!goal) {
                    Platform::Log::Error("Couldn't find GoalObjectView on: " + TransformText(entry.goalObject.Get()));
                } else if (goal->CanRegisterChild()) {
                    SetToGoal(*goal, entry.goalPosition);
                    if (entry.isWinPosition) result = {true, entry.goalLayer};
                } else {
                    Platform::Log::Error("Couldn't register child on goal object: " + goal->Name());
                }
            }
        }
    } else {
        Platform::Log::Info("Trying to drop out of boundaries");
    }
    // A return to the start restores the sorting layer whatever resetLayer says; after a reached
    // goal the caller decides.
    if (!result.first) {
        SetBackToStart();
        RestoreSortingLayer();
    } else if (resetLayer) {
        RestoreSortingLayer();
    }
    RestoreLayer();
    return result;
}

void QuestDragNDrop::SetToGoal(GoalObjectView& newParent, Vec3 endPosition) {
    if (!myObject) return;
    myObject->SetPosition(LevelToWorld(endPosition));
    // Must run before currentGoalObject is overwritten: in the other order it would remove the
    // piece from newParent, where it has just been registered.
    CheckPreviousGoal();
    newParent.RegisterGoalChild(myObject);
    currentGoalObject = &newParent;
    myObject->SetParent(&newParent.GetTransform(), true);
}

void QuestDragNDrop::SetBackToStart() {
    if (!myObject) return;
    CheckPreviousGoal();
    myObject->SetPosition(LevelToWorld(startPosition));
    // Without a start parent the piece goes back under the parent it was built under: it must
    // leave the spot (or vanish with it), but not the level for the scene root.
    if (startParentObject) {
        myObject->SetParent(startParentObject.Get(), true);
    } else if (Platform::Transform* home = builtUnder.Get(); home && home != myObject->Parent()) {
        myObject->SetParent(home, true);
    }
    // A local rotation counts relative to the parent, so it is set only once the final parent is
    // in place.
    myObject->SetLocalRotation(startLocalRot);
}

void QuestDragNDrop::CheckPreviousGoal() {
    // Does nothing for a piece that is on no spot. Clearing the handle afterwards keeps a second
    // call from removing the piece twice.
    if (GoalObjectView* goal = currentGoalObject.Get()) goal->RemoveGoalChild(myObject);
    currentGoalObject = nullptr;
}

} // namespace Tovanel::ILVO
