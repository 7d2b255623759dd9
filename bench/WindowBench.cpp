// The real game in a real window with real sound, as a player's machine runs it: the window and
// renderer the game chooses (under Xvfb when there is no display: started and stopped here),
// SDL_mixer decoding every clip and playing into SDL's disk driver, real time and the game's
// own frame pacing. Figures, each beside its baseline from the same run and window:
// - start-up: a fresh engine on the game's content to the first menu frame with all its
//   pictures, against a fresh engine drawing its first frame of an empty scene;
// - per level (the tutorial and every level, started from the menu as a player does): the worst
//   main-thread frame from the start request until two seconds after the level arrived, then
//   the median, 99th percentile and worst frame while a finger drags across the picture for two
//   seconds, against a frame that only copies a full-screen picture to the window;
// - memory: the peak resident memory of the whole play-through and the resident memory after
//   each level, against the process with its window and sound device open and nothing loaded.
// ILVO_BENCH_WINDOW=WxH sets the window size (default 540x960).

#include "BenchMain.h"
#include "DrawnGame.h"
#include "ProcessFigures.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/FramePacer.h"
#include "platform/input/Input.h"
#include "platform/render/ImageDecoder.h"
#include "platform/services/AssetBundleRequest.h"
#include "platform/services/LargeBlocks.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace BenchSupport;

namespace {

// A virtual display for the run when there is none (stopped when the program ends).
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) return;
        for (int n = 90; n < 110 && pid_ <= 0; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string name = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            const auto socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (pid_ > 0) setenv("DISPLAY", name.c_str(), 1);
        }
        if (pid_ <= 0) std::fprintf(stderr, "WindowBench: no display and Xvfb could not be started\n");
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

private:
    pid_t pid_ = -1;
};

struct FrameTime {
    double cpuMs = 0.0;
    double wallMs = 0.0;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// One window (and sound device) for the whole run; engines come and go in it.
class Window {
public:
    Window() {
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        BackendOptions options;
        options.width = 540;
        options.height = 960;
        if (const char* size = std::getenv("ILVO_BENCH_WINDOW"))
            std::sscanf(size, "%dx%d", &options.width, &options.height);
        std::string error;
        backend = CreateBackend(options, error);
        if (!backend) std::fprintf(stderr, "WindowBench: %s\n", error.c_str());
        Platform::AssetBundleRequest::SetFinishOnWorkerThread(true);
    }

    // An engine drawing into the window, with real sound and its pictures prepared ahead.
    std::unique_ptr<Engine> NewEngine() {
        auto engine = std::make_unique<Engine>();
        (void)engine->Service<AudioSystem>().Open(AudioBackend::Sdl);
        Engine* e = engine.get();
        engine->SetPollEvents([this, e] {
            RenderDevice& device = *backend->Device();
            e->Service<Screen>().SetSize(device.Width(), device.Height());
            backend->Events().Poll(e->Service<Input>(), device.Width(), device.Height());
        });
        engine->SetRender([this, e] {
            const double start = ThreadCpuMs();
            e->Service<FrameRenderer>().Render(*backend->Device());
            lastDrawMs = ThreadCpuMs() - start;
        });
        return engine;
    }

    // One frame in real time, paced as the game paces it.
    FrameTime Step(Engine& engine) {
        const double cpu = ThreadCpuMs();
        const double wall = WallMs();
        const double dt = lastWall_ > 0.0 ? (wall - lastWall_) / 1000.0 : kFrame;
        lastWall_ = wall;
        engine.Step(static_cast<float>(std::min(dt, 0.1)));
        FrameTime t{ThreadCpuMs() - cpu, WallMs() - wall};
        const double sleep = pacer_.SleepAfterFrame(WallMs() / 1000.0);
        if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        pacer_.Started(WallMs() / 1000.0);
        return t;
    }

