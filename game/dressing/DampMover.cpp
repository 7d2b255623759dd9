/*
 * Eases the object towards its target with one SmoothDamp per axis. Each call reads and updates
 * its own component of velocity, so that field must persist between frames.
 */
#include "game/dressing/DampMover.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Quat.h"

namespace Tovanel::ILVO {
void DampMover::Describe(Platform::Fields<DampMover>& f) {
    f.Field("objectToFollow", &DampMover::objectToFollow).Field("smoothTime", &DampMover::smoothTime);
}

void DampMover::Update() {
    const Platform::Transform* target = objectToFollow.Get();
    // With no target the object stays where it is.
    if (!target) return;
    const float dt = GetEngine().GetTime().DeltaSeconds();
    // Leaving before SmoothDamp keeps the velocity, so the motion resumes after a pause at the
    // speed it had.
    if (dt <= 0.0f) return;
    const Platform::Vec3 goal = target->Position();
    const Platform::Vec3 current = GetTransform().Position();
    const Platform::Vec3 next(Platform::MathF::SmoothDamp(current.x, goal.x, velocity.x, smoothTime, dt),
                              Platform::MathF::SmoothDamp(current.y, goal.y, velocity.y, smoothTime, dt),
                              Platform::MathF::SmoothDamp(current.z, goal.z, velocity.z, smoothTime, dt));
    GetTransform().SetPosition(next);
}

} // namespace Tovanel::ILVO
