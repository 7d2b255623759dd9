#pragma once

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"

namespace Tovanel::ILVO {

/// Shifts a level's background and middleground layers a little against the tilt
/// (InputManager::OnParallax), the middleground half as far and half as fast as the background.
/// Shifts accumulate and stay where they are when the tilt stops, always inside a box of
/// ±maxMovement world units (middleground ±maxMovement / 2) around the layer's origin. Only the
/// two containers move: pieces and goal spots must never sit below them.
/// Content type "ParallaxManager"; fields "maxMovement", "backgroundContainer",
/// "middlegroundContainer" (both optional).
class ParallaxManager final : public Framework::MonoListener {
public:
    /// Largest shift of the background from its origin on each axis, world units.
    float maxMovement = 1.0f;
    Platform::Handle<Platform::Transform> backgroundContainer;
    Platform::Handle<Platform::Transform> middlegroundContainer;
    /// The containers' local positions when the component was created.
    Platform::Vec3 backgroundOrigin;
    Platform::Vec3 middlegroundOrigin;

    /// The tilt handler: moves both layers.
    void OnParallax(Platform::Vec2 inputDelta);
    /// Moves obj against dir (turned a quarter turn) by moveSpeed, clamped to ±maxMvmnt around
    /// orgn on x and y; z becomes 0. Nothing without obj.
    static void Move(Platform::Vec2 dir, Platform::Transform* obj, Platform::Vec3 orgn, float maxMvmnt,
                     float moveSpeed);

    static void Describe(Platform::Fields<ParallaxManager>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace Tovanel::ILVO
