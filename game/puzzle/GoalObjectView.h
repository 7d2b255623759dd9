#pragma once

#include "game/puzzle/IHint.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

#include <vector>

namespace Tovanel::ILVO {

/// A goal spot for drag-and-drop pieces: keeps the pieces registered on it and decides whether
/// it can take another. Its object moves to object layer 8 when created and needs a collider so
/// that drops can hit it. Content type "GoalObjectView".
class GoalObjectView final : public Platform::Component, public IHint {
public:
    /// True when more pieces may come: multiple children allowed, or none there yet.
    [[nodiscard]] bool CanRegisterChild() const;
    /// Appends a piece.
    void RegisterGoalChild(Platform::Transform* newChild);
    /// Removes the first occurrence of a piece, if any.
    void RemoveGoalChild(Platform::Transform* oldChild);
    /// The pieces registered here, in registration order (destroyed ones read as null).
    [[nodiscard]] const std::vector<Platform::Handle<Platform::Transform>>& GoalChildren() const {
        return goalChildren;
    }

    /// A hint points here only while the spot can take a piece.
    [[nodiscard]] bool IsHinting() override { return CanRegisterChild(); }
    [[nodiscard]] Platform::Transform* HintTransform() override { return &GetTransform(); }

    void Awake() override;

    /// Whether more than one piece may sit here (level data).
    bool allowMultipleGoalChildren = false;

    static void Describe(Platform::Fields<GoalObjectView>& f) {
        f.Field("allowMultipleGoalChildren", &GoalObjectView::allowMultipleGoalChildren);
    }

private:
    std::vector<Platform::Handle<Platform::Transform>> goalChildren;
};

} // namespace Tovanel::ILVO
