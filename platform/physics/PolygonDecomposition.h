#pragma once

#include "platform/engine/Vec2.h"

#include <vector>

namespace Platform {

/// Splits a simple polygon (either winding) into convex counter-clockwise pieces of at most
/// maxVertices vertices: the polygon itself when it is convex and small enough, otherwise fans
/// or ear-clipped triangles. Points closer than weldDistance are merged and straight-line
/// vertices dropped first.
struct PolygonDecomposition {
    std::vector<std::vector<Vec2>> pieces;
    /// False when the points enclose no area or cross themselves (pieces then cover what
    /// could be clipped before the crossing, possibly nothing).
    bool complete = true;

    [[nodiscard]] static PolygonDecomposition Of(const std::vector<Vec2>& points, int maxVertices, float weldDistance);
};

/// Twice the signed area of a polygon (positive when counter-clockwise).
[[nodiscard]] float TwiceSignedArea(const std::vector<Vec2>& points);

} // namespace Platform
