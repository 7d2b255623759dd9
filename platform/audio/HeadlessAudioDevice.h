#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace Platform {

/// The mixer of headless runs: no sound, only exact playback clocks advanced by the engine's
/// frame time, so a test can tell on which frame a clip ends. The SDL device keeps its clocks
/// with one of these too.
class HeadlessAudioDevice final : public AudioDevice {
public:
    /// Positions within this of a clip's end count as the end: frame times are sums of floats, and
    /// sixty frames of 1/60 s must end a one-second clip on the sixtieth frame.
    static constexpr double kEndToleranceSeconds = 1e-6;

    [[nodiscard]] std::string_view Name() const override { return "headless"; }
    [[nodiscard]] VoiceId Start(const VoiceDef& def) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Seek(VoiceId voice, double seconds) override;
    [[nodiscard]] bool IsActive(VoiceId voice) const override { return Find(voice) != nullptr; }
    [[nodiscard]] bool IsPaused(VoiceId voice) const override;
    [[nodiscard]] double GetTime(VoiceId voice) const override;
    [[nodiscard]] float GetVolume(VoiceId voice) const override;
    void Advance(double elapsedSeconds) override;
    [[nodiscard]] std::size_t ActiveVoiceCount() const override { return voices_.size(); }

    /// Whether a voice loops (false for voices that are not active).
    [[nodiscard]] bool IsLooping(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id = kNoVoice;
        double lengthSeconds = 0.0;
        double position = 0.0;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    [[nodiscard]] Voice* Find(VoiceId voice);
    [[nodiscard]] const Voice* Find(VoiceId voice) const;
    // Wraps or ends a voice whose position reached its clip's end; false when it ended.
    [[nodiscard]] static bool Settle(Voice& v);

    std::vector<Voice> voices_; // in id order
    VoiceId nextId_ = 1;
};

} // namespace Platform
