#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "platform/physics/ColliderShape.h"

#include <vector>

namespace Platform {

class PhysicsWorld;

/// Base of the 2D colliders. A collider belongs to its object's layer and follows its
/// transform (world position, rotation about z, lossy scale x/y); it takes part in queries
/// while it is enabled on an active object.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    [[nodiscard]] Vec2 Offset() const { return offset_; }
    /// Moves the shape's centre in the object's local (unscaled) space.
    void SetOffset(Vec2 offset);

    /// True when the world point lies inside (or on) the collider; false while it is not
    /// part of the physics world.
    [[nodiscard]] bool OverlapPoint(Vec2 worldPoint);

    /// The convex pieces of this collider in its body frame for the given lossy scale.
    /// Degenerate shapes give no piece (and are never hit).
    virtual void BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The shape's parameters changed: the physics world rebuilds it before the next query.
    void MarkShapeChanged();

    Vec2 offset_;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr; // set while registered
    int slot_ = -1;
};

} // namespace Platform
