#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Rgba.h"

#include <vector>

namespace Platform {
class ParticleSystem;
}

namespace Tovanel::ILVO {

/// A level's colours for the shared particle effects, placed on the level's content. The
/// particle manager tints the goal burst, the level-cleared burst and the finger trail with
/// them while the level is loaded; outside a level (or for an empty list) the effect keeps its
/// template's colours. A list of one colour sets the start colour; a longer list becomes the
/// colour over the particle's life, its colours evenly spaced (their alpha fades the particle).
/// Content type "ParticlePalette"; fields "goalColors", "levelClearedColors", "trailColors".
class ParticlePalette final : public Platform::Component {
public:
    std::vector<Platform::Rgba> goalColors;
    std::vector<Platform::Rgba> levelClearedColors;
    std::vector<Platform::Rgba> trailColors;

    /// Tints system with colors as described above.
    static void Apply(Platform::ParticleSystem& system, const std::vector<Platform::Rgba>& colors);

    static void Describe(Platform::Fields<ParticlePalette>& f);
};

} // namespace Tovanel::ILVO
