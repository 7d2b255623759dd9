#pragma once

#include "framework/core/MonoListener.h"

#include <memory>
#include <vector>

namespace Platform {
class AudioClip;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {

/// Plays one clip of a set, chosen at random, through the audio pool on the registry's music
/// group, under the game manager (content type "PlayRandomSound"; bindable method PlaySound).
/// For ambience it can also play by itself: with "intervalMax" above 0 it plays at random
/// intervals between "intervalMin" and "intervalMax" seconds of game time, the first one such an
/// interval after it became active.
class PlayRandomSound final : public Framework::MonoListener {
public:
    static void Describe(Platform::Fields<PlayRandomSound>& f);

    /// Requests a random clip of allSounds, not looping, at volume 1; nothing without clips.
    void PlaySound();

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::vector<std::shared_ptr<Platform::AudioClip>> allSounds;
    float intervalMin = 0.0f;
    float intervalMax = 0.0f;

private:
    void ScheduleNext();
    double nextTime = 0.0;
};

} // namespace Tovanel::ILVO
