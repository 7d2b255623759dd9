#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Tovanel::ILVO {

/// Keeps its object's world z angle at keepRotationZ after every frame's updates, whatever its
/// parent does (a gondola that stays upright on a turning wheel).
/// Content type "AlwaysAlign"; field "keepRotationZ" (degrees).
class AlwaysAlign final : public Platform::Component {
public:
    float keepRotationZ = 0.0f;

    static void Describe(Platform::Fields<AlwaysAlign>& f);
    void LateUpdate() override;
};

} // namespace Tovanel::ILVO
