#include "platform/ui/Button.h"

#include "platform/content/Registration.h"

namespace Platform {

void Button::Describe(Fields<Button>& f) { f.Base<Selectable>().Field("onClick", &Button::onClick_); }

void Button::Press() {
    if (!IsInteractable()) return;
    // A handler may destroy this button (a screen closing itself): keep what is still needed.
    Handle<Button> self(this);
    std::vector<HandlerBinding> handlers = onClick_;
    InvokeAll(handlers);
    if (self) onClickEvent_.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    Press();
}

} // namespace Platform
