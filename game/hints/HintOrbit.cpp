/*
 * Turns an object about its local z axis. Awake draws speed, sense and start angle from the
 * engine's random generator; Update advances the angle by frame time and writes it back as the
 * whole local rotation.
 */
#include "game/hints/HintOrbit.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace Tovanel::ILVO {
void HintOrbit::Describe(Platform::Fields<HintOrbit>& f) {
    f.Field("minDegreesPerSecond", &HintOrbit::minDegreesPerSecond)
        .Field("maxDegreesPerSecond", &HintOrbit::maxDegreesPerSecond);
}

void HintOrbit::Awake() {
    Platform::Random& random = GetEngine().GetRandom();
    degreesPerSecond = random.Range(minDegreesPerSecond, maxDegreesPerSecond);
    if (random.Value() < 0.5f) degreesPerSecond = -degreesPerSecond;
    angle = random.Range(0.0f, 360.0f);
    GetTransform().SetLocalEulerAngles(Platform::Vec3(0.0f, 0.0f, angle));
}

void HintOrbit::Update() {
    // fmod keeps the sign, so a reversed orbit stays between -360 and 0: -350 with a step of -20
    // becomes -10.
    angle = std::fmod(angle + degreesPerSecond * GetEngine().GetTime().DeltaSeconds(), 360.0f);
    GetTransform().SetLocalEulerAngles(Platform::Vec3(0.0f, 0.0f, angle));
}

} // namespace Tovanel::ILVO
