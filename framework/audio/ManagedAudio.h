#pragma once

#include "framework/core/MonoListener.h"

#include <memory>

namespace Platform {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class Transform;
} // namespace Platform

namespace Tovanel::Framework {

/// A pooled audio source: the platform source on the same scene object plus volume fades and a
/// timed return to the pool (AudioManager). Fades and end times run on scaled game time, so they
/// stand still while the game is paused; the sound itself plays on the device's clock.
///
/// A non-looping source goes back to the pool at the first frame after its end time (the clip's
/// length from the start, or StartDestruction's), paused or not. A looping one never goes back
/// by itself; its owner resets or destroys it.
class ManagedAudio final : public MonoListener {
public:
    /// First-time set-up of a new source: adds the platform source and names the object.
    void Setup();
    /// Routes (when a group is given), starts the clip, sets loop and volume, moves the object
    /// under parentObject and names it after the clip; a non-looping clip gets its end time.
    void AsignAudio(std::shared_ptr<Platform::AudioClip> myClip, Platform::Transform* parentObject, bool looping,
                    float volume, std::shared_ptr<Platform::AudioMixerGroup> mixerGroup);

    /// Length of the current clip in seconds (0 without a clip).
    [[nodiscard]] float ClipLenght() const;
    /// Playback position in seconds.
    [[nodiscard]] float ClipTime() const;

    /// With fading, a fade of fadingSpeed seconds to volume; without, the volume at once (a
    /// running fade goes on and overrides it on its next step).
    void SetVolume(float volume, bool fading, float fadingSpeed);
    /// Fades to goalVolume over fadingSpeed seconds. A running fade is first completed (its goal
    /// volume set at once); with none running, a goal equal to the current volume is ignored.
    void StartFade(float goalVolume, float fadingSpeed);
    /// Moves the playback position (seconds).
    void SetTime(float time);
    /// True resumes a paused source, false pauses it.
    void SetRunning(bool isRunning);
    /// A non-looping source returns to the pool lifeTime seconds of game time from now.
    void StartDestruction(float lifeTime);
    /// Stops, parks the object under the registry's object and returns the source to the pool.
    void Reset();

    void OnUpdate() override;
    void OnDestroy() override;

    [[nodiscard]] Platform::AudioSource* AudioSource() const { return myAudioSource; }
    [[nodiscard]] bool IsLooping() const { return useLooping; }
    [[nodiscard]] bool IsFading() const { return isFading; }
    [[nodiscard]] float FadeGoalVolume() const { return fadeGoalVolume; }
    [[nodiscard]] double DeathTime() const { return deathTime; }
    /// The source's own volume (before mixer gains).
    [[nodiscard]] float Volume() const;

private:
    [[nodiscard]] double GameTime() const;

    Platform::AudioSource* myAudioSource = nullptr;
    double deathTime = 0.0;
    bool useLooping = false;
    bool isFading = false;
    double fadeTime = 0.0; // double: sixty float steps of 1/60 must reach 1
    float fadeStartVolume = 0.0f;
    float fadeGoalVolume = 0.0f;
    float fadingSpeed = 1.0f;
};

} // namespace Tovanel::Framework
