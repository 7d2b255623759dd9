#pragma once

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"

namespace Tovanel::ILVO {

/// Turns its object about its own z axis at rotationSpeed on the game's frame tick, in scaled
/// frame time (a wheel, a windmill, a fan). Content type "SelfWorkingObject"; field
/// "rotationSpeed" (degrees per second).
class SelfWorkingObject final : public Framework::MonoListener {
public:
    float rotationSpeed = 0.0f;

    static void Describe(Platform::Fields<SelfWorkingObject>& f);
    void Awake() override;
    void OnUpdate() override;
};

} // namespace Tovanel::ILVO
