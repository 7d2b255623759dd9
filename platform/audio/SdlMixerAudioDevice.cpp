#include "platform/audio/SdlMixerAudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSliceDecoder.h"
#include "platform/engine/WorkerThreads.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <utility>

namespace Platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// Mix_OpenAudio counts this in sample frames: 1024 of them at 44100 Hz are about 23 ms of sound
// per mixing step.
constexpr int kChunkBytes = 1024;
constexpr int kInitialMixChannels = 16;

bool gOpen = false; // SDL_mixer has one device per process
bool gDecodeOnWorkers = true;
std::shared_future<void> gWorkerGate; // while valid, worker decodes wait for it
// Share of a 60 Hz frame that music decoded between frames (without worker threads) may take.
constexpr auto kSliceBudget = std::chrono::milliseconds(3);

} // namespace

struct SdlMixerAudioDevice::Decoded {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key = nullptr;
    Mix_Chunk* chunk = nullptr; // null when the clip could not be decoded (it then plays silently)
    // A long clip decodes on a worker; the chunk (and the decoder's complaint) arrive here.
    std::future<std::pair<Mix_Chunk*, std::string>> pending;
    // Without worker threads, it decodes in slices between frames instead.
    std::unique_ptr<ClipSliceDecoder> slices;
    [[nodiscard]] bool Ready() {
        if (slices) {
            if (!slices->Done()) return false;
            std::string complaint;
            chunk = slices->Take(complaint);
            if (!chunk) Log::Warning(complaint);
            slices.reset();
            return true;
        }
        if (!pending.valid()) return true;
        if (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        auto [decoded, complaint] = pending.get();
        chunk = decoded;
        if (!chunk) Log::Warning(complaint);
        return true;
    }
};

struct SdlMixerAudioDevice::Voice {
    VoiceId id = kNoVoice;
    int channel = -1;
    std::shared_ptr<const AudioClip> clip;
    Mix_Chunk* whole = nullptr; // owned by decoded_
    Decoded* decoding = nullptr; // while its clip decodes on a worker (owned by decoded_)
    Mix_Chunk* rest = nullptr; // owned: the part of `whole` after a start position
    bool loopAfterRest = false; // loop `whole` once `rest` has played
    bool waitingToStart = false; // paused before its channel started
};

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string& error) {
    if (gOpen) {
        error = "an SDL audio device is open already";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG); // Vorbis may also be built in; a missing plug-in shows up when decoding
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkBytes) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
    gOpen = true;
    Uint16 format = 0;
    int channels = 0;
    // The device may not open exactly as asked, so byte offsets use what it reports: 16-bit stereo
    // gives 16 / 8 * 2 = 4 bytes per frame.
    Mix_QuerySpec(&device->frequency_, &format, &channels);
    device->bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "";
    device->channelCount_ = Mix_AllocateChannels(kInitialMixChannels);
    // Pushed from the highest down, so that back() hands out channel 0 first.
    for (int c = device->channelCount_ - 1; c >= 0; --c) device->freeChannels_.push_back(c);
    return device;
}

SdlMixerAudioDevice::SdlMixerAudioDevice() = default;

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& v : voices_) {
        if (v->rest) Mix_FreeChunk(v->rest);
    }
    voices_.clear();
    for (auto& d : decoded_) {
        if (d->pending.valid()) d->pending.wait();
        (void)d->Ready();
        if (d->chunk) Mix_FreeChunk(d->chunk);
    }
    decoded_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

namespace {

std::pair<Mix_Chunk*, std::string> DecodeClip(const AudioClip& clip) {
    const std::string& bytes = clip.Bytes();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    return {chunk, chunk ? std::string() : "audio: cannot decode clip '" + clip.Name() + "': " + Mix_GetError()};
}

// Decoding a compressed or long clip takes milliseconds per second of sound: music is decoded
// on a worker and starts sounding when it is ready (its clock runs from the start all the
// same). Short uncompressed effects are ready at once.
constexpr double kLongSeconds = 2.0;
bool TakesAWhile(const AudioClip& clip) {
    return clip.Encoding() != AudioEncoding::Wav || clip.LengthSeconds() > kLongSeconds;
}
bool OnWorkers() { return gDecodeOnWorkers && WorkerThreadsAvailable(); }
// Without worker threads (a web page) long compressed clips (music) are decoded between frames,
// a slice each; a short effect takes a millisecond or two and is ready at once, so that it sounds
// from its start, and a WAV only needs converting.
bool DecodesInSlices(const AudioClip& clip) {
    return !OnWorkers() && clip.Encoding() == AudioEncoding::OggVorbis && clip.LengthSeconds() > kLongSeconds;
}

} // namespace

