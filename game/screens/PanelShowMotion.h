#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// Lets a panel arrive instead of popping up: each time its object is shown, the sheet grows
/// from startScale to its full size and the dimming behind it fades in, over seconds of game
/// time (eased out). With less motion asked for, the sheet stands at its full size at once and
/// only the dimming fades, in half the time. Hiding is immediate.
class PanelShowMotion final : public Platform::Component {
public:
    Platform::Handle<Platform::Transform> sheet;
    Platform::Handle<Platform::Graphic> dim;
    float seconds = 0.22f;
    float startScale = 0.92f;

    void Awake() override;
    void OnEnable() override;

    static void Describe(Platform::Fields<PanelShowMotion>& f);

private:
    Platform::Routine Arrive();
    void Apply(float t);

    float dimAlpha = 1.0f; // the dimming's authored alpha
};

} // namespace Tovanel::ILVO
