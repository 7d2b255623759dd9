#pragma once

#include "framework/core/BaseModel.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Vec2.h"

#include <cstdint>

namespace Tovanel::Framework {

/// Tuning values of the game manager, set with the scene (content field "Model").
class GameManagerModel : public BaseModel {
public:
    float swipeThreshold = 0.0f;
    float parallaxSpeed = 0.0f;
    float inputHoverCheckMargin = 0.0f;
    float inputHoverDropTime = 0.0f;
    /// One bit per object layer.
    std::uint32_t inputLayerMask = 0;
    /// Pixels.
    Platform::Vec2 targetResolution;
    /// Seconds the solved picture plays on before the level-cleared card rises (0: at once).
    float rewardPauseSeconds = 0.0f;

    static void Describe(Platform::Fields<GameManagerModel>& f) {
        f.Field("swipeThreshold", &GameManagerModel::swipeThreshold)
            .Field("parallaxSpeed", &GameManagerModel::parallaxSpeed)
            .Field("inputHoverCheckMargin", &GameManagerModel::inputHoverCheckMargin)
            .Field("inputHoverDropTime", &GameManagerModel::inputHoverDropTime)
            .Field("inputLayerMask", &GameManagerModel::inputLayerMask)
            .Field("targetResolution", &GameManagerModel::targetResolution)
            .Field("rewardPauseSeconds", &GameManagerModel::rewardPauseSeconds);
    }
};

} // namespace Tovanel::Framework
