#pragma once

#include "platform/engine/Vec2.h"

#include <box2d/box2d.h>

namespace Platform::PhysicsUnits {

// The one place where world units meet the physics library's units. A piece of the game is
// about one world unit across, which sits well inside the library's preferred size range.
inline constexpr float kMetersPerWorldUnit = 1.0f;

[[nodiscard]] inline b2Vec2 ToBox2D(Vec2 world) {
    return {world.x * kMetersPerWorldUnit, world.y * kMetersPerWorldUnit};
}
[[nodiscard]] inline float ToBox2D(float worldLength) { return worldLength * kMetersPerWorldUnit; }
[[nodiscard]] inline Vec2 FromBox2D(b2Vec2 meters) {
    return {meters.x / kMetersPerWorldUnit, meters.y / kMetersPerWorldUnit};
}
[[nodiscard]] inline float FromBox2D(float meters) { return meters / kMetersPerWorldUnit; }

/// Largest convex polygon the library accepts.
inline constexpr int kMaxPolygonVertices = b2_maxPolygonVertices;
/// Shorter polygon edges than this (in world units) are welded by the library; pieces that
/// would collapse are dropped before they reach it.
inline constexpr float kMinFeatureWorld = b2_linearSlop / kMetersPerWorldUnit;

} // namespace Platform::PhysicsUnits
