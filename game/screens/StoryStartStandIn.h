#pragma once

#include "framework/core/MonoListener.h"
#include "platform/engine/Routine.h"

namespace Tovanel::ILVO {

/// Until the story screen and its start button exist, this moves a level on to MAIN_PHASE once
/// its story state has settled (the level scene has loaded), as the player pressing start will.
/// It lives in the main scene beside the game manager; remove it when the story screen lands.
class StoryStartStandIn final : public Framework::MonoListener {
public:
    void Awake() override;
    void OnGameStateChanged(const void* sender, const Framework::GameStateEventArgs& e) override;

private:
    Platform::Routine StartPlayingNextFrame();
};

} // namespace Tovanel::ILVO
