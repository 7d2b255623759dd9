/*
 * Start caches the transform and, for RANDOM, draws the first goal; until then Update does
 * nothing. CONSTANT adds a small turn to the local rotation each frame, while RANDOM steps the
 * world rotation towards its goal once the cooldown has passed. Reaching a goal calls SetNewGoal,
 * which begins the next cooldown.
 */
#include "game/dressing/Rotator.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Quat.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {
void Rotator::Describe(Platform::Fields<Rotator>& f) {
    f.Field("myRotatorType", &Rotator::myRotatorType)
        .Field("rotationSpeed", &Rotator::rotationSpeed)
        .Field("minSpeed", &Rotator::minSpeed)
        .Field("maxSpeed", &Rotator::maxSpeed)
        .Field("minCooldown", &Rotator::minCooldown)
        .Field("maxCooldown", &Rotator::maxCooldown)
        .Field("minRandomRot", &Rotator::minRandomRot)
        .Field("maxRandomRot", &Rotator::maxRandomRot);
}

void Rotator::Start() {
    turned = &GetTransform();
    if (myRotatorType == RotatorType::RANDOM) SetNewGoal();
}

void Rotator::SetNewGoal() {
    Platform::Engine& engine = GetEngine();
    Platform::Random& random = engine.GetRandom();
    // The shared generator is read in the order angle, cooldown, speed; swapping these lines
    // changes what a given seed produces.
    nextRandomRotation = Platform::Vec3(0.0f, 0.0f, random.Range(minRandomRot, maxRandomRot));
    nextStartTime = engine.GetTime().TimeSeconds() + random.Range(minCooldown, maxCooldown);
    currentRandomSpeed = random.Range(minSpeed, maxSpeed);
}

void Rotator::Update() {
    if (!turned) return;
    const Platform::Time& time = GetEngine().GetTime();
    if (myRotatorType == RotatorType::CONSTANT) {
        turned->SetLocalRotation(turned->LocalRotation() * Platform::Quat::AboutZ(rotationSpeed * time.DeltaSeconds()));
        return;
    }
    if (!(time.TimeSeconds() > nextStartTime)) return;
    // At 90 degrees per second a 0.02 s frame gives a step of 1.8 degrees; a goal that near counts
    // as reached, and the remaining angle is left unturned.
    const float step = currentRandomSpeed * time.DeltaSeconds();
    const Platform::Quat goal = Platform::Quat::Euler(nextRandomRotation);
    const Platform::Quat current = turned->Rotation();
    if (Platform::Quat::Angle(current, goal) > step) {
        turned->SetRotation(Platform::Quat::RotateTowards(current, goal, step));
    } else {
        SetNewGoal();
    }
}

} // namespace Tovanel::ILVO
