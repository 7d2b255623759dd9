/*
 * Overwrites the world z angle in LateUpdate, after the parents have had their Update, and writes
 * x and y back as they were read.
 */
#include "game/dressing/AlwaysAlign.h"

#include "platform/content/Registration.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {
void AlwaysAlign::Describe(Platform::Fields<AlwaysAlign>& f) { f.Field("keepRotationZ", &AlwaysAlign::keepRotationZ); }

void AlwaysAlign::LateUpdate() {
    Platform::Transform& transform = GetTransform();
    const Platform::Vec3 euler = transform.EulerAngles();
    // Spares the transform a write when the angle already matches.
    if (euler.z == keepRotationZ) return;
    transform.SetEulerAngles(Platform::Vec3(euler.x, euler.y, keepRotationZ));
}

} // namespace Tovanel::ILVO