SdlMixerAudioDevice::Decoded& SdlMixerAudioDevice::Decode(const std::shared_ptr<const AudioClip>& clip) {
    // Forget the decodings of clips that are gone (no voice holds them either).
    std::erase_if(decoded_, [](const std::unique_ptr<Decoded>& d) {
        if (!d->clip.expired() || !d->Ready()) return false;
        if (d->chunk) Mix_FreeChunk(d->chunk);
        return true;
    });
    for (auto& d : decoded_) {
        if (d->key == clip.get() && !d->clip.expired()) return *d;
    }
    auto d = std::make_unique<Decoded>();
    d->clip = clip;
    d->key = clip.get();
    if (OnWorkers() && TakesAWhile(*clip)) {
        // The worker holds the clip, so its bytes outlive the decoding.
        d->pending = std::async(std::launch::async, [clip, gate = gWorkerGate] {
            if (gate.valid()) gate.wait();
            return DecodeClip(*clip);
        });
    } else if (DecodesInSlices(*clip)) {
        // Begun at the next Advance, which shares one budget among all the clips under way.
        d->slices = std::make_unique<ClipSliceDecoder>(clip);
    } else {
        auto [chunk, complaint] = DecodeClip(*clip);
        d->chunk = chunk;
        if (!chunk) Log::Warning(complaint);
    }
    decoded_.push_back(std::move(d));
    return *decoded_.back();
}

VoiceId SdlMixerAudioDevice::Start(const VoiceDef& def) {
    VoiceId id = clock_.Start(def);
    if (!clock_.IsActive(id) || !def.clip) return id;
    if (freeChannels_.empty()) {
        int grown = Mix_AllocateChannels(channelCount_ * 2);
        for (int c = grown - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
        channelCount_ = grown;
    }
    auto v = std::make_unique<Voice>();
    v->id = id;
    v->clip = def.clip;
    Decoded& decoded = Decode(def.clip);
    v->channel = freeChannels_.back();
    freeChannels_.pop_back();
    Mix_Volume(v->channel, static_cast<int>(std::lround(clock_.GetVolume(id) * MIX_MAX_VOLUME)));
    if (decoded.Ready()) {
        v->whole = decoded.chunk;
        PlayFrom(*v, clock_.GetTime(id));
    } else {
        v->decoding = &decoded;
    }
    voices_.push_back(std::move(v));
    return id;
}

void SdlMixerAudioDevice::PlayFrom(Voice& v, double seconds) {
    if (v.decoding) return; // it starts where its clock is once decoded
    Mix_HaltChannel(v.channel);
    if (v.rest) Mix_FreeChunk(v.rest);
    v.rest = nullptr;
    v.loopAfterRest = false;
    v.waitingToStart = false;
    if (!v.whole) return;
    bool loop = clock_.IsLooping(v.id);
    auto frame = static_cast<Uint32>(std::max(0.0, std::floor(seconds * frequency_)));
    Uint32 offset = std::min(frame * static_cast<Uint32>(bytesPerFrame_), v.whole->alen);
    if (offset == 0) {
        Mix_PlayChannel(v.channel, v.whole, loop ? -1 : 0);
        return;
    }
    // A chunk over the tail of the decoded samples (it does not own them).
    v.rest = Mix_QuickLoad_RAW(v.whole->abuf + offset, v.whole->alen - offset);
    if (!v.rest) return;
    v.loopAfterRest = loop;
    Mix_PlayChannel(v.channel, v.rest, 0);
}

// Leaves the voice without a channel, so the caller has to drop it from voices_ right after.
void SdlMixerAudioDevice::Release(Voice& v) {
    Mix_HaltChannel(v.channel);
    if (v.rest) Mix_FreeChunk(v.rest);
    v.rest = nullptr;
    freeChannels_.push_back(v.channel);
    v.channel = -1;
}

void SdlMixerAudioDevice::ReleaseEnded() {
    std::erase_if(voices_, [this](std::unique_ptr<Voice>& v) {
        if (clock_.IsActive(v->id)) return false;
        Release(*v);
        return true;
    });
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
    // Only the clock is told; the sweep then finds the voice inactive and frees its channel.
    clock_.Stop(voice);
    ReleaseEnded();
}

void SdlMixerAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (clock_.IsPaused(voice) == paused) return;
    clock_.SetPaused(voice, paused);
    Voice* v = Find(voice);
    if (!v) return;
    if (paused) {
        Mix_Pause(v->channel);
    } else if (v->waitingToStart || v->decoding) {
        PlayFrom(*v, clock_.GetTime(voice));
    } else {
        Mix_Resume(v->channel);
    }
}

void SdlMixerAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (clock_.IsLooping(voice) == loop) return;
    // Must come before Seek, because PlayFrom reads the loop flag from the clock.
    clock_.SetLoop(voice, loop);
    // A playing channel's loop count is fixed, so the sound restarts where it is.
    Seek(voice, clock_.GetTime(voice));
}

void SdlMixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    clock_.SetVolume(voice, volume);
    if (Voice* v = Find(voice)) {
        Mix_Volume(v->channel, static_cast<int>(std::lround(clock_.GetVolume(voice) * MIX_MAX_VOLUME)));
    }
}

void SdlMixerAudioDevice::Seek(VoiceId voice, double seconds) {
    clock_.Seek(voice, seconds);
    Voice* v = Find(voice);
    if (!v) return;
    if (!clock_.IsActive(voice)) {
        // The seek ended the voice, so this destroys it and v must not be used afterwards.
        ReleaseEnded();
    } else if (clock_.IsPaused(voice)) {
        Mix_HaltChannel(v->channel);
        v->waitingToStart = true;
    } else {
        PlayFrom(*v, clock_.GetTime(voice));
    }
}

void SdlMixerAudioDevice::Advance(double elapsedSeconds) {
    clock_.Advance(elapsedSeconds);
    ReleaseEnded();
    DecodeSlices(kSliceBudget);
    StartDecoded();
    for (auto& v : voices_) {
        if (!v->loopAfterRest || clock_.IsPaused(v->id) || Mix_Playing(v->channel)) continue;
        Mix_FreeChunk(v->rest);
        v->rest = nullptr;
        v->loopAfterRest = false;
        Mix_PlayChannel(v->channel, v->whole, -1);
    }
}

void SdlMixerAudioDevice::StartDecoded() {
    for (auto& v : voices_) {
        if (!v->decoding || !v->decoding->Ready()) continue;
        v->whole = v->decoding->chunk;
        v->decoding = nullptr;
        if (clock_.IsPaused(v->id)) {
            v->waitingToStart = true;
        } else {
            PlayFrom(*v, clock_.GetTime(v->id));
        }
    }
}

void SdlMixerAudioDevice::DecodeSlices(std::chrono::steady_clock::duration budget) {
    const auto start = std::chrono::steady_clock::now();
    for (auto& d : decoded_) {
        if (!d->slices || d->slices->Done()) continue;
        if (d->clip.use_count() <= 1) {
            d->slices.reset(); // nothing but the decoding holds the clip any more
            continue;
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent >= budget) return;
        (void)d->slices->Step(budget - spent);
    }
}

void SdlMixerAudioDevice::WaitForDecodes() {
    for (auto& d : decoded_) {
        if (d->pending.valid()) d->pending.wait();
        if (d->slices) d->slices->Finish();
    }
    StartDecoded();
}

void SdlMixerAudioDevice::SetDecodeOnWorkers(bool onWorkers) { gDecodeOnWorkers = onWorkers; }

void SdlMixerAudioDevice::HoldWorkerDecodesUntil(std::shared_future<void> release) { gWorkerGate = std::move(release); }

bool SdlMixerAudioDevice::IsDecoding(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->decoding;
}

bool SdlMixerAudioDevice::IsChannelBusy(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Mix_Playing(v->channel) != 0;
}

SdlMixerAudioDevice::Voice* SdlMixerAudioDevice::Find(VoiceId voice) {
    for (auto& v : voices_) {
        if (v->id == voice) return v.get();
    }
    return nullptr;
}

const SdlMixerAudioDevice::Voice* SdlMixerAudioDevice::Find(VoiceId voice) const {
    for (const auto& v : voices_) {
        if (v->id == voice) return v.get();
    }
    return nullptr;
}

} // namespace Platform
