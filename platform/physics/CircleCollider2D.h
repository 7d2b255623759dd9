#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A circle in the object's local space; under a non-uniform scale its radius follows the
/// larger of the two axis scales.
class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius, Vec2 offset = Vec2::Zero()) : radius_(radius) { offset_ = offset; }

    [[nodiscard]] float Radius() const { return radius_; }
    void SetRadius(float radius);

    void BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const override;

    static void Describe(Fields<CircleCollider2D>& f) {
        f.Field("radius", &CircleCollider2D::radius_);
        f.Field("offset", &CircleCollider2D::offset_);
    }

private:
    float radius_ = 0.5f;
};

} // namespace Platform
