#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec3.h"

namespace Tovanel::ILVO {

/// One drop goal of a drag-and-drop piece (level data).
struct DragNDropGoalContainer {
    /// Goal layer reported when the piece is dropped here.
    int goalLayer = 0;
    /// The goal spot: an object with a collider and a GoalObjectView.
    Platform::Handle<Platform::Transform> goalObject;
    /// Where the piece is placed, in level-parent coordinates.
    Platform::Vec3 goalPosition;
    /// Only a drop on a win position reaches a goal and keeps the piece there.
    bool isWinPosition = false;

    DragNDropGoalContainer() = default;
    DragNDropGoalContainer(Platform::Handle<Platform::Transform> goalObj, Platform::Vec3 goalPos, bool isWinPos,
                           int layer)
        : goalLayer(layer), goalObject(std::move(goalObj)), goalPosition(goalPos), isWinPosition(isWinPos) {}

    /// Replaces goalPosition.
    void SetGoalPosition(Platform::Vec3 goalPos) { goalPosition = goalPos; }

    static void Describe(Platform::Fields<DragNDropGoalContainer>& f) {
        f.Field("goalLayer", &DragNDropGoalContainer::goalLayer)
            .Field("goalObject", &DragNDropGoalContainer::goalObject)
            .Field("goalPosition", &DragNDropGoalContainer::goalPosition)
            .Field("isWinPosition", &DragNDropGoalContainer::isWinPosition);
    }
};

} // namespace Tovanel::ILVO
