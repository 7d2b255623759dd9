/*
 * Adds one quad per particle of the ParticleSystem on the same object. Awake finds the system and
 * turns off its world drawing; Draw then reads the current particles and leaves the simulation
 * alone.
 */
#include "platform/ui/UiParticles.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"
#include "platform/ui/UiDrawContext.h"

namespace Platform {
void UiParticles::Describe(Fields<UiParticles>& f) { f.Base<Graphic>(); }

void UiParticles::Awake() {
    system_ = GetComponent<ParticleSystem>();
    if (!system_) {
        Log::Warning("UiParticles on " + Name() + ": the object has no ParticleSystem to draw");
        return;
    }
    system_->SetWorldDrawing(false);
}

void UiParticles::Draw(UiDrawContext& ctx, const UiRect&) {
    const ParticleSystem* system = system_.Get();
    if (!system || system->Particles().empty()) return;
    auto image = system->ParticleImage();
    const Rgba tint = DrawColor();
    for (const auto& p : system->Particles()) {
        // Age as a fraction of the lifetime, at which size and colour are looked up: age 1 of
        // lifetime 4 gives 0.25.
        const float life = p.age / p.lifetime;
        const float half = p.size * system->SizeAt(life) * 0.5f;
        const UiRect quad{{p.position.x - half, p.position.y - half}, {p.position.x + half, p.position.y + half}};
        ctx.AddQuad(image, quad, p.color * system->ColorAt(life) * tint);
    }
}

} // namespace Platform
