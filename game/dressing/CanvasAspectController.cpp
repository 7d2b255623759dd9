#include "game/dressing/CanvasAspectController.h"

#include "game/dressing/AspectManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Tovanel::ILVO {
namespace {
const Platform::ComponentRegistration<CanvasAspectController> kReg("CanvasAspectController");

constexpr float kMatchWidth = 0.0f;
constexpr float kMatchHeight = 1.0f;
constexpr int kHorizontal = 0;
} // namespace

void CanvasAspectController::Describe(Platform::Fields<CanvasAspectController>& f) {
    f.Field("scalingPanel", &CanvasAspectController::scalingPanel);
}

void CanvasAspectController::Awake() {
    if (!GetComponent<Platform::CanvasScaler>())
        Platform::Log::Warning("CanvasAspectController without a canvas scaler on: " + Name());
    Apply();
}

void CanvasAspectController::Update() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    if (screen.Width() != appliedWidth || screen.Height() != appliedHeight) Apply();
}

void CanvasAspectController::Apply() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    appliedWidth = screen.Width();
    appliedHeight = screen.Height();
    auto* scaler = GetComponent<Platform::CanvasScaler>();
    if (!scaler) return;
    // Scenes shown before the game manager exists (tests, tools) use the game's own 9:16.
    const AspectManager fallback({1080.0f, 1920.0f}, 9.0f, 16.0f);
    const AspectManager* aspect = CurrentAspectManager();
    if (!aspect) aspect = &fallback;
    Platform::AspectRatioFitter* panel = scalingPanel.Get();
    if (!aspect->FitToWidth()) {
        scaler->SetMatchWidthOrHeight(kMatchHeight);
        if (panel) panel->SetMode(Platform::AspectRatioFitter::AspectMode::HeightControlsWidth);
        return;
    }
    scaler->SetMatchWidthOrHeight(kMatchWidth);
    if (!panel) return;
    panel->SetMode(Platform::AspectRatioFitter::AspectMode::WidthControlsHeight);
    if (auto* rect = panel->GetComponent<Platform::RectTransform>())
        rect->SetSizeWithCurrentAnchors(kHorizontal, scaler->ReferenceResolution().x);
}

} // namespace Tovanel::ILVO
