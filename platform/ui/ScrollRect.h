#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class RectTransform;

/// A scroll view: its content (a child of the viewport, by default the scroll view's own
/// rect) is dragged vertically (and horizontally when enabled) and kept covering the
/// viewport: it cannot be pulled past its ends, and a content shorter than the viewport
/// stays at the top. The vertical normalised position is 1 at the top and 0 at the bottom.
/// After a drag the content glides on and slows down (inertia). Put a RectMask on the
/// viewport to clip the list.
class ScrollRect final : public Component, public IDragHandler {
public:
    /// Fraction of the glide speed left after one second.
    static constexpr float kDefaultDecelerationRate = 0.135f;

    static void Describe(Fields<ScrollRect>& f);

    [[nodiscard]] RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    [[nodiscard]] RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);
    void SetVertical(bool on) { vertical_ = on; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    void SetInertia(bool on) { inertia_ = on; }

    /// 1 with the content's top at the viewport's top, 0 with its bottom at the bottom.
    [[nodiscard]] float VerticalNormalizedPosition();
    /// Scrolls to a position (clamped to 0..1); stops a glide.
    void SetVerticalNormalizedPosition(float position);
    /// 0 with the content's left edge at the viewport's left, 1 with its right edge at the right.
    [[nodiscard]] float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float position);
    /// Glide speed in content units per second.
    [[nodiscard]] Vec2 Velocity() const { return velocity_; }

    /// Raised with the normalised position (x, y) whenever the content moves.
    [[nodiscard]] UiEvent<Vec2>& OnValueChanged() { return onValueChanged_; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    /// The content's rect in the viewport's space.
    [[nodiscard]] UiRect ContentInView();
    [[nodiscard]] float Normalized(int axis);
    void SetNormalized(int axis, float position);
    /// Moves the content by an offset in viewport units and keeps it covering the viewport.
    void MoveContent(Vec2 offset);
    void Clamp();
    void RaiseChanged();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool vertical_ = true;
    bool horizontal_ = false;
    bool inertia_ = true;
    float decelerationRate_ = kDefaultDecelerationRate;
    UiEvent<Vec2> onValueChanged_;

    bool dragging_ = false;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    Vec2 velocity_;
    Vec2 lastContentPosition_;
};

} // namespace Platform
