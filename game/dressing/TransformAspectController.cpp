/*
 * Awake saves the authored scale and triggers the first layout; Apply then sets a scale from the
 * ratio of screen aspect to target aspect, or restores the saved one.
 */
#include "game/dressing/TransformAspectController.h"

#include "game/dressing/AspectManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Transform.h"
#include "platform/services/Log.h"

#include <fmt/format.h>

namespace Tovanel::ILVO {
void TransformAspectController::Awake() {
    // Must be read before ApplyToScreen, which may overwrite the scale.
    authoredScale = GetTransform().LocalScale();
    ApplyToScreen();
}

void TransformAspectController::Apply(int screenWidth, int screenHeight) {
    const AspectManager& aspect = CurrentAspectOrDefault();
    if (!aspect.FitToWidth()) {
        if (shrunk) GetTransform().SetLocalScale(authoredScale);
        shrunk = false;
        return;
    }
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    Platform::Log::Info(fmt::format("TargetAspect: {}", aspect.TargetAspect()));
    Platform::Log::Info(fmt::format("ScreenAspect: {}", screenAspect));
    // With a target of 0.5625, a 1080 by 2400 screen gives 0.45 / 0.5625 = 0.8. The value replaces
    // the current scale, so repeated resizes do not compound.
    const float s = screenAspect * (1.0f / aspect.TargetAspect());
    GetTransform().SetLocalScale(Platform::Vec3(s, s, s));
    shrunk = true;
}

} // namespace Tovanel::ILVO
