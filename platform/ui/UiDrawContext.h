#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

#include <optional>

namespace Platform {

/// What a graphic draws with: the frame's draw list, its place in the drawing order, the clip
/// of the masks above it and the placement of its own space on the screen.
class UiDrawContext {
public:
    UiDrawContext(DrawList& list, int group, int order, std::optional<Rect> clip, Affine2 placement, float canvasScale)
        : list_(list), group_(group), order_(order), clip_(clip), placement_(placement), canvasScale_(canvasScale) {}

    /// A quad over a rect of the graphic's own space: textured with the whole image, or solid.
    void AddQuad(std::shared_ptr<const Image> texture, const UiRect& local, Rgba colour) {
        list_.AddQuad(DrawSpace::Screen, group_, order_, std::move(texture), placement_,
                      {local.min.x, local.min.y, local.Width(), local.Height()}, colour, false, false, clip_);
    }
    /// A text run; space, sort keys and clip are filled in here. The run's placement is in the
    /// graphic's own space (it is composed with the graphic's placement).
    Vec2 AddText(TextRun run) {
        run.space = DrawSpace::Screen;
        run.group = group_;
        run.order = order_;
        run.clip = clip_;
        run.placement = {placement_.Apply(run.placement.origin),
                         placement_.axisX * run.placement.axisX.x + placement_.axisY * run.placement.axisX.y,
                         placement_.axisX * run.placement.axisY.x + placement_.axisY * run.placement.axisY.y};
        return list_.AddText(run);
    }
    [[nodiscard]] float CanvasScale() const { return canvasScale_; }
    [[nodiscard]] const Affine2& Placement() const { return placement_; }
    [[nodiscard]] DrawList& List() { return list_; }

private:
    DrawList& list_;
    int group_;
    int order_;
    std::optional<Rect> clip_;
    Affine2 placement_;
    float canvasScale_;
};

} // namespace Platform
