#pragma once

#include "platform/content/HandlerBinding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <vector>

namespace Platform {

/// A control that runs its click handlers when it is clicked (pressed and released on it
/// with the primary button or a finger) while interactable. Content binds handlers in
/// "onClick"; code adds listeners to OnClick(). Subclasses may extend OnPointerDown, calling
/// Button::OnPointerDown first; data.button tells which pointer button was pressed.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void Describe(Fields<Button>& f);

    /// Listeners added in code, called after the content-bound handlers.
    [[nodiscard]] UiEvent<>& OnClick() { return onClickEvent_; }
    [[nodiscard]] const std::vector<HandlerBinding>& ClickHandlers() const { return onClick_; }
    /// Runs the click handlers as a click would (nothing when not interactable).
    void Press();

    void OnPointerClick(PointerEventData& data) override;

private:
    std::vector<HandlerBinding> onClick_;
    UiEvent<> onClickEvent_;
};

} // namespace Platform
