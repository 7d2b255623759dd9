/*
 * Extends the button's press handling with an event raised on press.
 */
#include "game/screens/PointerDownButton.h"

#include "platform/content/Registration.h"

namespace Tovanel::ILVO {

void PointerDownButton::Describe(Platform::Fields<PointerDownButton>& f) {
    f.Base<Platform::Button>().Field("onDown", &PointerDownButton::onDownHandlers_);
}

void PointerDownButton::OnPointerDown(Platform::PointerEventData& data) {
    Button::OnPointerDown(data);
    // The base handling has already run here, so this return suppresses only the down event, also
    // for a non-interactable button.
    if (data.button != Platform::PointerButton::Left || !IsInteractable()) return;
    Platform::InvokeAll(onDownHandlers_);
    onDown_.Invoke();
}

} // namespace Tovanel::ILVO
