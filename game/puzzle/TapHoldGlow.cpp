/*
 * Makes a held piece pulse by recolouring its renderers every frame from colours saved at the
 * start. Run saves the colours, optionally builds the halo, then loops without end; Breath drives
 * both TintAt and HaloAt, so tint and halo swell together. Whoever runs the routine has to stop it
 * and then call Restore, which puts the colours back and destroys the halo.
 */
#include "game/puzzle/TapHoldGlow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>
#include <numbers>

namespace Tovanel::ILVO {

namespace {
constexpr float kPulsesPerSecond = 0.8f;
constexpr Platform::Rgba kWarm{1.0f, 0.9f, 0.68f};
constexpr Platform::Rgba kSoft{1.0f, 0.97f, 0.88f};
constexpr float kHaloScale = 1.3f;
// Goes from 0 at t = 0 to 1 and back; at 0.8 pulses per second the peak comes at 0.625 s and the
// cycle ends at 1.25 s.
float Breath(float t) { return 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * kPulsesPerSecond * t); }
} // namespace

Platform::Rgba TapHoldGlow::TintAt(float t) {
    const float k = Breath(t);
    return {kSoft.r + (kWarm.r - kSoft.r) * k, kSoft.g + (kWarm.g - kSoft.g) * k, kSoft.b + (kWarm.b - kSoft.b) * k};
}

// Only the alpha moves, between 0.55 and 0.90.
Platform::Rgba TapHoldGlow::HaloAt(float t) { return {1.0f, 0.82f, 0.35f, 0.55f + 0.35f * Breath(t)}; }

Platform::Routine TapHoldGlow::Run(Platform::Transform& piece, bool withHalo) {
    // Undoes an earlier hold first; otherwise tinted colours would be saved as the renderers' own.
    Restore();
    // Collected before the halo exists, so the halo stays out of the list and is not tinted along
    // with the piece.
    for (Platform::Renderer* r : piece.GetGameObject().GetComponentsInChildren<Platform::Renderer>())
        colours.emplace_back(Platform::Handle<Platform::Renderer>(r), r->GetColor());
    if (auto* own = piece.GetGameObject().GetComponent<Platform::SpriteRenderer>();
        withHalo && own && own->GetSprite()) {
        Platform::GameObject& o = Platform::Engine::Current().CreateGameObject("TapHoldHalo", &piece);
        o.SetLayer(piece.GetGameObject().Layer());
        auto& copy = o.AddComponent<Platform::SpriteRenderer>();
        copy.SetSprite(own->GetSprite());
        copy.SetFlipX(own->FlipX());
        copy.SetFlipY(own->FlipY());
        (void)copy.SetSortingLayerName(own->SortingLayerName());
        copy.SetSortingOrder(own->SortingOrder() - 1);
        // The scale is relative to the piece, because the halo is its child; it therefore also
        // moves and turns with it.
        o.GetTransform().SetLocalScale({kHaloScale, kHaloScale, 1.0f});
        halo = &copy;
    }
    // Unscaled time: a paused game still shows what is held.
    float t = 0.0f;
    while (true) {
        // Applied before the first wait, so the glow does not start a frame late.
        Apply(TintAt(t));
        if (Platform::SpriteRenderer* h = halo.Get()) h->SetColor(HaloAt(t));
        co_await Platform::NextFrame{};
        t += Platform::Engine::Current().GetTime().UnscaledDeltaSeconds();
    }
}

void TapHoldGlow::Apply(Platform::Rgba tint) {
    for (auto& [renderer, own] : colours) {
        // Multiplies the saved colour, not the current one, so the tint does not build up from
        // frame to frame: a blue of 0.5 at full warmth stays 0.34. Alpha is kept, and a renderer
        // that has gone is skipped.
        if (Platform::Renderer* r = renderer.Get())
            r->SetColor({own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a});
    }
}

void TapHoldGlow::Restore() {
    for (auto& [renderer, own] : colours) {
        if (Platform::Renderer* r = renderer.Get()) r->SetColor(own);
    }
    // With the list empty and the halo handle cleared, a second call finds nothing to do.
    colours.clear();
    if (Platform::SpriteRenderer* h = halo.Get()) Platform::Engine::Current().Destroy(h->GetGameObject());
    halo = nullptr;
}

} // namespace Tovanel::ILVO
