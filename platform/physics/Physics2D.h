#pragma once

#include "platform/physics/PhysicsWorld.h"

#include <vector>

namespace Platform {

/// Queries on the current engine's physics world, for game code that has no engine at hand.
struct Physics2D {
    static constexpr float kUnlimited = PhysicsWorld::kUnlimited;
    static constexpr int kAllLayers = PhysicsWorld::kAllLayers;

    /// See PhysicsWorld::RaycastAll: every hit, nearest first; direction (0, 0) is a point query.
    [[nodiscard]] static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                                              int layerMask = kAllLayers);
    /// The nearest hit, or an empty record.
    [[nodiscard]] static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                              int layerMask = kAllLayers);
    /// The mask of one object layer (0-31).
    [[nodiscard]] static constexpr int LayerBit(int layer) {
        return static_cast<int>(1u << static_cast<unsigned>(layer));
    }
};

} // namespace Platform
