#pragma once

#include "game/puzzle/DragNDropGoalContainer.h"
#include "game/puzzle/QuestDrag.h"

#include "platform/engine/Quat.h"
#include "platform/engine/Vec2.h"

#include <utility>
#include <vector>

namespace Tovanel::ILVO {

class GoalObjectView;

/// The behaviour of a drag-and-drop piece, built by the piece when it is created. Released over
/// a goal spot it jumps to the place that belongs to that spot and becomes the spot's child;
/// released anywhere else it goes back to its start.
class QuestDragNDrop : public QuestDrag {
public:
    /// Keeps the start and goals; the transform itself is stored by the Setup that follows.
    QuestDragNDrop(Platform::Transform* newObject, Platform::Handle<Platform::Transform> startParent,
                   Platform::Vec3 startPos, std::vector<DragNDropGoalContainer> goals);

    /// Marks the piece as held and draws it on the "ActiveObject" sorting layer.
    void Activate() override;
    /// On release at world point currentPos: (reached, goal layer).
    [[nodiscard]] std::pair<bool, int> CheckForGoal(Platform::Vec2 currentPos, bool resetLayer);

    /// The spot the piece is registered on, or null.
    [[nodiscard]] GoalObjectView* CurrentGoalObject() const;

    Platform::Handle<Platform::Transform> startParentObject;
    std::vector<DragNDropGoalContainer> endPositions;
    /// Start position in level-parent coordinates.
    Platform::Vec3 startPosition;
    /// Local rotation of the piece when the behaviour was built.
    Platform::Quat startLocalRot;

private:
    /// The goal spot of an entry that hit is, or lies below (a piece sitting on it); else hit.
    [[nodiscard]] const Platform::Transform* SpotUnder(const Platform::Transform* hit) const;
    void SetToGoal(GoalObjectView& newParent, Platform::Vec3 endPosition);
    void SetBackToStart();
    void CheckPreviousGoal();

    Platform::Handle<GoalObjectView> currentGoalObject;
    /// The parent the piece had when it was built: where it returns without a start parent.
    Platform::Handle<Platform::Transform> builtUnder;
};

} // namespace Tovanel::ILVO
