#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Tovanel::ILVO {

/// Turns its object about z at a speed drawn once from [minDegreesPerSecond,
/// maxDegreesPerSecond], in a random sense and from a random start angle (content type
/// "HintOrbit"): on a hint particle's root it makes the glow placed at the ring radius circle
/// the particle, each one at its own pace. Scaled time: it stops while the game is paused.
class HintOrbit final : public Platform::Component {
public:
    void Awake() override;
    void Update() override;

    float minDegreesPerSecond = 90.0f;
    float maxDegreesPerSecond = 200.0f;

    static void Describe(Platform::Fields<HintOrbit>& f);

private:
    float degreesPerSecond = 0.0f;
    float angle = 0.0f;
};

} // namespace Tovanel::ILVO
