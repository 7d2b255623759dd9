// One drawn frame of every level of the catalogue (and the start menu), drawn offscreen by
// SDL's software renderer at 1080 x 1920 once the level has settled, against the baseline of
// one frame that only copies a full-screen opaque picture to the output.

#include "game/GameTypes.h"

#include "DrawnGame.h"
#include "platform/backend/sdl/BlitSurface.h"
#include "platform/render/Image.h"
#include "platform/render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

// Copies blitted straight onto the software renderer's surface, how many of those came from a
// run-length encoded picture and how many were combined with the opaque picture under them (a
// device without them is measured as it is).
template <class Stats>
void CountBlits(benchmark::State& state, const Stats& stats) {
    if constexpr (requires { stats.encodedBlits; }) {
        state.counters["blits"] = stats.blits;
        state.counters["encoded"] = stats.encodedBlits;
        state.counters["combined"] = stats.combinedBlits;
    }
}

void DrawFrames(benchmark::State& state, DrawnGame& game, const std::string& shotName) {
    FrameRenderer& renderer = game.engine->Service<FrameRenderer>();
    for (auto _ : state) renderer.Render(*game.device);
    // ILVO_BENCH_SHOTS=<folder> keeps a picture of every measured frame to look at.
    if (const char* shots = std::getenv("ILVO_BENCH_SHOTS"); shots && *shots) {
        renderer.RequestScreenshot(std::filesystem::path(shots) / (shotName + ".png"));
        renderer.Render(*game.device);
    }
    // Where the time goes: exact copies (and how many screens of pixels they cover, how many
    // came from a picture prepared in their form) and triangles for the rasteriser.
    if constexpr (requires { game.Stats(); }) {
        const auto stats = game.Stats();
        state.counters["copies"] = stats.copies;
        state.counters["screens"] = stats.copiedPixels / (kWidth * kHeight);
        state.counters["triangles"] = stats.triangles;
        state.counters["turned"] = stats.turnedPixels / (kWidth * kHeight);
        state.counters["tinted"] = stats.tintedPixels / (kWidth * kHeight);
        state.counters["scaled"] = stats.scaledPixels / (kWidth * kHeight);
        state.counters["prepared"] = stats.preparedCopies;
        CountBlits(state, stats);
    }
}

void BM_BaselineFullScreenCopy(benchmark::State& state) {
    DrawnGame game(false);
    auto picture = std::make_shared<Image>(kWidth, kHeight, Rgba{0.3f, 0.5f, 0.7f, 1.0f});
    const float w = kWidth, h = kHeight;
    const DeviceVertex quad[4] = {{{0, 0}, Rgba::White(), {0, 1}},
                                  {{w, 0}, Rgba::White(), {1, 1}},
                                  {{w, h}, Rgba::White(), {1, 0}},
                                  {{0, h}, Rgba::White(), {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        game.device->BeginFrame(Rgba::Black());
        game.device->DrawTriangles(picture, quad, 4, indices, 6);
        game.device->Present();
    }
}
BENCHMARK(BM_BaselineFullScreenCopy)->Unit(benchmark::kMillisecond);

void BM_DrawnFrameMenu(benchmark::State& state) {
    DrawnGame game(true);
    if (!game.WaitForMenu()) return state.SkipWithError("the start menu never came up");
    DrawFrames(state, game, "Menu");
}
BENCHMARK(BM_DrawnFrameMenu)->Unit(benchmark::kMillisecond);

// position -1 is the tutorial, 0.. the regular levels in catalogue order.
void BM_DrawnFrameLevel(benchmark::State& state, int position) {
    DrawnGame game(true);
    if (!game.WaitForMenu()) return state.SkipWithError("the start menu never came up");
    auto* catalogue = Catalogue();
    auto level = position < 0 ? catalogue->Tutorial() : catalogue->LevelAt(position);
    if (!level || !game.ShowLevel(level)) return state.SkipWithError("the level did not load");
    state.SetLabel(level->SceneName());
    DrawFrames(state, game, level->SceneName());
}

// The catalogue is content: read it once to know how many levels to register.
int CatalogueLevelCount() {
    DrawnGame game(true);
    game.WaitForMenu();
    auto* catalogue = Catalogue();
    return catalogue ? catalogue->LevelCount() : 0;
}

// An opaque full-screen picture copied onto a window's RGB888 surface, against the same copy
// onto an RGBA32 surface (the picture's own format).
void OpaqueCopyInto(benchmark::State& state, Uint32 format) {
    std::vector<std::uint8_t> pixels(std::size_t{4} * kWidth * kHeight, 200);
    auto picture = BlitSurface::Over(pixels.data(), kWidth, kHeight, true);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
    BlitSurface::Budget budget;
    for (auto _ : state) {
        ++budget.frame;
        picture->Draw(target, nullptr, 0, 0, 255, budget);
    }
    SDL_FreeSurface(target);
}
void BM_BaselineOpaqueCopyIntoRgba32(benchmark::State& state) { OpaqueCopyInto(state, SDL_PIXELFORMAT_RGBA32); }
BENCHMARK(BM_BaselineOpaqueCopyIntoRgba32)->Unit(benchmark::kMillisecond);
void BM_OpaqueCopyIntoRgb888(benchmark::State& state) { OpaqueCopyInto(state, SDL_PIXELFORMAT_RGB888); }
BENCHMARK(BM_OpaqueCopyIntoRgb888)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Tovanel::ILVO::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    const int levels = CatalogueLevelCount();
    for (int position = -1; position < levels; ++position) {
        const std::string name =
            position < 0 ? "BM_DrawnFrameLevel/tutorial" : "BM_DrawnFrameLevel/" + std::to_string(position + 1);
        benchmark::RegisterBenchmark(name.c_str(), [position](benchmark::State& s) {
            BM_DrawnFrameLevel(s, position);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
