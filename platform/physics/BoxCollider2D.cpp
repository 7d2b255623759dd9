/*
 * Turns a box's size and offset into one four-cornered polygon, with the scale already applied.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/content/Registration.h"

#include <cmath>

namespace Platform {
void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    MarkShapeChanged();
}

void BoxCollider2D::BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const {
    // The absolute value keeps the corners counter-clockwise under a mirroring scale: width 2 at
    // scale -3 gives hx 3.
    const float hx = std::fabs(size_.x * scale.x) * 0.5f;
    const float hy = std::fabs(size_.y * scale.y) * 0.5f;
    if (!(hx > 0.0f) || !(hy > 0.0f)) return;
    const Vec2 c{offset_.x * scale.x, offset_.y * scale.y};
    out.push_back(ColliderShape::Polygon({c + Vec2{-hx, -hy}, c + Vec2{hx, -hy}, c + Vec2{hx, hy}, c + Vec2{-hx, hy}}));
}

} // namespace Platform
