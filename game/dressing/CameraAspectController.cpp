#include "game/dressing/CameraAspectController.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
namespace {
const Platform::ComponentRegistration<CameraAspectController> kReg("CameraAspectController");
} // namespace

Platform::Rect CameraAspectController::ViewportFor(int screenWidth, int screenHeight) {
    const float a = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / kTargetAspect;
    if (a < 1.0f) return {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
}

void CameraAspectController::Awake() {
    if (!GetComponent<Platform::Camera>())
        Platform::Log::Warning("CameraAspectController without a camera on: " + Name());
    Apply();
}

void CameraAspectController::Update() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    if (screen.Width() != appliedWidth || screen.Height() != appliedHeight) Apply();
}

void CameraAspectController::Apply() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    appliedWidth = screen.Width();
    appliedHeight = screen.Height();
    if (auto* camera = GetComponent<Platform::Camera>()) camera->SetViewport(ViewportFor(appliedWidth, appliedHeight));
}

} // namespace Tovanel::ILVO
