/*
 * Sizes a rect to a width:height ratio while the layout runs. The setters store a value and mark
 * the layout dirty, so the change shows once the layout pass calls Fit. Fit works out the rect's
 * present size, lets the static FittedSize choose the new one, and writes it back as a size delta.
 */
#include "platform/ui/AspectRatioFitter.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void AspectRatioFitter::Describe(Fields<AspectRatioFitter>& f) {
    f.Field("aspectMode", &AspectRatioFitter::mode_).Field("aspectRatio", &AspectRatioFitter::aspectRatio_);
}

void AspectRatioFitter::SetMode(AspectMode mode) {
    mode_ = mode;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    aspectRatio_ = ratio;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

Vec2 AspectRatioFitter::FittedSize(AspectMode mode, float ratio, Vec2 current, Vec2 parentSize) {
    if (ratio <= 0.0f) return current;
    switch (mode) {
    case AspectMode::None: return current;
    // A width of 300 at ratio 1.5 gives a height of 200.
    case AspectMode::WidthControlsHeight: return {current.x, current.x / ratio};
    case AspectMode::HeightControlsWidth: return {current.y * ratio, current.y};
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        // A parent without height has no ratio to compare and would divide by zero.
        if (parentSize.y <= 0.0f) return current;
        bool parentWider = parentSize.x / parentSize.y > ratio;
        // Fit follows the tighter side of the parent, envelope the looser one.
        bool followHeight = (mode == AspectMode::FitInParent) == parentWider;
        // In a 400x200 parent at ratio 1 the parent is wider: fit follows the height and gives
        // 200x200, envelope follows the width and gives 400x400.
        return followHeight ? Vec2{parentSize.y * ratio, parentSize.y} : Vec2{parentSize.x, parentSize.x / ratio};
    }
    }
    return current;
}

void AspectRatioFitter::Fit(RectTransform& rect, const UiRect& parentRect) {
    if (mode_ == AspectMode::None || aspectRatio_ <= 0.0f) return;
    Vec2 parentSize = parentRect.Size();
    Vec2 span = rect.AnchorMax() - rect.AnchorMin();
    // The size delta is added to the part of the parent that the anchors span. Anchors half a 400
    // wide parent apart give 200, and a delta of 100 makes the current width 300.
    Vec2 anchored{span.x * parentSize.x, span.y * parentSize.y};
    Vec2 current = anchored + rect.SizeDelta();
    Vec2 size = FittedSize(mode_, aspectRatio_, current, parentSize);
    if (mode_ == AspectMode::FitInParent || mode_ == AspectMode::EnvelopeParent) {
        // Anchors stretched over the whole parent make the anchored size equal parentSize, so the
        // delta is the difference: 200x200 in 400x200 gives (-200, 0).
        rect.Set({0, 0}, {1, 1}, rect.Pivot(), size - parentSize, {0, 0});
        return;
    }
    rect.SetSizeDelta(size - anchored);
}

} // namespace Platform
