// The game as a player meets it, headless and drawn offscreen with SDL's software renderer at
// the reference 1080 x 1920:
// - start-up: a fresh engine on the game's content to the first drawn frame of the start menu,
//   against the same engine drawing its first frame of an empty scene;
// - a play-through in one process, with its sound really decoded and played (SDL_mixer into
//   SDL's disk driver): the tutorial and every level of the catalogue started from the menu,
//   each shown for two seconds and left for the menu again. It reports the peak
//   resident memory, the resident memory after every level, and the worst frame (main-thread
//   CPU and wall time) of every level load, from the request to two seconds after the level's
//   content arrived.

#include "BenchMain.h"
#include "DrawnGame.h"
#include "ProcessFigures.h"
#include "platform/render/ImageDecoder.h"
#include "platform/services/LargeBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace BenchSupport;

namespace {

// First, so that its peak memory is the play-through's own.
struct LevelFigures {
    std::string scene;
    std::size_t pictures = 0;
    double pictureMb = 0.0;
    std::size_t textures = 0;
    double worstCpuMs = 0.0;
    double worstWallMs = 0.0;
    int worstFrame = 0; // counted from the start request
    double worstDrawMs = 0.0; // the drawing part of it
    int worstTextures = 0; // textures it made, and how many screens of pixels they hold
    double worstTextureScreens = 0.0;
    int loadFrames = 0;
    double worstBeforeCpuMs = 0.0; // until the level's content arrived (the cover fading in)
    double worstAfterCpuMs = 0.0; // from then on (under the cover, then as it fades away)
    double residentMb = 0.0;
};

void BM_PlayThrough(benchmark::State& state) {
    std::vector<LevelFigures> figures;
    double menuMb = 0.0;
    for (auto _ : state) {
        figures.clear();
        DrawnGame game(true, Sound::Decoded);
        for (int i = 0; i < 600 && game.State() != GameState::START_MENU; ++i) game.Step();
        for (int i = 0; i < 60; ++i) game.Step();
        menuMb = ResidentMb();
        auto* catalogue = Catalogue();
        if (!game.ok || !catalogue) {
            state.SkipWithError("the game did not start");
            return;
        }
        std::vector<std::shared_ptr<ILevel>> levels;
        if (catalogue->Tutorial()) levels.push_back(catalogue->Tutorial());
        for (int i = 0; i < catalogue->LevelCount(); ++i) levels.push_back(catalogue->LevelAt(i));
        for (const auto& level : levels) {
            GameManagerView& manager = *GameManagerView::Instance();
            LevelFigures f;
            f.scene = level->SceneName();
            manager.ExternalStartLevel(level);
            int frames = 0;
            int after = -1;
            while (frames < 900 && after < 120) {
                auto [cpu, wall] = game.Step();
                if (cpu > f.worstCpuMs) {
                    f.worstFrame = frames + 1;
                    f.worstDrawMs = game.lastDrawCpuMs;
                    f.worstTextures = game.Stats().texturesMade;
                    f.worstTextureScreens = game.Stats().texturePixels / (kWidth * kHeight);
                }
                f.worstCpuMs = std::max(f.worstCpuMs, cpu);
                f.worstWallMs = std::max(f.worstWallMs, wall);
                ++frames;
                if (after < 0 && manager.LevelObject()) {
                    f.loadFrames = frames;
                    after = 0;
                }
                double& phaseWorst = after < 0 ? f.worstBeforeCpuMs : f.worstAfterCpuMs;
                phaseWorst = std::max(phaseWorst, cpu);
                if (after >= 0) ++after;
            }
            f.residentMb = ResidentMb();
            if constexpr (requires { ImageDecoder::Instance().AliveBytes(); }) {
                f.pictures = ImageDecoder::Instance().AliveCount();
                f.pictureMb = ImageDecoder::Instance().AliveBytes() / (1024.0 * 1024.0);
            }
            f.textures = static_cast<SdlRenderDevice&>(*game.device).TextureCount();
            figures.push_back(f);
            manager.GameStateManager()->StartStateChange(GameState::START_MENU);
            for (int i = 0; i < 120; ++i) game.Step();
        }
    }
    double worst = 0.0;
    for (const auto& f : figures) worst = std::max(worst, f.worstCpuMs);
    state.counters["peak_MB"] = PeakResidentMb();
    state.counters["menu_MB"] = menuMb;
    state.counters["end_MB"] = figures.empty() ? 0.0 : figures.back().residentMb;
    state.counters["worst_load_frame_cpu_ms"] = worst;
    // Per level: the worst frame from the start request on (main-thread CPU and wall time, and
    // which frame it was), the frames the content took to arrive, the worst CPU frame before and
    // from that frame on, and what was alive after it.
    std::printf("%-12s %10s %10s %8s %8s %11s %10s %10s %12s %9s %11s %9s\n", "level", "cpu ms", "wall ms", "draw ms",
                "at frame", "load frames", "before ms", "after ms", "resident MB", "pictures", "picture MB",
                "textures");
    for (const auto& f : figures) {
        std::printf(
            "%-12s %10.2f %10.2f %8.2f %8d %11d %10.2f %10.2f %12.1f %9zu %11.1f %9zu   (%d textures made, %.2f "
            "screens)\n",
            f.scene.c_str(), f.worstCpuMs, f.worstWallMs, f.worstDrawMs, f.worstFrame, f.loadFrames, f.worstBeforeCpuMs,
            f.worstAfterCpuMs, f.residentMb, f.pictures, f.pictureMb, f.textures, f.worstTextures,
            f.worstTextureScreens);
    }
    std::printf("menu resident %.1f MB, peak resident %.1f MB\n", menuMb, PeakResidentMb());
}
BENCHMARK(BM_PlayThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartUpToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawnGame game(true);
        int frames = 0;
        while (game.ok && game.State() != GameState::START_MENU && frames < 600) {
            game.Step();
            ++frames;
        }
        // The first frame drawn with the menu up and every picture it shows decoded (large ones
        // first shown outside a load decode on workers and appear a frame or two later).
        game.Step();
        bool waited = false;
        while (Platform::ImageDecoder::Instance().PendingCount() > 0 && frames < 600) {
            game.Step();
            ++frames;
            waited = true;
        }
        if (waited) game.Step(); // draws what the workers just finished
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!game.ok || frames >= 600) state.SkipWithError("the start menu never came up");
    }
}
BENCHMARK(BM_StartUpToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BaselineFirstFrameOfEmptyScene(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawnGame game(false);
        game.Step();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_BaselineFirstFrameOfEmptyScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    Platform::ReturnLargeBlocksToTheSystem(); // as the game does
    Platform::MergeFreedSmallBlocksAtOnce();
    return BenchSupport::RunBenchmarks(argc, argv);
}
