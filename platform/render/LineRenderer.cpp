/*
 * Expands a polyline into one world-space quad per segment. SubmitDraws converts the points to
 * world positions, drops z, closes the loop if asked, and then offsets both ends of each segment
 * along its normal. Width and colour are blended by point index, not by distance, so a short
 * segment takes as large a share of the gradient as a long one.
 */
#include "platform/render/LineRenderer.h"

#include "platform/content/Registration.h"

namespace Platform {

void LineRenderer::Describe(Fields<LineRenderer>& f) {
    f.Base<Renderer>()
        .Field("points", &LineRenderer::points_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("startWidth", &LineRenderer::startWidth_)
        .Field("endWidth", &LineRenderer::endWidth_)
        .Field("startColor", &LineRenderer::startColor_)
        .Field("endColor", &LineRenderer::endColor_)
        .Field("loop", &LineRenderer::loop_);
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3::Zero();
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 point) {
    if (index < 0 || index >= PositionCount()) return;
    points_[static_cast<std::size_t>(index)] = point;
}

void LineRenderer::SubmitDraws(DrawList& list) {
    std::vector<Vec2> pts;
    pts.reserve(points_.size() + 1);
    const Transform& t = GetTransform();
    for (const Vec3& p : points_) {
        Vec3 w = useWorldSpace_ ? p : t.TransformPoint(p);
        pts.push_back({w.x, w.y});
    }
    // Two points are not closed, as that would only retrace the same segment. Closing before last
    // is computed makes the closing segment part of the gradient.
    if (loop_ && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    const Rgba tint = EffectiveColor();
    const float last = static_cast<float>(pts.size() - 1);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i];
        Vec2 b = pts[i + 1];
        Vec2 dir = (b - a).Normalized();
        // Coincident points give no direction to build a normal from.
        if (dir == Vec2::Zero()) continue;
        Vec2 normal{-dir.y, dir.x};
        float t0 = static_cast<float>(i) / last;
        float t1 = static_cast<float>(i + 1) / last;
        // Half the width goes to each side: from 0.2 to 0.4, the middle of the line is 0.3 wide
        // and is offset by 0.15.
        float w0 = (startWidth_ + (endWidth_ - startWidth_) * t0) * 0.5f;
        float w1 = (startWidth_ + (endWidth_ - startWidth_) * t1) * 0.5f;
        Rgba c0 = Rgba::Lerp(startColor_, endColor_, t0) * tint;
        Rgba c1 = Rgba::Lerp(startColor_, endColor_, t1) * tint;
        DrawItem item;
        item.space = DrawSpace::World;
        item.group = SortingLayerRank();
        item.order = SortingOrder();
        // Corners run around the quad, and the colours follow the same order: c0 at both corners
        // of a, c1 at both of b.
        item.corners = {a - normal * w0, b - normal * w1, b + normal * w1, a + normal * w0};
        item.colors = {c0, c1, c1, c0};
        list.Add(std::move(item));
    }
}

} // namespace Platform
