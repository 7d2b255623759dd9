#pragma once
// A game on its own content (or an empty engine), headless, drawing every frame with SDL's
// software renderer into an offscreen surface of the reference size. Shared by the benchmarks
// that measure what a player sees.

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/LevelCatalogue.h"
#include "framework/core/PrefabManager.h"

#include "GameContent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace BenchSupport {

using namespace Platform;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::ILevel;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kWidth = 1080;
inline constexpr int kHeight = 1920;

inline Tovanel::Framework::ILevelCatalogue* Catalogue() {
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    return registry ? registry->allLevelsObject.get() : nullptr;
}

inline double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Lets a newer engine decode a scene's pictures ahead while frames go on, as a window does; an
// engine without that setting is measured as it is.
template <class Database>
void SetUpContent(Database& content) {
    if constexpr (requires { content.SetPreloadMode(Database::PreloadMode::WaitAcrossFrames); }) {
        content.SetPreloadMode(Database::PreloadMode::WaitAcrossFrames);
    }
}

/// Whether a drawn game also plays its sound: through SDL_mixer into SDL's disk driver (writing
/// to /dev/null unless SDL_AUDIODRIVER says otherwise), so that every clip is really decoded.
enum class Sound { Off, Decoded };

// An engine on the game's content (or none), drawing every frame into an offscreen surface.
class DrawnGame {
public:
    explicit DrawnGame(bool withContent, Sound sound = Sound::Off)
        : dataDir(std::filesystem::temp_directory_path() / ("ilvo_drawn_bench_" + std::to_string(getpid()))) {
        Log::SetStderrEnabled(false);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<Engine>();
        if (sound == Sound::Decoded) {
            setenv("SDL_AUDIODRIVER", "disk", 0);
            setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
            (void)engine->Service<AudioSystem>().Open(AudioBackend::Sdl);
        }
        std::string error;
        device = CreateOffscreenRenderDevice(kWidth, kHeight, error);
        engine->Service<Screen>().SetSize(kWidth, kHeight);
        engine->SetRender([this] {
            const double start = ThreadCpuMs();
            engine->Service<FrameRenderer>().Render(*device);
            lastDrawCpuMs = ThreadCpuMs() - start;
        });
        if (!withContent) return;
        UseGameContent(*engine, dataDir);
        auto& content = engine->Service<ContentDatabase>();
        SetUpContent(content);
        ok = engine->Scenes().LoadSceneNow(GameManagerView::kMainSceneName)->succeeded;
    }
    ~DrawnGame() {
        engine.reset();
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // One frame; returns (main-thread CPU ms, wall ms).
    std::pair<double, double> Step() {
        const double cpu = ThreadCpuMs();
        const double wall = WallMs();
        engine->Step(kFrame);
        return {ThreadCpuMs() - cpu, WallMs() - wall};
    }

    /// Steps until the start menu is up (and settled for a second); false when it never came.
    bool WaitForMenu() {
        int frames = 0;
        while (ok && State() != GameState::START_MENU && frames++ < 600) Step();
        for (int i = 0; i < 60; ++i) Step();
        return ok && State() == GameState::START_MENU;
    }

    /// Starts a level from the menu, steps until its content has arrived, moves on to play as
    /// the story screen's button does, and lets it settle for two seconds; false when the level
    /// never arrived.
    bool ShowLevel(const std::shared_ptr<ILevel>& level) {
        GameManagerView& manager = *GameManagerView::Instance();
        manager.ExternalStartLevel(level);
        int frames = 0;
        while (!manager.LevelObject() && frames++ < 900) Step();
        for (int i = 0; i < 30; ++i) Step();
        if (State() == GameState::STORY_SCREEN) manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        for (int i = 0; i < 120; ++i) Step();
        return manager.LevelObject() != nullptr;
    }

    [[nodiscard]] SdlRenderDevice::FrameStats Stats() const {
        return static_cast<const SdlRenderDevice&>(*device).LastFrameStats();
    }

    [[nodiscard]] GameState State() const {
        GameManagerView* m = GameManagerView::Instance();
        return m && m->GameStateManager() ? m->GameStateManager()->CurrentGameState() : GameState::NONE;
    }

    bool ok = true;
    double lastDrawCpuMs = 0.0; // of the last frame's drawing
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderDevice> device;
};

} // namespace BenchSupport
