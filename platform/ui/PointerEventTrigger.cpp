/*
 * Runs the bound handler lists when the left button goes down or up and ignores the other buttons.
 * Neither method changes the event data.
 */
#include "platform/ui/PointerEventTrigger.h"

#include "platform/content/Registration.h"

namespace Platform {
void PointerEventTrigger::Describe(Fields<PointerEventTrigger>& f) {
    f.Field("onPointerDown", &PointerEventTrigger::onPointerDown_)
        .Field("onPointerUp", &PointerEventTrigger::onPointerUp_);
}

void PointerEventTrigger::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // A handler may destroy this object: run a copy.
    std::vector<HandlerBinding> handlers = onPointerDown_;
    InvokeAll(handlers);
}

void PointerEventTrigger::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // Copied as in OnPointerDown, since these handlers may destroy the component too.
    std::vector<HandlerBinding> handlers = onPointerUp_;
    InvokeAll(handlers);
}

} // namespace Platform
