#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// An axis-aligned box in the object's local space (it turns and scales with the object).
class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size, Vec2 offset = Vec2::Zero()) : size_(size) { offset_ = offset; }

    [[nodiscard]] Vec2 Size() const { return size_; }
    /// Full width and height in local units.
    void SetSize(Vec2 size);

    void BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const override;

    static void Describe(Fields<BoxCollider2D>& f) {
        f.Field("size", &BoxCollider2D::size_);
        f.Field("offset", &BoxCollider2D::offset_);
    }

private:
    Vec2 size_ = Vec2::One();
};

} // namespace Platform
