#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"

namespace Platform {

class Collider2D;
class GameObject;
class Transform;

/// What a 2D ray or point query hit. An empty record (nothing hit) has an empty collider.
struct RaycastHit2D {
    /// World point of the hit (the origin itself for a collider that contains it).
    Vec2 point;
    /// Surface normal at the hit; (0, 0) for a point query, minus the ray direction for a ray
    /// that starts inside the collider.
    Vec2 normal;
    /// World distance from the origin along the ray.
    float distance = 0.0f;
    /// distance divided by the query's distance (0 for point queries and unlimited rays).
    float fraction = 0.0f;
    Handle<Collider2D> collider;

    [[nodiscard]] explicit operator bool() const { return !collider.IsEmpty(); }
    /// The hit collider's object and transform, or nullptr for an empty record.
    [[nodiscard]] GameObject* GetGameObject() const;
    [[nodiscard]] Transform* GetTransform() const;
};

} // namespace Platform
