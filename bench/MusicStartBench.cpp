// The main thread's part in starting a level's music, from the music bundle installed beside the
// game (a file:// address): the call that starts the level's track and the frames until the
// track plays, each frame's main-thread CPU time summed and the worst one reported.
// - the baseline: the level's own clip as the game ships it (some tens of kilobytes);
// - a bundle whose clip entry is 60 MB of Ogg page headers after one real page: the entry is
//   inflated and its length scanned before the clip can be refused.
#include "game/audio/MusicManager.h"

#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"

#include "BenchMain.h"
#include "GameContent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/BundlePacker.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kShipped = std::filesystem::path(ILVO_SOURCE_DIR) / "content" / "bundles" / "music";

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One real Ogg page of a shipped clip, then page headers that each claim a full page of body.
std::string HostileOgg(std::size_t bytes) {
    std::string error;
    const std::string ogg = Platform::ReadWholeFile(kShipped / "level1Music.ogg", error).value_or("");
    if (ogg.size() < 28) return ogg;
    const std::size_t firstPage = 27 + 1 + static_cast<unsigned char>(ogg[27]);
    std::string header = ogg.substr(0, 27);
    header[5] = 0;
    for (int i = 6; i < 14; ++i) header[i] = 1;
    header[26] = static_cast<char>(255);
    header += std::string(255, static_cast<char>(255));
    std::string hostile = ogg.substr(0, firstPage);
    hostile.reserve(bytes + header.size());
    while (hostile.size() < bytes) hostile += header;
    return hostile;
}

// A folder served as the music bundle's address, holding a bundle named "music".
std::filesystem::path PackBundle(bool hostile) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ilvo_music_start_" + std::to_string(getpid()) + (hostile ? "_hostile" : "_shipped"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "src");
    if (hostile) {
        std::ofstream(folder / "src" / "level1Music.ogg", std::ios::binary) << HostileOgg(std::size_t{60} << 20);
    } else {
        std::filesystem::copy_file(kShipped / "level1Music.ogg", folder / "src" / "level1Music.ogg");
    }
    std::string error;
    if (!Platform::PackBundleFolder(folder / "src", folder / "music", error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return folder;
}

void StartLevelMusic(benchmark::State& state, bool hostile) {
    const std::filesystem::path folder = PackBundle(hostile);
    double worstFrameMs = 0.0;
    double startCallMs = 0.0;
    for (auto _ : state) {
        Platform::Engine engine;
        BenchSupport::UseGameContent(engine, folder / "data");
        engine.Service<Platform::AudioSystem>().UseDevice(std::make_unique<Platform::HeadlessAudioDevice>(),
                                                          Platform::AudioBackend::Headless);
        engine.CreateGameObject("Dispatcher").AddComponent<Tovanel::Framework::TimeMaster>();
        engine.CreateGameObject("Registry").AddComponent<Tovanel::Framework::PrefabManager>();
        Platform::Transform& parent = engine.CreateGameObject("GameManager").GetTransform();
        engine.Step(kFrame);
        Tovanel::ILVO::MusicBundleSource source;
        source.baseUrl = "file://" + folder.string() + "/";
        source.cacheFolder = folder / "cache";
        std::string error;
        auto base = Platform::AudioClip::FromFile(kShipped / "level2Music.ogg", error);
        Tovanel::ILVO::MusicManager music(base, parent, source);
        // Bounded in wall-clock time: the bundle is opened on a worker.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!music.IsBundleLoadDone() && std::chrono::steady_clock::now() < giveUp) engine.Step(kFrame);
        if (!music.MusicBundle()) {
            std::filesystem::remove_all(folder);
            return state.SkipWithError("the bundle did not open");
        }

        // The start, then frames until the read has been taken (or a second has passed).
        const double before = ThreadCpuMs();
        music.StartLevelAudio("level1Music", "");
        double mainMs = ThreadCpuMs() - before;
        startCallMs = std::max(startCallMs, mainMs);
        double worst = mainMs;
        for (int frame = 0; frame < 60; ++frame) {
            const double f = ThreadCpuMs();
            engine.Step(kFrame);
            const double spent = ThreadCpuMs() - f;
            mainMs += spent;
            worst = std::max(worst, spent);
            if (music.CurrentMusic() && !hostile) break;
        }
        worstFrameMs = std::max(worstFrameMs, worst);
        state.SetIterationTime(mainMs / 1e3);
    }
    state.counters["start_call_ms"] = startCallMs;
    state.counters["worst_frame_ms"] = worstFrameMs;
    std::filesystem::remove_all(folder);
}

void BM_BaselineStartTheShippedLevelMusic(benchmark::State& state) { StartLevelMusic(state, false); }
BENCHMARK(BM_BaselineStartTheShippedLevelMusic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartAHostile60MbLevelClip(benchmark::State& state) { StartLevelMusic(state, true); }
BENCHMARK(BM_StartAHostile60MbLevelClip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
