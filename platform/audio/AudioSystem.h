#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class AudioSource;
class Engine;

/// Which device plays sound.
enum class AudioBackend { Headless, Sdl };

/// The engine's audio: the device in use and the link between it and the engine's clock. It is
/// an engine service (engine.Service<AudioSystem>()), built with the headless mixer; the start-up
/// code picks the device once with Open before anything plays.
///
/// Audio runs on unscaled time: a time scale of 0 pauses the game, not its music. Voice clocks
/// are brought to the engine's unscaled time whenever a source asks (so every query within a
/// frame sees that frame's time), and once per frame (step 4) the volumes of all sources are
/// sent again, so mixer parameter changes are heard from that frame on.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the device for a backend and returns the backend now in use: for Sdl the
    /// SDL2_mixer device, or, with a warning, the headless mixer when SDL cannot open one.
    AudioBackend Open(AudioBackend wanted);
    /// Replaces the device; sounds of the old device end.
    void UseDevice(std::unique_ptr<AudioDevice> device, AudioBackend backend);
    [[nodiscard]] AudioBackend Backend() const { return backend_; }

    /// The device, with its clocks brought to the engine's current unscaled time.
    [[nodiscard]] AudioDevice& Device();
    /// Changes whenever the device is replaced (voice ids of an older device mean nothing).
    [[nodiscard]] std::uint64_t DeviceGeneration() const { return generation_; }

    /// Sources register while they live, to have their volumes refreshed every frame.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

private:
    void Sync();
    Routine Upkeep();

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    AudioBackend backend_ = AudioBackend::Headless;
    std::uint64_t generation_ = 1;
    double syncedSeconds_ = 0.0;
    std::vector<AudioSource*> sources_;
    RoutineHandle upkeep_;
};

} // namespace Platform
