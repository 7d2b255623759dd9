#include "game/puzzle/TapHoldGlow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

#include <cmath>
#include <numbers>

namespace Tovanel::ILVO {

namespace {
constexpr float kPulsesPerSecond = 0.8f;
constexpr Platform::Rgba kWarm{1.0f, 0.84f, 0.5f};
constexpr Platform::Rgba kSoft{1.0f, 0.94f, 0.78f};
} // namespace

Platform::Rgba TapHoldGlow::TintAt(float t) {
    const float k = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * kPulsesPerSecond * t);
    return {kSoft.r + (kWarm.r - kSoft.r) * k, kSoft.g + (kWarm.g - kSoft.g) * k, kSoft.b + (kWarm.b - kSoft.b) * k};
}

Platform::Routine TapHoldGlow::Run(Platform::Transform& piece) {
    Restore();
    for (Platform::Renderer* r : piece.GetGameObject().GetComponentsInChildren<Platform::Renderer>())
        colours.emplace_back(Platform::Handle<Platform::Renderer>(r), r->GetColor());
    // Unscaled time: a paused game still shows what is held.
    float t = 0.0f;
    while (true) {
        Apply(TintAt(t));
        co_await Platform::NextFrame{};
        t += Platform::Engine::Current().GetTime().UnscaledDeltaSeconds();
    }
}

void TapHoldGlow::Apply(Platform::Rgba tint) {
    for (auto& [renderer, own] : colours) {
        if (Platform::Renderer* r = renderer.Get()) r->SetColor({own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a});
    }
}

void TapHoldGlow::Restore() {
    for (auto& [renderer, own] : colours) {
        if (Platform::Renderer* r = renderer.Get()) r->SetColor(own);
    }
    colours.clear();
}

} // namespace Tovanel::ILVO
