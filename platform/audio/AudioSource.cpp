/*
 * Plays one clip as a voice on the audio system's current device. The source holds only a voice id
 * and the generation of the device that issued it, and its methods reach the device through
 * VoiceDevice, which first checks that both still hold. While a voice is live the device owns the
 * playback position; otherwise startSeconds_ holds where the next Play begins. Volume reaches the
 * device at Play and then through RefreshVoice, which sends it only when it has changed.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip_)
        .Field("output", &AudioSource::output_)
        .Custom("volume",
                [](AudioSource& s, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
                    float v = s.volume_;
                    ReadValue(j, v, ctx, ptr);
                    if (v < 0.0f || v > 1.0f) ctx.Error(ptr, "volume " + j.Dump() + " is outside 0..1");
                    // Out-of-range content is reported and also clamped, so 1.5 is an error and
                    // stores 1.
                    s.volume_ = std::clamp(v, 0.0f, 1.0f);
                })
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Stop also clears the start time, which was a position in the old clip.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    output_ = std::move(group);
    RefreshVoice();
}

AudioDevice* AudioSource::VoiceDevice() {
    if (voice_ == kNoVoice) return nullptr;
    AudioSystem& system = GetEngine().Service<AudioSystem>();
    AudioDevice& device = system.Device();
    // Device() has just advanced the clocks, so a sound that ran out by now already counts as
    // ended. The generation is compared first because a new device may give the same id to another
    // source's voice.
    if (system.DeviceGeneration() != generation_ || !device.IsActive(voice_)) {
        // It ended by itself (or its device is gone): a finished sound rewinds.
        voice_ = kNoVoice;
        startSeconds_ = 0.0;
        return nullptr;
    }
    return &device;
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource on '" + Name() + "': Play without a clip");
        return;
    }
    // StopVoice rather than Stop, which would discard a time set while stopped. While a voice is
    // live startSeconds_ is 0, so playing again starts over.
    StopVoice();
    AudioSystem& system = GetEngine().Service<AudioSystem>();
    // Play may come before Awake, and the volume is refreshed only for registered sources.
    if (!registered_) {
        system.Register(*this);
        registered_ = true;
    }
    VoiceDef def;
    def.clip = clip_;
    def.startSeconds = startSeconds_;
    def.loop = loop_;
    def.volume = sentVolume_ = GetEffectiveVolume();
    // The start time serves once: after SetTime(3), the first Play starts at 3 and the next at 0.
    startSeconds_ = 0.0;
    voice_ = system.Device().Start(def);
    generation_ = system.DeviceGeneration();
}

void AudioSource::StopVoice() {
    if (AudioDevice* device = VoiceDevice()) device->Stop(voice_);
    voice_ = kNoVoice;
}

void AudioSource::Stop() {
    StopVoice();
    startSeconds_ = 0.0;
}

void AudioSource::Pause() {
    if (AudioDevice* device = VoiceDevice()) device->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioDevice* device = VoiceDevice()) device->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() {
    AudioDevice* device = VoiceDevice();
    return device && !device->IsPaused(voice_);
}

bool AudioSource::IsPaused() {
    AudioDevice* device = VoiceDevice();
    return device && device->IsPaused(voice_);
}

double AudioSource::GetTime() {
    if (AudioDevice* device = VoiceDevice()) return device->GetTime(voice_);
    // Reads 0 after a sound ends by itself, because VoiceDevice has just reset it.
    return startSeconds_;
}

void AudioSource::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("AudioSource on '" + Name() + "': playback time set to " + std::to_string(seconds));
        return;
    }
    if (AudioDevice* device = VoiceDevice()) {
        device->Seek(voice_, seconds);
        return;
    }
    double length = clip_ ? clip_->LengthSeconds() : 0.0;
    seconds = std::max(0.0, seconds);
    // With a 4-second clip, 10 becomes 2 when looping and 4 otherwise, where the next Play ends at
    // once. Without a clip the length is 0, and so is the result.
    startSeconds_ = loop_ && length > 0.0 ? std::fmod(seconds, length) : std::min(seconds, length);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioDevice* device = VoiceDevice()) device->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would pass NaN on, so it is turned into silence first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    RefreshVoice();
}

float AudioSource::GetEffectiveVolume() const {
    float gain = output_ ? output_->ChainGain() : 1.0f;
    // A boost can't exceed full scale: 0.8 at +10 dB is about 2.5 and plays at 1.
    return std::clamp(volume_ * gain, 0.0f, 1.0f);
}

void AudioSource::RefreshVoice() {
    AudioDevice* device = VoiceDevice();
    if (!device) return;
    float volume = GetEffectiveVolume();
    if (volume == sentVolume_) return;
    device->SetVolume(voice_, volume);
    sentVolume_ = volume;
}

void AudioSource::Awake() {
    GetEngine().Service<AudioSystem>().Register(*this);
    registered_ = true;
}

void AudioSource::OnEnable() {
    // Runs at every enable, so a source that is disabled and enabled again starts from the
    // beginning.
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    // The system keeps a raw pointer to each registered source and uses it every frame, so it must
    // be removed before this object goes. The service may be absent here, hence FindService.
    if (AudioSystem* system = GetEngine().FindService<AudioSystem>(); system && registered_) system->Unregister(*this);
    registered_ = false;
}

} // namespace Platform
