#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Platform {

class AudioClip;

/// A voice a device plays; 0 is no voice.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

/// How a voice starts (copied by the device).
struct VoiceDef {
    std::shared_ptr<const AudioClip> clip;
    /// Position to start from, in seconds (clamped to the clip; looping clips wrap).
    double startSeconds = 0.0;
    /// Final volume 0..1 (the source's volume times its mixer groups' gains).
    float volume = 1.0f;
    bool loop = false;
};

/// Where sound goes: the headless mixer (clocks only) or the SDL2_mixer device (clocks and real
/// playback). A device keeps every voice's playback position, advanced by Advance with the
/// engine's unscaled frame time: a non-looping voice ends when its position reaches the clip's
/// length, a looping one wraps, a paused one holds its position. Ended and stopped voices are
/// forgotten; their ids are never reused. Main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    [[nodiscard]] virtual std::string_view Name() const = 0;
    /// Starts a voice; a voice whose start lies at or past the end of a non-looping clip ends at once.
    [[nodiscard]] virtual VoiceId Start(const VoiceDef& def) = 0;
    /// Stops a voice at once (unknown or ended voices are ignored, as in every call below).
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    /// Final volume 0..1 (values outside are clamped).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Moves the position (seconds; clamped to 0..length, looping clips wrap); seeking a
    /// non-looping voice to its end ends it.
    virtual void Seek(VoiceId voice, double seconds) = 0;
    /// True from Start until the voice is stopped or ends (also while paused).
    [[nodiscard]] virtual bool IsActive(VoiceId voice) const = 0;
    [[nodiscard]] virtual bool IsPaused(VoiceId voice) const = 0;
    /// Playback position in seconds; 0 for a voice that is not active.
    [[nodiscard]] virtual double GetTime(VoiceId voice) const = 0;
    /// Final volume of an active voice; 0 for others.
    [[nodiscard]] virtual float GetVolume(VoiceId voice) const = 0;
    /// Advances every playing (not paused) voice by elapsedSeconds.
    virtual void Advance(double elapsedSeconds) = 0;
    /// Number of active voices.
    [[nodiscard]] virtual std::size_t ActiveVoiceCount() const = 0;
};

} // namespace Platform
