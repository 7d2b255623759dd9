/*
 * Watches whether a piece lies on one of the objects it waits for. The constructor registers for
 * updates, and OnUpdate tests the piece's position against the goal layer. The first match sets
 * reachedGoal, raises OnGoalReached and unregisters, so a meeting is reported once; Reset and the
 * destructor end the watch early.
 */
#include "game/puzzle/QuestMeeting.h"

#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/ClassExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tovanel::ILVO {

using Framework::GameState;

QuestMeeting::QuestMeeting(Platform::Transform* parentObj,
                           std::vector<Platform::Handle<Platform::Transform>> waitForObjects)
    : parentObject(parentObj), objectsToMeet(std::move(waitForObjects)) {
    RegisterUpdate();
}

QuestMeeting::~QuestMeeting() { Reset(); }

void QuestMeeting::Reset() { UnregisterUpdate(); }

void QuestMeeting::OnUpdate() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // Outside the main phase the test is only put off: the registration stays.
    if (!manager || !manager->GameStateManager() ||
        manager->GameStateManager()->CurrentGameState() != GameState::MAIN_PHASE) {
        return;
    }
    if (!parentObject || !parentObject->GetGameObject().IsActiveInHierarchy()) return;
    Platform::RaycastHit2D hit = Framework::ClassExtensions::Raycast2DWithOrder(
        parentObject->Position().XY(), Platform::Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, kGoalObjectMask);
    if (!hit) return;
    const Platform::Transform* hitTransform = hit.GetTransform();
    for (const auto& partner : objectsToMeet) {
        // Partners that no longer exist are skipped, and a hit on any other object leaves the
        // watch running.
        if (!partner || partner.Get() != hitTransform) continue;
        // Set before the event is raised, so handlers that read the flag already see the meeting.
        reachedGoal = true;
        if (OnGoalReached.HasHandlers()) OnGoalReached.Raise(this, Framework::EventArgs<bool>(true));
        UnregisterUpdate();
        return;
    }
}

} // namespace Tovanel::ILVO
