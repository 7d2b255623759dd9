#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec3.h"

namespace Tovanel::ILVO {

/// Follows another object's world position with a critically damped spring (no speed limit),
/// in scaled frame time: it stands still while the game is paused.
/// Content type "DampMover"; fields "objectToFollow", "smoothTime" (seconds).
class DampMover final : public Platform::Component {
public:
    Platform::Handle<Platform::Transform> objectToFollow;
    float smoothTime = 0.5f;
    /// The spring's velocity, world units per second, carried from frame to frame.
    Platform::Vec3 velocity;

    static void Describe(Platform::Fields<DampMover>& f);
    void Update() override;
};

} // namespace Tovanel::ILVO
