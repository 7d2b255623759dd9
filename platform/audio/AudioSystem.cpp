/*
 * Owns the sound device and keeps its voice clocks in step with the engine's unscaled time.
 * Sources reach the device through Device, which syncs first, while the Upkeep routine syncs and
 * refreshes every registered source once a frame. Replacing the device raises generation_, which
 * is how sources learn that their voice ids are void.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/SdlMixerAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Platform {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), device_(std::make_unique<HeadlessAudioDevice>()),
      syncedSeconds_(engine.GetTime().UnscaledTimeSeconds()) {
    // Started last, since the routine uses device_ and sources_.
    upkeep_ = engine_.Routines().Start(Upkeep());
}

// Upkeep loops without end on this object, so it has to stop before the members are destroyed.
AudioSystem::~AudioSystem() {
    // The engine destroys every object (and so every source) before its services.
    engine_.Routines().Stop(upkeep_);
}

// The one place that picks a device.
AudioBackend AudioSystem::Open(AudioBackend wanted) {
    if (wanted == AudioBackend::Sdl) {
        std::string error;
        if (auto sdl = SdlMixerAudioDevice::Open(error)) {
            Log::Info("audio: SDL_mixer device on driver '" + sdl->DriverName() + "'");
            UseDevice(std::move(sdl), AudioBackend::Sdl);
            return backend_;
        }
        Log::Warning("audio: cannot open the sound device (" + error + "); playing without sound");
    }
    UseDevice(std::make_unique<HeadlessAudioDevice>(), AudioBackend::Headless);
    return backend_;
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device, AudioBackend backend) {
    // Ignoring null keeps device_ set, as Sync and Device use it unchecked.
    if (!device) return;
    // The old device goes first: SDL_mixer allows one open device.
    device_.reset();
    device_ = std::move(device);
    backend_ = backend;
    ++generation_;
    // Time that passed before the swap must not be advanced on the new device.
    syncedSeconds_ = engine_.GetTime().UnscaledTimeSeconds();
}

void AudioSystem::Sync() {
    double now = engine_.GetTime().UnscaledTimeSeconds();
    // Only the first call in a frame advances: from 2.00 to 2.02 adds 0.02, and a second call
    // finds no difference.
    if (now > syncedSeconds_) device_->Advance(now - syncedSeconds_);
    syncedSeconds_ = now;
}

AudioDevice& AudioSystem::Device() {
    Sync();
    return *device_;
}

void AudioSystem::Register(AudioSource& source) {
    // Awake and Play can both register a source; a second entry would refresh it twice.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

Routine AudioSystem::Upkeep() {
    for (;;) {
        Sync();
        // RefreshVoice must not register or unregister sources, as that would change the list
        // during this loop.
        for (AudioSource* s : sources_) s->RefreshVoice();
        co_await NextFrame{};
    }
}

} // namespace Platform
