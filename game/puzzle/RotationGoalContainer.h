#pragma once

#include "platform/content/FieldReaders.h"

namespace Tovanel::ILVO {

/// One goal angle of a rotation piece (level data).
struct RotationGoalContainer {
    /// Goal layer reported when the piece reaches this angle.
    int goalLayer = 0;
    /// The goal angle about z, in degrees.
    float goalRotation = 0.0f;

    RotationGoalContainer() = default;
    RotationGoalContainer(float rotationDegrees, int layer) : goalLayer(layer), goalRotation(rotationDegrees) {}

    static void Describe(Platform::Fields<RotationGoalContainer>& f) {
        f.Field("goalLayer", &RotationGoalContainer::goalLayer)
            .Field("goalRotation", &RotationGoalContainer::goalRotation);
    }
};

} // namespace Tovanel::ILVO
