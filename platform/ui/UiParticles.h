#pragma once

#include "platform/engine/Handle.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"

namespace Platform {

/// Draws the ParticleSystem on the same object inside its canvas, in the canvas's drawing
/// order, instead of in the world: the particles' local positions and sizes are read as canvas
/// units about the rect's pivot (use the system's Local simulation space). The system keeps
/// simulating as usual; only its world drawing is switched off. Not a raycast target by default.
class UiParticles final : public Graphic {
public:
    UiParticles() { raycastTarget_ = false; }

    static void Describe(Fields<UiParticles>& f);

    /// The system drawn here; null when the object has none.
    [[nodiscard]] ParticleSystem* System() const { return system_.Get(); }

    void Awake() override;
    void Draw(UiDrawContext& ctx, const UiRect& rect) override;

private:
    Handle<ParticleSystem> system_;
};

} // namespace Platform
