#pragma once

#include "platform/engine/Vec3.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace Platform {

/// A polyline drawn as a ribbon of quads, its width and colour blending from the first point
/// to the last. Points are world positions, or local to the object when UseWorldSpace() is
/// false. The renderer's own colour tints the gradient. Content fields: those of Renderer,
/// and "points", "useWorldSpace", "startWidth", "endWidth", "startColor", "endColor", "loop".
class LineRenderer : public Renderer {
public:
    [[nodiscard]] int PositionCount() const { return static_cast<int>(points_.size()); }
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int count) { points_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
    /// The point at index (the origin when out of range).
    [[nodiscard]] Vec3 GetPosition(int index) const;
    /// Sets one point (ignored when out of range).
    void SetPosition(int index, Vec3 point);
    void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }
    [[nodiscard]] const std::vector<Vec3>& Positions() const { return points_; }

    [[nodiscard]] bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    /// Sets both widths (world units).
    void SetWidth(float units) { startWidth_ = endWidth_ = units; }
    void SetWidths(float startUnits, float endUnits) {
        startWidth_ = startUnits;
        endWidth_ = endUnits;
    }
    [[nodiscard]] float StartWidth() const { return startWidth_; }
    [[nodiscard]] float EndWidth() const { return endWidth_; }
    void SetColors(Rgba start, Rgba end) {
        startColor_ = start;
        endColor_ = end;
    }
    [[nodiscard]] Rgba StartColor() const { return startColor_; }
    [[nodiscard]] Rgba EndColor() const { return endColor_; }
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    void SubmitDraws(DrawList& list) override;

    static void Describe(Fields<LineRenderer>& f);

private:
    std::vector<Vec3> points_;
    bool useWorldSpace_ = true;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Rgba startColor_ = Rgba::White();
    Rgba endColor_ = Rgba::White();
    bool loop_ = false;
};

} // namespace Platform
