#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"

namespace Platform {
class Transform;
}

namespace Tovanel::ILVO {

enum class RotatorType { CONSTANT = 0, RANDOM = 1 };

/// Turns its object about its own z axis. CONSTANT turns at rotationSpeed for ever. RANDOM waits
/// a cooldown drawn from [minCooldown, maxCooldown], then turns at a speed drawn from [minSpeed,
/// maxSpeed] towards a z angle drawn from [minRandomRot, maxRandomRot], stops within one step of
/// it and draws the next goal. Scaled frame time: it stands still while the game is paused;
/// random values come from the engine's shared (seedable) generator.
/// Content type "Rotator"; fields as below, "myRotatorType" CONSTANT or RANDOM.
class Rotator final : public Platform::Component {
public:
    RotatorType myRotatorType = RotatorType::CONSTANT;
    /// Degrees per second (CONSTANT).
    float rotationSpeed = 0.0f;
    /// Degrees per second (RANDOM).
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    /// Seconds (RANDOM).
    float minCooldown = 0.0f;
    float maxCooldown = 0.0f;
    /// Degrees (RANDOM).
    float minRandomRot = 0.0f;
    float maxRandomRot = 360.0f;
    /// The current goal, Euler degrees.
    Platform::Vec3 nextRandomRotation;
    /// Game time (seconds) after which the rotator turns towards its goal.
    double nextStartTime = 0.0;
    float currentRandomSpeed = 0.0f;

    /// The transform it turns (its own, from the first frame on).
    [[nodiscard]] Platform::Transform* Transform() const { return turned; }
    /// Draws the next goal angle, cooldown and speed.
    void SetNewGoal();

    static void Describe(Platform::Fields<Rotator>& f);
    void Start() override;
    void Update() override;

private:
    Platform::Transform* turned = nullptr;
};

} // namespace Tovanel::ILVO
