#include "game/dressing/TransformAspectController.h"

#include "game/dressing/AspectManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"

#include <fmt/format.h>

namespace Tovanel::ILVO {
namespace {
const Platform::ComponentRegistration<TransformAspectController> kReg("TransformAspectController");
} // namespace

void TransformAspectController::Awake() {
    authoredScale = GetTransform().LocalScale();
    Apply();
}

void TransformAspectController::Update() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    if (screen.Width() != appliedWidth || screen.Height() != appliedHeight) Apply();
}

void TransformAspectController::Apply() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    appliedWidth = screen.Width();
    appliedHeight = screen.Height();
    const AspectManager fallback({1080.0f, 1920.0f}, 9.0f, 16.0f);
    const AspectManager* aspect = CurrentAspectManager();
    if (!aspect) aspect = &fallback;
    if (!aspect->FitToWidth()) {
        if (shrunk) GetTransform().SetLocalScale(authoredScale);
        shrunk = false;
        return;
    }
    const float screenAspect = static_cast<float>(appliedWidth) / static_cast<float>(appliedHeight);
    Platform::Log::Info(fmt::format("TargetAspect: {}", aspect->TargetAspect()));
    Platform::Log::Info(fmt::format("ScreenAspect: {}", screenAspect));
    const float s = screenAspect * (1.0f / aspect->TargetAspect());
    GetTransform().SetLocalScale(Platform::Vec3(s, s, s));
    shrunk = true;
}

} // namespace Tovanel::ILVO
