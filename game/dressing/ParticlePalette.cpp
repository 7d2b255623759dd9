/*
 * Holds a level's effect colours and applies one list to a system, as a single start colour or as
 * an even gradient over each particle's life.
 */
#include "game/dressing/ParticlePalette.h"

#include "platform/content/Registration.h"
#include "platform/render/ParticleSystem.h"

namespace Tovanel::ILVO {
void ParticlePalette::Describe(Platform::Fields<ParticlePalette>& f) {
    f.Field("goalColors", &ParticlePalette::goalColors)
        .Field("levelClearedColors", &ParticlePalette::levelClearedColors)
        .Field("trailColors", &ParticlePalette::trailColors);
}

void ParticlePalette::Apply(Platform::ParticleSystem& system, const std::vector<Platform::Rgba>& colors) {
    // An empty list leaves the system's own colours.
    if (colors.empty()) return;
    // Handled apart because last would be 0 below and the division would fail.
    if (colors.size() == 1) {
        system.startColor = colors.front();
        return;
    }
    system.startColor = Platform::Rgba::White();
    system.colorOverLifetime.clear();
    // Three colours give last = 2 and keys at 0, 0.5 and 1.
    const auto last = static_cast<float>(colors.size() - 1);
    for (std::size_t i = 0; i < colors.size(); ++i)
        system.colorOverLifetime.push_back({static_cast<float>(i) / last, colors[i]});
}

} // namespace Tovanel::ILVO
