/*
 * Keeps the list of pieces sitting on a goal spot; RegisterGoalChild checks neither for room nor
 * for duplicates, so a caller has to ask CanRegisterChild first.
 */
#include "game/puzzle/GoalObjectView.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Tovanel::ILVO {

void GoalObjectView::Awake() { GetGameObject().SetLayer(kGoalObjectLayer); }

bool GoalObjectView::CanRegisterChild() const { return allowMultipleGoalChildren || goalChildren.empty(); }

void GoalObjectView::RegisterGoalChild(Platform::Transform* newChild) {
    if (!newChild) return;
    goalChildren.push_back(Platform::Handle<Platform::Transform>::FromOwner(&newChild->GetGameObject(), newChild));
}

// Erases one entry per call, so a piece registered twice needs two removals; an unknown piece
// changes nothing.
void GoalObjectView::RemoveGoalChild(Platform::Transform* oldChild) {
    auto it = std::find_if(goalChildren.begin(), goalChildren.end(),
                           [oldChild](const auto& child) { return child.Get() == oldChild; });
    if (it != goalChildren.end()) goalChildren.erase(it);
}

} // namespace Tovanel::ILVO
