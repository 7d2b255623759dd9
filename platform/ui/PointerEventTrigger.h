#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/content/HandlerBinding.h"
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"

#include <vector>

namespace Platform {

/// Runs handlers bound in content when a primary pointer (left mouse button or a finger) goes
/// down on its object ("onPointerDown") and when that press ends ("onPointerUp", also when the
/// pointer was lifted elsewhere). It reacts whether or not a control on the same object is
/// interactable: it reports the finger, not a click.
class PointerEventTrigger final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Describe(Fields<PointerEventTrigger>& f);

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    std::vector<HandlerBinding> onPointerDown_;
    std::vector<HandlerBinding> onPointerUp_;
};

} // namespace Platform
