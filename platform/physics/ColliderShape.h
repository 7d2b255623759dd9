#pragma once

#include "platform/engine/Vec2.h"

#include <vector>

namespace Platform {

/// One convex piece of a collider in its body's frame (world units, already scaled): a circle
/// or a convex polygon with counter-clockwise vertices. Colliders describe themselves with
/// these so that only the physics world deals with the physics library.
struct ColliderShape {
    enum class Kind { Circle, Polygon };

    Kind kind = Kind::Polygon;
    Vec2 center; // circles
    float radius = 0.0f; // circles
    std::vector<Vec2> vertices; // polygons: convex, counter-clockwise

    [[nodiscard]] static ColliderShape Circle(Vec2 center, float radius) {
        ColliderShape s;
        s.kind = Kind::Circle;
        s.center = center;
        s.radius = radius;
        return s;
    }
    [[nodiscard]] static ColliderShape Polygon(std::vector<Vec2> vertices) {
        ColliderShape s;
        s.kind = Kind::Polygon;
        s.vertices = std::move(vertices);
        return s;
    }
};

} // namespace Platform
