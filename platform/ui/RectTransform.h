#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class Canvas;

/// The rectangle of a user-interface object, placed against its parent's rectangle: anchors
/// (fractions of the parent rect), a pivot (fraction of its own rect), a size delta (size beyond
/// the anchored area) and an anchored position (pivot offset from the anchor reference point),
/// all in canvas units. It sits beside the object's Transform, which stays the hierarchy and
/// keeps the rotation and scale: the layout pass writes the pivot into the Transform's local
/// position, so Transform::Position() of a control is its pivot in screen pixels.
class RectTransform final : public Component {
public:
    static void Describe(Fields<RectTransform>& f);

    [[nodiscard]] Vec2 AnchorMin() const { return anchorMin_; }
    [[nodiscard]] Vec2 AnchorMax() const { return anchorMax_; }
    [[nodiscard]] Vec2 Pivot() const { return pivot_; }
    [[nodiscard]] Vec2 SizeDelta() const { return sizeDelta_; }
    [[nodiscard]] Vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    /// Sets the size along one axis (0 x, 1 y) whatever the anchors, by changing the size delta.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Anchors, pivot, size and position at once (a child placed by code).
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);

    /// The rectangle in its own space (the pivot at the origin), in canvas units, as of the
    /// latest layout; reading it brings the layout up to date first.
    [[nodiscard]] UiRect Rect();
    /// The four corners in screen pixels (lower-left, upper-left, upper-right, lower-right),
    /// through the Transform's rotation and scale.
    void WorldCorners(Vec2 out[4]);
    /// The screen point in this rectangle's own space along the view ray; false when the
    /// rectangle is seen edge-on (turned 90 degrees about x or y).
    [[nodiscard]] bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    /// True when the screen point falls inside the rectangle.
    [[nodiscard]] bool ContainsScreenPoint(Vec2 screen);
    /// The canvas this rect belongs to (the nearest one above, or on, its object), or nullptr.
    [[nodiscard]] Canvas* GetCanvas() const;

    // Used by the layout pass.
    /// Places the rect inside the parent rect (in the parent's own space) and writes the
    /// pivot into the Transform; returns the rect in its own space.
    UiRect ApplyLayout(const UiRect& parentRect);
    void SetLayoutRect(const UiRect& rect) { rect_ = rect; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkLayoutDirty();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 anchoredPosition_;
    UiRect rect_{{-50.0f, -50.0f}, {50.0f, 50.0f}};
};

} // namespace Platform
