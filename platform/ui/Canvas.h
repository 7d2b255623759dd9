#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Platform {

/// The root of a screen-space user interface. Everything below it with a RectTransform is laid
/// out in canvas units (screen pixels divided by the scale factor of a CanvasScaler on the same
/// object, 1 without one) and drawn above the world. Canvases draw in ascending sort order
/// (equal orders in the order they were enabled); later siblings draw over earlier ones. A
/// canvas below another canvas is part of that canvas: its own sort order is not used.
class Canvas final : public Component {
public:
    static void Describe(Fields<Canvas>& f);

    [[nodiscard]] int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);
    /// Screen pixels per canvas unit, as of the latest layout.
    [[nodiscard]] float ScaleFactor() const { return scaleFactor_; }
    /// The canvas size in canvas units (screen size / scale factor), as of the latest layout.
    [[nodiscard]] Vec2 Size() const { return size_; }
    /// True when the canvas sits below another canvas and is drawn as part of it.
    [[nodiscard]] bool IsNested() const;

    void OnEnable() override;
    void OnDisable() override;

    // Used by the layout pass.
    void SetLayout(float scaleFactor, Vec2 size) {
        scaleFactor_ = scaleFactor;
        size_ = size;
    }

private:
    int sortOrder_ = 0;
    float scaleFactor_ = 1.0f;
    Vec2 size_;
};

} // namespace Platform
