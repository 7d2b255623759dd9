#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Rgba.h"
#include "platform/render/ColorTarget.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class RectTransform;
class UiDrawContext;

/// Base of everything a canvas draws (images, texts). A graphic on an object with a
/// RectTransform below an active canvas is drawn in hierarchy order and, when it is a raycast
/// target, is what pointer hits are tested against; a graphic that is not a raycast target lets
/// pointers through to what lies below.
class Graphic : public Component, public ColorTarget {
public:
    static void Describe(Fields<Graphic>& f);

    [[nodiscard]] Rgba GetColor() const override { return color_; }
    void SetColor(Rgba c) override { color_ = c; }
    /// The tint a control lays over its target graphic (pressed, disabled); multiplied into the
    /// colour when drawn.
    [[nodiscard]] Rgba Tint() const { return tint_; }
    void SetTint(Rgba t) { tint_ = t; }
    [[nodiscard]] bool IsRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    /// The colour drawn: colour times tint.
    [[nodiscard]] Rgba DrawColor() const { return color_ * tint_; }

    [[nodiscard]] RectTransform* GetRectTransform() const;
    /// True when a point of its own space (already known to be inside rect) hits this graphic;
    /// subclasses may narrow the rect down.
    [[nodiscard]] virtual bool IsHitAt(Vec2 local, const UiRect& rect) const {
        (void)local;
        (void)rect;
        return true;
    }
    /// Emits the drawing of this graphic; rect is its own rectangle in its own space.
    virtual void Draw(UiDrawContext& ctx, const UiRect& rect) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Rgba color_ = Rgba::White();
    Rgba tint_ = Rgba::White();
    bool raycastTarget_ = true;
};

} // namespace Platform
