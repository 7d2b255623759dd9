#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// Real playback on SDL2_mixer: every voice has its own mixer channel; a clip is decoded to the
/// device's format the first time it plays and kept while the clip lives. Compressed and long
/// clips (music) decode on a worker thread and sound once ready, from where their clock is by
/// then; short uncompressed ones are ready at once. Without worker threads, long compressed
/// clips decode a slice at each Advance instead, so that music never stalls a frame. SDL_mixer does not
/// report where a channel is in its sound, so positions come from a headless clock advanced
/// with the same frame time (the two differ by at most a frame after a long hitch).
///
/// A looping voice started or moved away from the clip's start plays the rest of the clip once
/// and then loops the whole clip from the next Advance (a gap of up to one frame at that first
/// wrap). Only one can be open at a time (SDL_mixer is process-wide).
class SdlMixerAudioDevice final : public AudioDevice {
public:
    /// Opens SDL's audio device (the driver SDL_AUDIODRIVER names, "dummy" plays into nothing);
    /// null with `error` when SDL cannot open one or another is open already.
    [[nodiscard]] static std::unique_ptr<SdlMixerAudioDevice> Open(std::string& error);
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    [[nodiscard]] std::string_view Name() const override { return "sdl"; }
    [[nodiscard]] VoiceId Start(const VoiceDef& def) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Seek(VoiceId voice, double seconds) override;
    [[nodiscard]] bool IsActive(VoiceId voice) const override { return clock_.IsActive(voice); }
    [[nodiscard]] bool IsPaused(VoiceId voice) const override { return clock_.IsPaused(voice); }
    [[nodiscard]] double GetTime(VoiceId voice) const override { return clock_.GetTime(voice); }
    [[nodiscard]] float GetVolume(VoiceId voice) const override { return clock_.GetVolume(voice); }
    void Advance(double elapsedSeconds) override;
    [[nodiscard]] std::size_t ActiveVoiceCount() const override { return clock_.ActiveVoiceCount(); }

    /// The SDL audio driver in use.
    [[nodiscard]] const std::string& DriverName() const { return driver_; }
    /// True while SDL_mixer has a sound on the voice's channel (playing or paused).
    [[nodiscard]] bool IsChannelBusy(VoiceId voice) const;
    /// Clips decoded (or decoding) and kept for playback.
    [[nodiscard]] std::size_t DecodedClipCount() const { return decoded_.size(); }
    /// True while the voice's clip is still being decoded (until the Advance after it is done).
    [[nodiscard]] bool IsDecoding(VoiceId voice) const;
    /// Waits for every clip being decoded and starts the voices that waited for them.
    void WaitForDecodes();
    /// Whether long clips decode on worker threads (the default where threads exist) or in
    /// slices between frames, as where there are none (tests).
    static void SetDecodeOnWorkers(bool onWorkers);
    /// Worker decodes begun from now on wait until `release` is ready, so that a test can see a
    /// decode under way however fast the worker is; an empty future lets them run at once again.
    static void HoldWorkerDecodesUntil(std::shared_future<void> release);

private:
    struct Decoded;
    struct Voice;
    SdlMixerAudioDevice();
    [[nodiscard]] Decoded& Decode(const std::shared_ptr<const AudioClip>& clip);
    [[nodiscard]] Voice* Find(VoiceId voice);
    [[nodiscard]] const Voice* Find(VoiceId voice) const;
    void PlayFrom(Voice& v, double seconds);
    void Release(Voice& v);
    void ReleaseEnded();
    void StartDecoded();
    void DecodeSlices(std::chrono::steady_clock::duration budget);

    HeadlessAudioDevice clock_;
    std::vector<std::unique_ptr<Decoded>> decoded_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    std::string driver_;
};

} // namespace Platform
