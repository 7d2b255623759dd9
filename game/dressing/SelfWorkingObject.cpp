/*
 * Awake registers for the tick, and each tick adds one small turn to the local rotation.
 */
#include "game/dressing/SelfWorkingObject.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Quat.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {
void SelfWorkingObject::Describe(Platform::Fields<SelfWorkingObject>& f) {
    f.Field("rotationSpeed", &SelfWorkingObject::rotationSpeed);
}

void SelfWorkingObject::Awake() { RegisterUpdate(); }

void SelfWorkingObject::OnUpdate() {
    Platform::Transform& transform = GetTransform();
    // Frame time makes the speed independent of the frame rate: 90 degrees per second over 0.02 s
    // adds 1.8 degrees.
    const float degrees = rotationSpeed * GetEngine().GetTime().DeltaSeconds();
    transform.SetLocalRotation(transform.LocalRotation() * Platform::Quat::AboutZ(degrees));
}

} // namespace Tovanel::ILVO
