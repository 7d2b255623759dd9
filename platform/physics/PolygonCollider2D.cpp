/*
 * Turns an authored outline into convex collider shapes. The points are offset and scaled, split
 * by PolygonDecomposition, and each piece is appended to the caller's list. Replacing the outline
 * marks the shape as changed and re-arms the one-time warning about a bad outline.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/content/Registration.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PolygonDecomposition.h"
#include "platform/services/Log.h"

namespace Platform {
void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    outlineChecked_ = false;
    MarkShapeChanged();
}

void PolygonCollider2D::BuildShapes(Vec2 scale, std::vector<ColliderShape>& out) const {
    std::vector<Vec2> scaled;
    scaled.reserve(points_.size());
    // The offset is added before scaling, so it grows with the object: point x 1 with offset 1 and
    // scale 2 lands at 4.
    for (Vec2 p : points_) scaled.push_back({(p.x + offset_.x) * scale.x, (p.y + offset_.y) * scale.y});
    PolygonDecomposition d =
        PolygonDecomposition::Of(scaled, PhysicsUnits::kMaxPolygonVertices, PhysicsUnits::kMinFeatureWorld);
    // The authored outline is judged once, unscaled: a scale passing through 0 is no fault.
    if (!outlineChecked_) {
        outlineChecked_ = true;
        if (!PolygonDecomposition::Of(points_, PhysicsUnits::kMaxPolygonVertices, PhysicsUnits::kMinFeatureWorld)
                 .complete) {
            Log::Warning("PolygonCollider2D on '" + Name() + "': the " + std::to_string(points_.size()) +
                         " points enclose no area or cross themselves; only the part that could be split is hit");
        }
    }
    // Pieces are added behind whatever out already holds; it is not cleared here.
    for (auto& piece : d.pieces) out.push_back(ColliderShape::Polygon(std::move(piece)));
}

} // namespace Platform