    // A finger on the window at (x, y) in 0..1 from the upper left.
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Backend> backend;
    double lastDrawMs = 0.0; // the drawing part of the last frame

private:
    FramePacer pacer_{60.0};
    double lastWall_ = 0.0;
};

VirtualDisplay& Display() {
    static VirtualDisplay display;
    return display;
}

GameState StateOf() {
    GameManagerView* m = GameManagerView::Instance();
    return m && m->GameStateManager() ? m->GameStateManager()->CurrentGameState() : GameState::NONE;
}

// The baseline frame: one full-screen opaque picture copied to the window and presented.
double BaselineFrameMs(Window& window) {
    RenderDevice& device = *window.backend->Device();
    auto picture = std::make_shared<Image>(device.Width(), device.Height(), Rgba{0.3f, 0.5f, 0.7f, 1.0f});
    const float w = static_cast<float>(device.Width()), h = static_cast<float>(device.Height());
    const DeviceVertex quad[4] = {{{0, 0}, Rgba::White(), {0, 1}},
                                  {{w, 0}, Rgba::White(), {1, 1}},
                                  {{w, h}, Rgba::White(), {1, 0}},
                                  {{0, h}, Rgba::White(), {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<double> frames;
    for (int i = 0; i < 120; ++i) {
        const double cpu = ThreadCpuMs();
        device.BeginFrame(Rgba::Black());
        device.DrawTriangles(picture, quad, 4, indices, 6);
        device.Present();
        frames.push_back(ThreadCpuMs() - cpu);
    }
    return Percentile(frames, 0.5);
}

struct LevelFigures {
    std::string scene;
    double worstLoadCpuMs = 0.0;
    double worstLoadWallMs = 0.0;
    double worstLoadDrawMs = 0.0; // the drawing part of the worst load frame
    int worstLoadFrame = 0;
    int loadFrames = 0;
    double dragMedianMs = 0.0;
    double dragP99Ms = 0.0;
    double dragWorstMs = 0.0;
    double residentMb = 0.0;
    std::size_t pictures = 0; // decoded pictures alive after the drag, and their pixels
    double pictureMb = 0.0;
};

void BM_WindowPlayThrough(benchmark::State& state) {
    (void)Display();
    Window window;
    if (!window.backend) return state.SkipWithError("no window");
    const double baseMb = ResidentMb();
    const double baselineMs = BaselineFrameMs(window);
    std::vector<LevelFigures> figures;
    double menuMb = 0.0;
    for (auto _ : state) {
        const std::filesystem::path dataDir =
            std::filesystem::temp_directory_path() / ("ilvo_window_bench_" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        Log::SetStderrEnabled(false);
        auto engine = window.NewEngine();
        UseGameContent(*engine, dataDir);
        SetUpContent(engine->Service<ContentDatabase>());
        if (!engine->Scenes().LoadSceneNow(GameManagerView::kMainSceneName)->succeeded) {
            return state.SkipWithError("the game did not start");
        }
        for (int i = 0; i < 900 && StateOf() != GameState::START_MENU; ++i) window.Step(*engine);
        for (int i = 0; i < 60; ++i) window.Step(*engine);
        menuMb = ResidentMb();
        auto* catalogue = Catalogue();
        if (!catalogue) return state.SkipWithError("no level catalogue");
        std::vector<std::shared_ptr<ILevel>> levels;
        if (catalogue->Tutorial()) levels.push_back(catalogue->Tutorial());
        for (int i = 0; i < catalogue->LevelCount(); ++i) levels.push_back(catalogue->LevelAt(i));
        for (const auto& level : levels) {
            GameManagerView& manager = *GameManagerView::Instance();
            LevelFigures f;
            f.scene = level->SceneName();
            manager.ExternalStartLevel(level);
            int after = -1;
            for (int frames = 0; frames < 900 && after < 120; ++frames) {
                const FrameTime t = window.Step(*engine);
                if (t.cpuMs > f.worstLoadCpuMs) {
                    f.worstLoadDrawMs = window.lastDrawMs;
                    f.worstLoadFrame = frames + 1;
                }
                f.worstLoadCpuMs = std::max(f.worstLoadCpuMs, t.cpuMs);
                f.worstLoadWallMs = std::max(f.worstLoadWallMs, t.wallMs);
                if (after < 0 && manager.LevelObject()) {
                    f.loadFrames = frames + 1;
                    after = 0;
                }
                if (after >= 0) ++after;
            }
            if (StateOf() == GameState::STORY_SCREEN)
                manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
            for (int i = 0; i < 60; ++i) window.Step(*engine);
            // A finger down in the middle, round in a slow circle for two seconds, then up.
            std::vector<double> drag;
            constexpr int kDragFrames = 120;
            window.Finger(SDL_FINGERDOWN, 0.5f, 0.55f);
            for (int i = 0; i < kDragFrames; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / kDragFrames;
                window.Finger(SDL_FINGERMOTION, 0.5f + 0.25f * std::sin(a), 0.55f - 0.15f + 0.15f * std::cos(a));
                drag.push_back(window.Step(*engine).cpuMs);
            }
            window.Finger(SDL_FINGERUP, 0.5f, 0.55f);
            window.Step(*engine);
            f.dragMedianMs = Percentile(drag, 0.5);
            f.dragP99Ms = Percentile(drag, 0.99);
            f.dragWorstMs = *std::max_element(drag.begin(), drag.end());
            f.residentMb = ResidentMb();
            f.pictures = ImageDecoder::Instance().AliveCount();
            f.pictureMb = static_cast<double>(ImageDecoder::Instance().AliveBytes()) / (1024.0 * 1024.0);
            figures.push_back(f);
            manager.GameStateManager()->StartStateChange(GameState::START_MENU);
            for (int i = 0; i < 120; ++i) window.Step(*engine);
        }
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
    double worstLoad = 0.0, worstDrag = 0.0;
    for (const auto& f : figures) {
        worstLoad = std::max(worstLoad, f.worstLoadCpuMs);
        worstDrag = std::max(worstDrag, f.dragP99Ms);
    }
    state.counters["baseline_frame_ms"] = baselineMs;
    state.counters["worst_load_frame_ms"] = worstLoad;
    state.counters["worst_drag_p99_ms"] = worstDrag;
    state.counters["peak_MB"] = PeakResidentMb();
    state.counters["base_MB"] = baseMb;
    std::printf("window %dx%d, %s\n", window.backend->Device()->Width(), window.backend->Device()->Height(),
                static_cast<SdlRenderDevice&>(*window.backend->Device()).DriverDescription().c_str());
    std::printf("baseline: a full-screen copy presented %.2f ms; load budget 16.7 ms (stretch 8.3 ms)\n", baselineMs);
    std::printf("%-12s %11s %11s %8s %8s %6s %11s %9s %9s %9s %12s %9s %11s\n", "level", "load cpu ms", "load wall",
                "draw ms", "at frame", "frames", "drag median", "drag p99", "worst", "x copy", "resident MB",
                "pictures", "picture MB");
    for (const auto& f : figures) {
        std::printf("%-12s %11.2f %11.2f %8.2f %8d %6d %11.2f %9.2f %9.2f %9.2f %12.1f %9zu %11.1f\n", f.scene.c_str(),
                    f.worstLoadCpuMs, f.worstLoadWallMs, f.worstLoadDrawMs, f.worstLoadFrame, f.loadFrames,
                    f.dragMedianMs, f.dragP99Ms, f.dragWorstMs, baselineMs > 0.0 ? f.dragMedianMs / baselineMs : 0.0,
                    f.residentMb, f.pictures, f.pictureMb);
    }
    std::printf("resident: window and sound open %.1f MB, menu %.1f MB, peak %.1f MB (%.2fx the open window)\n", baseMb,
                menuMb, PeakResidentMb(), baseMb > 0.0 ? PeakResidentMb() / baseMb : 0.0);
}
BENCHMARK(BM_WindowPlayThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both start-ups open their own window (the renderer chosen as the game chooses it) and sound.
void BM_WindowStartUpToFirstMenuFrame(benchmark::State& state) {
    (void)Display();
    for (auto _ : state) {
        const std::filesystem::path dataDir =
            std::filesystem::temp_directory_path() / ("ilvo_window_start_" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        Log::SetStderrEnabled(false);
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        Window window;
        if (!window.backend) return state.SkipWithError("no window");
        auto engine = window.NewEngine();
        UseGameContent(*engine, dataDir);
        SetUpContent(engine->Service<ContentDatabase>());
        const auto opened = std::chrono::steady_clock::now();
        bool ok = engine->Scenes().LoadSceneNow(GameManagerView::kMainSceneName)->succeeded;
        const auto loaded = std::chrono::steady_clock::now();
        int frames = 0;
        while (ok && StateOf() != GameState::START_MENU && frames++ < 900) window.Step(*engine);
        window.Step(*engine);
        const auto menu = std::chrono::steady_clock::now();
        auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        state.counters["open_ms"] = ms(start, opened);
        state.counters["boot_scene_ms"] = ms(opened, loaded);
        state.counters["to_menu_ms"] = ms(loaded, menu);
        bool waited = false;
        while (Platform::ImageDecoder::Instance().PendingCount() > 0 && frames++ < 900) {
            window.Step(*engine);
            waited = true;
        }
        if (waited) window.Step(*engine);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["frames"] = frames + 1 + (waited ? 1 : 0);
        state.counters["process_cpu_ms"] = ProcessCpuMs() - cpuStart;
        if (!ok || frames >= 900) state.SkipWithError("the start menu never came up");
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
}
BENCHMARK(BM_WindowStartUpToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BaselineWindowFirstFrameOfEmptyScene(benchmark::State& state) {
    (void)Display();
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        Window window;
        if (!window.backend) return state.SkipWithError("no window");
        auto engine = window.NewEngine();
        window.Step(*engine);
        state.counters["process_cpu_ms"] = ProcessCpuMs() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        engine.reset();
    }
}
BENCHMARK(BM_BaselineWindowFirstFrameOfEmptyScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    Platform::ReturnLargeBlocksToTheSystem(); // as the game does
    Platform::MergeFreedSmallBlocksAtOnce();
    const int status = BenchSupport::RunBenchmarks(argc, argv);
    return status;
}
