/*
 * Plays a panel's arrival through a routine that feeds a progress value from 0 to 1 into Apply,
 * which sets the sheet's scale and the dimming's alpha. Awake must read the authored alpha before
 * OnEnable first calls Apply, since that call overwrites it with 0.
 */
#include "game/screens/PanelShowMotion.h"

#include "game/comfort/ComfortSettings.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace Tovanel::ILVO {

void PanelShowMotion::Describe(Platform::Fields<PanelShowMotion>& f) {
    f.Field("sheet", &PanelShowMotion::sheet)
        .Field("dim", &PanelShowMotion::dim)
        .Field("seconds", &PanelShowMotion::seconds)
        .Field("startScale", &PanelShowMotion::startScale);
}

void PanelShowMotion::Awake() {
    if (const Platform::Graphic* g = dim.Get()) dimAlpha = g->GetColor().a;
}

void PanelShowMotion::OnEnable() {
    Apply(0.0f);
    StartRoutine(Arrive());
}

Platform::Routine PanelShowMotion::Arrive() {
    const float duration = ComfortSettings::ReduceMotion() ? seconds * 0.5f : seconds;
    // A duration of zero skips the loop, so nothing divides by it and the final Apply(1.0f) still
    // completes the panel.
    for (float elapsed = 0.0f; elapsed < duration; elapsed += GetEngine().GetTime().DeltaSeconds()) {
        Apply(elapsed / duration);
        co_await Platform::NextFrame{};
    }
    Apply(1.0f);
}

void PanelShowMotion::Apply(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Quadratic ease-out: t 0.5 gives 0.75, so a startScale of 0.92 yields a scale of 0.98.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    if (Platform::Transform* s = sheet.Get()) {
        const float from = ComfortSettings::ReduceMotion() ? 1.0f : startScale;
        const float scale = from + (1.0f - from) * eased;
        s->SetLocalScale({scale, scale, 1.0f});
    }
    if (Platform::Graphic* g = dim.Get()) {
        Platform::Rgba c = g->GetColor();
        c.a = dimAlpha * eased;
        g->SetColor(c);
    }
}

} // namespace Tovanel::ILVO
