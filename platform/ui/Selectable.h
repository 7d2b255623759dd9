#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

class Graphic;

/// Base of the controls (button, slider, dropdown): interactable or not, a target graphic
/// tinted by state (normal, pressed, disabled), and selection: pressing an interactable
/// control makes it the event system's selected element. Without a target graphic set, the
/// graphic on the control's own object is tinted.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Describe(Fields<Selectable>& f);

    [[nodiscard]] bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable, enabled and active in the hierarchy.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsPressed() const { return pressed_; }
    [[nodiscard]] Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    void SetColors(Rgba normal, Rgba pressed, Rgba disabled);

    /// The control's own handling of a press: pressed state, tint, selection. Subclasses that
    /// extend it call it first.
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void ApplyTint();

    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    Rgba normalColor_ = Rgba::White();
    Rgba pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    Rgba disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed_ = false;
};

} // namespace Platform
