#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <memory>

namespace Platform {

class AudioClip;
class AudioMixerGroup;
template <class T>
class Fields;

/// Plays a clip on the engine's audio device (non-spatial). Content fields: "clip" (a WAV or OGG
/// path), "output" (a mixer group, "<mixer file>#<group>"), "volume" (0..1), "loop",
/// "playOnAwake"; bindable methods Play, Stop, Pause, UnPause.
///
/// It plays at volume × the gains of its output group and that group's parents (clamped to
/// 0..1), on unscaled time (see AudioSystem). A non-looping clip stops by itself in the first
/// frame whose time reaches its length, and its time reads 0 again.
class AudioSource : public Component {
public:
    static void Describe(Fields<AudioSource>& fields);

    [[nodiscard]] const std::shared_ptr<AudioClip>& GetClip() const { return clip_; }
    /// Changes the clip; a sound playing stops.
    void SetClip(std::shared_ptr<AudioClip> clip);
    [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& GetOutput() const { return output_; }
    /// Routes the output to a mixer group (null: straight to the device).
    void SetOutput(std::shared_ptr<AudioMixerGroup> group);

    /// Plays the clip from the start, or from the time set while stopped; a sound playing starts
    /// over. Without a clip it warns and does nothing.
    void Play();
    /// Stops and rewinds to 0.
    void Stop();
    /// Holds the sound where it is (IsPlaying is then false, the time stays).
    void Pause();
    /// Goes on from where Pause held it.
    void UnPause();
    /// True while the clip sounds: played, not paused, not ended or stopped.
    [[nodiscard]] bool IsPlaying();
    [[nodiscard]] bool IsPaused();

    /// Playback position in seconds.
    [[nodiscard]] double GetTime();
    /// Moves the playback position (seconds; clamped to 0..length, wrapped for a looping clip;
    /// moving a non-looping clip to its end ends it). While stopped, the next Play starts there.
    void SetTime(double seconds);

    [[nodiscard]] bool IsLooping() const { return loop_; }
    void SetLoop(bool loop);
    [[nodiscard]] float GetVolume() const { return volume_; }
    /// Sets the volume (clamped to 0..1).
    void SetVolume(float volume);
    /// The volume the device plays at: volume × the output group chain's gains, clamped to 0..1.
    [[nodiscard]] float GetEffectiveVolume() const;
    [[nodiscard]] bool PlaysOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Called by the audio system once per frame: sends the effective volume again and lets go of
    /// an ended voice.
    void RefreshVoice();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The device, when this source has a live voice on it (nullptr otherwise, and the voice is
    // forgotten).
    [[nodiscard]] AudioDevice* VoiceDevice();
    void StopVoice();

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> output_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;

    VoiceId voice_ = kNoVoice;
    std::uint64_t generation_ = 0; // of the device the voice is on
    double startSeconds_ = 0.0; // where the next Play starts
    float sentVolume_ = -1.0f;
    bool registered_ = false;
};

} // namespace Platform
