#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A simple polygon (convex or not, either winding) in the object's local space.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vec2> points, Vec2 offset = Vec2::Zero()) : points_(std::move(points)) {
        offset_ = offset;
    }

    [[nodiscard]] const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

    /// Warns (once per outline) when the outline encloses no area or crosses itself.
    void BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const override;

    static void Describe(Fields<PolygonCollider2D>& f) {
        f.Field("points", &PolygonCollider2D::points_);
        f.Field("offset", &PolygonCollider2D::offset_);
    }

private:
    std::vector<Vec2> points_;
    mutable bool outlineChecked_ = false;
};

} // namespace Platform
