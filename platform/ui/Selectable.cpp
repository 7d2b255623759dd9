/*
 * Keeps a control's press and interactable flags and shows them as the tint of one graphic.
 * Changes to the flags, colours or target finish with ApplyTint, which works from the current
 * fields alone and can be repeated at no risk of drift.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Selectable::Describe(Fields<Selectable>& f) {
    f.Field("interactable", &Selectable::interactable_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("normalColor", &Selectable::normalColor_)
        .Field("pressedColor", &Selectable::pressedColor_)
        .Field("disabledColor", &Selectable::disabledColor_);
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // A control switched off in mid-press would otherwise show the pressed colour when switched on
    // again.
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic, which may be the fallback on this object, would otherwise keep the last
    // state's tint.
    if (Graphic* old = TargetGraphic()) old->SetTint(Rgba::White());
    targetGraphic_ = g;
    ApplyTint();
}

void Selectable::SetColors(Rgba normal, Rgba pressed, Rgba disabled) {
    normalColor_ = normal;
    pressedColor_ = pressed;
    disabledColor_ = disabled;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Disabled wins over pressed. Only the flag counts here, so a disabled component whose flag is
    // on gets the normal colour.
    g->SetTint(!interactable_ ? disabledColor_ : (pressed_ ? pressedColor_ : normalColor_));
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable() || data.button != PointerButton::Left) return;
    pressed_ = true;
    ApplyTint();
    if (EventSystem* es = EventSystem::Current(GetEngine())) es->SetSelected(&GetGameObject());
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

} // namespace Platform
