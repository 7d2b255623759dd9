#pragma once

#include "platform/content/HandlerBinding.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"

#include <vector>

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// A button that also reports the moment it is pressed with the primary pointer (the left
/// mouse button or a finger), before any release: onDown runs the handlers bound in content
/// ("onDown") and then the listeners added in code. A secondary-button press still gets the
/// button's own handling (pressed look, selection) but raises nothing.
class PointerDownButton final : public Platform::Button {
public:
    using ButtonDownEvent = Platform::UiEvent<>;

    [[nodiscard]] ButtonDownEvent& onDown() { return onDown_; }
    void SetOnDown(ButtonDownEvent event) { onDown_ = std::move(event); }

    void OnPointerDown(Platform::PointerEventData& data) override;

    static void Describe(Platform::Fields<PointerDownButton>& f);

private:
    std::vector<Platform::HandlerBinding> onDownHandlers_;
    ButtonDownEvent onDown_;
};

} // namespace Tovanel::ILVO
