#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class RectTransform;

/// Keeps its rect at a width:height ratio during layout. WidthControlsHeight keeps the width
/// and sets the height (width / ratio); HeightControlsWidth the reverse. FitInParent makes it
/// the largest rect of that ratio inside the parent, EnvelopeParent the smallest that covers
/// the parent (both centred on the parent). A ratio of 0 or less leaves the rect alone.
class AspectRatioFitter final : public Component {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    static void Describe(Fields<AspectRatioFitter>& f);

    [[nodiscard]] AspectMode Mode() const { return mode_; }
    void SetMode(AspectMode mode);
    /// Width divided by height.
    [[nodiscard]] float AspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(float ratio);

    /// The size the rect gets inside a parent rect of the given size (current: the size it has
    /// under its own anchors and size delta).
    [[nodiscard]] static Vec2 FittedSize(AspectMode mode, float ratio, Vec2 current, Vec2 parentSize);
    /// Used by the layout pass: drives the rect's size for the parent rect (in parent space).
    void Fit(RectTransform& rect, const UiRect& parentRect);

private:
    AspectMode mode_ = AspectMode::None;
    float aspectRatio_ = 1.0f;
};

} // namespace Platform
