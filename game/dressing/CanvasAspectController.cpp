/*
 * Switches the canvas scaler and the optional panel together, so that both are led by the same
 * side of the screen. The choice comes from the shared AspectManager, not from the sizes passed to
 * Apply.
 */
#include "game/dressing/CanvasAspectController.h"

#include "game/dressing/AspectManager.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Tovanel::ILVO {
namespace {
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
    ApplyToScreen();
}

void CanvasAspectController::Apply(int /*screenWidth*/, int /*screenHeight*/) {
    auto* scaler = GetComponent<Platform::CanvasScaler>();
    // Awake only warns about a missing scaler, so each call has to check again.
    if (!scaler) return;
    const AspectManager& aspect = CurrentAspectOrDefault();
    Platform::AspectRatioFitter* panel = scalingPanel.Get();
    // A screen of exactly 9:16 has a ratio of 1 and is handled here, by height.
    if (!aspect.FitToWidth()) {
        scaler->SetMatchWidthOrHeight(kMatchHeight);
        if (panel) panel->SetMode(Platform::AspectRatioFitter::AspectMode::HeightControlsWidth);
        return;
    }
    scaler->SetMatchWidthOrHeight(kMatchWidth);
    if (!panel) return;
    // With the width in charge the height follows from it, so only the horizontal size is set
    // below.
    panel->SetMode(Platform::AspectRatioFitter::AspectMode::WidthControlsHeight);
    if (auto* rect = panel->GetComponent<Platform::RectTransform>())
        rect->SetSizeWithCurrentAnchors(kHorizontal, scaler->ReferenceResolution().x);
}

} // namespace Tovanel::ILVO
