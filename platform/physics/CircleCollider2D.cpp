/*
 * Turns a radius and offset into one circle, with the scale already applied.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/content/Registration.h"

#include <algorithm>
#include <cmath>

namespace Platform {
void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

void CircleCollider2D::BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const {
    const float r = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Written as a negated test so that NaN is dropped along with zero and negative radii.
    if (!(r > 0.0f) || !std::isfinite(r)) return;
    out.push_back(ColliderShape::Circle({offset_.x * scale.x, offset_.y * scale.y}, r));
}

} // namespace Platform
