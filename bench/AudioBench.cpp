// The audio pool on the headless mixer: one second of the game's sound (the base track, a level
// track cross-fading in and four short effects requested again as they end) against copying the
// same second of samples; and one frame of the pool with 64 fading sources against 64 plain
// sources whose volumes the benchmark sets itself.
#include "game/GameTypes.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/ManagedAudio.h"
#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"

#include "RatioReporter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Tovanel::Framework::AudioManager;
using Tovanel::Framework::ManagedAudio;

namespace {

// Sixty steps of this length make the one second that the mixing benchmark plays per iteration.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPoolSources = 64;

// Null when the file cannot be read; the reason goes straight to stderr, so it shows although main
// turns the engine's log off there.
std::shared_ptr<Platform::AudioClip> Clip(const std::string& relative) {
    std::string error;
    auto clip = Platform::AudioClip::FromFile(std::filesystem::path(ILVO_SOURCE_DIR) / "content" / relative, error);
    if (!clip) std::fprintf(stderr, "AudioBench: %s\n", error.c_str());
    return clip;
}

// An engine with the headless mixer, the dispatcher and the registry the pool parks sources on.
struct AudioWorld {
    Platform::Engine engine;
    AudioWorld() {
        engine.Service<Platform::AudioSystem>().UseDevice(std::make_unique<Platform::HeadlessAudioDevice>(),
                                                          Platform::AudioBackend::Headless);
        engine.CreateGameObject("Dispatcher").AddComponent<Tovanel::Framework::TimeMaster>();
        engine.CreateGameObject("Registry").AddComponent<Tovanel::Framework::PrefabManager>();
        // One frame runs here, so the cost of the first step stays out of the timed loops.
        engine.Step(kFrame);
    }
};

const std::vector<std::string> kEffects = {"audio/PickUp.ogg", "audio/Snap.ogg", "audio/CardSlide.ogg",
                                           "audio/LevelCleared.ogg"};

void BM_MixOneSecondOnTheHeadlessMixer(benchmark::State& state) {
    AudioWorld world;
    auto base = Clip("audio/BaseMusic.ogg");
    auto level = Clip("bundles/music/level1Music.ogg");
    std::vector<std::shared_ptr<Platform::AudioClip>> effects;
    for (const auto& path : kEffects) effects.push_back(Clip(path));
    if (!base || !level) {
        state.SkipWithError("clips missing");
        return;
    }
    // The starting volumes fit toLevel being true: the first iteration fades the base track from 1
    // to 0 and the level track from 0 to 1. Both references are used for the whole run.
    ManagedAudio& baseTrack = AudioManager::RequestAudio(base, nullptr, true, 1.0f, nullptr);
    ManagedAudio& levelTrack = AudioManager::RequestAudio(level, nullptr, true, 0.0f, nullptr);
    bool toLevel = true;
    std::size_t next = 0;
    for (auto _ : state) {
        // Each second the music cross-fades one way or the other, as a level start or end does.
        baseTrack.SetVolume(toLevel ? 0.0f : 1.0f, true, 1.0f);
        levelTrack.SetVolume(toLevel ? 1.0f : 0.0f, true, 1.0f);
        // Each fade lasts the 60 frames of its iteration, so the direction must flip here;
        // otherwise the next iteration would ask for volumes already reached and mix no
        // cross-fade.
        toLevel = !toLevel;
        for (int frame = 0; frame < 60; ++frame) {
            // Six is the two music tracks plus four effects. The pool is topped up before each
            // step, so an effect that has left the used list is replaced at once. The index runs
            // on across iterations: request number 5, counted from 0, takes 5 % 4 = 1, the second
            // effect.
            while (AudioManager::usedAudioSources.size() < 6) {
                AudioManager::RequestAudio(effects[next++ % effects.size()], nullptr, false, 0.8f, nullptr);
            }
            world.engine.Step(kFrame);
        }
    }
    // An item is one frame, so the reported rate is frames per second, not seconds of sound.
    state.SetItemsProcessed(state.iterations() * 60);
    // Read once after the loop: the voices active at the end of the last frame, not an average.
    state.counters["voices"] =
        static_cast<double>(world.engine.Service<Platform::AudioSystem>().Device().ActiveVoiceCount());
}
BENCHMARK(BM_MixOneSecondOnTheHeadlessMixer)->Unit(benchmark::kMicrosecond);

void BM_CopyOneSecondOfTheSameSamples(benchmark::State& state) {
    // Six voices of one second of 16-bit samples at the clips' rate, copied into a mix buffer.
    auto base = Clip("audio/BaseMusic.ogg");
    // Channels are interleaved, so one second is rate times channels: 44100 Hz in stereo gives
    // 88200 samples. The fixed count stands in when the clip cannot be read.
    const std::size_t samples = base ? static_cast<std::size_t>(base->SampleRate()) * base->Channels() : 22050;
    std::vector<std::vector<std::int16_t>> voices(6, std::vector<std::int16_t>(samples, 1));
    // The voices land end to end and are not summed, so 88200 samples each need room for 529200.
    // The row therefore measures moving the data without any mixing arithmetic.
    std::vector<std::int16_t> out(samples * voices.size());
    for (auto _ : state) {
        std::int16_t* to = out.data();
        for (const auto& v : voices) {
            std::memcpy(to, v.data(), v.size() * sizeof(std::int16_t));
            to += v.size();
        }
        // Nothing reads the buffer afterwards; this and the clobber below keep the optimiser from
        // dropping the copies.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size() * sizeof(std::int16_t)));
}
BENCHMARK(BM_CopyOneSecondOfTheSameSamples)->Unit(benchmark::kMicrosecond);

// Measures a frame in which the pool itself moves every volume; its baseline is the row with plain
// sources.
void BM_PoolFrameWith64FadingSources(benchmark::State& state) {
    AudioWorld world;
    auto clip = Clip("audio/BaseMusic.ogg");
    std::vector<ManagedAudio*> sources;
    for (int i = 0; i < kPoolSources; ++i)
        sources.push_back(&AudioManager::RequestAudio(clip, nullptr, true, 0.0f, nullptr));
    for (auto _ : state) {
        // A finished fade is restarted towards the other end before the step: a goal of 1 turns to
        // 0, and a goal of 0 to 1. At half a second a fade spans about 30 frames, and without the
        // restart later frames would time idle sources.
        for (ManagedAudio* s : sources)
            if (!s->IsFading()) s->StartFade(s->FadeGoalVolume() > 0.5f ? 0.0f : 1.0f, 0.5f);
        world.engine.Step(kFrame);
    }
}
BENCHMARK(BM_PoolFrameWith64FadingSources)->Unit(benchmark::kMicrosecond);

// Uses the same world, clip and source count as the pool row, so the fixed cost of a step is in
// both and the ratio shows what the pool's management adds.
void BM_FrameWith64PlainSources(benchmark::State& state) {
    AudioWorld world;
    auto clip = Clip("audio/BaseMusic.ogg");
    std::vector<Platform::AudioSource*> sources;
    for (int i = 0; i < kPoolSources; ++i) {
        auto& s = world.engine.CreateGameObject("plain").AddComponent<Platform::AudioSource>();
        s.SetClip(clip);
        s.SetLoop(true);
        s.Play();
        sources.push_back(&s);
    }
    float t = 0.0f;
    for (auto _ : state) {
        // Climbs by 2/60 a frame, so 0 to 1 takes about 30 frames, the pace of the half-second
        // fades in the pool row; then it drops back to 0.
        t = t >= 1.0f ? 0.0f : t + kFrame * 2.0f;
        for (Platform::AudioSource* s : sources) s->SetVolume(t);
        world.engine.Step(kFrame);
    }
}
BENCHMARK(BM_FrameWith64PlainSources)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Registration comes before any benchmark builds an engine and adds components to it.
    Tovanel::ILVO::RegisterGameTypes();
    Platform::Log::SetStderrEnabled(false);
    // Must stay ahead of Initialize, which takes the flags it knows out of argv.
    const auto consoleOptions = BenchSupport::ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter(consoleOptions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Ratios need the finished rows, so they come after the run. The strings repeat the benchmark
    // function names, measured row first and baseline second; renaming a function means changing
    // them here too.
    reporter.PrintRatio("one second of sound on the headless mixer / copying its samples",
                        "BM_MixOneSecondOnTheHeadlessMixer", "BM_CopyOneSecondOfTheSameSamples");
    reporter.PrintRatio("pool frame, 64 fading sources / 64 plain sources", "BM_PoolFrameWith64FadingSources",
                        "BM_FrameWith64PlainSources");
    return 0;
}
