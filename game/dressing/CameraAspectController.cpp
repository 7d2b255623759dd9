/*
 * Computes a centred 9:16 viewport from the screen size and sets it on the camera beside it.
 */
#include "game/dressing/CameraAspectController.h"

#include "platform/content/Registration.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
Platform::Rect CameraAspectController::ViewportFor(int screenWidth, int screenHeight) {
    // 1080 x 2400 gives a = 0.45 / 0.5625 = 0.8: full width, height 0.8, starting at y 0.1. 1440 x
    // 1920 gives a = 1.333: width 0.75, starting at x 0.125.
    const float a = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / kTargetAspect;
    if (a < 1.0f) return {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
}

void CameraAspectController::Awake() {
    if (!GetComponent<Platform::Camera>())
        Platform::Log::Warning("CameraAspectController without a camera on: " + Name());
    ApplyToScreen();
}

void CameraAspectController::Apply(int screenWidth, int screenHeight) {
    if (auto* camera = GetComponent<Platform::Camera>()) camera->SetViewport(ViewportFor(screenWidth, screenHeight));
}

} // namespace Tovanel::ILVO
