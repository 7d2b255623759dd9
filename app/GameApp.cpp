#include "app/GameApp.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputReplay.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace Ilvo::App {
namespace {

constexpr const char* kDefaultBootScene = "MainScene";

std::unique_ptr<Platform::Backend> OpenBackend(const CommandLine& options, bool& headless) {
    Platform::BackendOptions backendOptions;
    backendOptions.headless = headless;
    backendOptions.offscreenRendering = headless && options.screenshot.has_value();
    if (options.window) {
        backendOptions.width = options.window->first;
        backendOptions.height = options.window->second;
    }
    std::string error;
    auto backend = Platform::CreateBackend(backendOptions, error);
    if (!backend && !headless) {
        Platform::Log::Warning("No window could be opened (" + error + "); playing headless instead");
        headless = true;
        backendOptions.headless = true;
        backendOptions.offscreenRendering = options.screenshot.has_value();
        backend = Platform::CreateBackend(backendOptions, error);
    }
    if (!backend) Platform::Log::Error("Start-up failed: " + error);
    return backend;
}

constexpr int kMaxStartUpFrames = 600;

// --level and --continue act as the menu does, so they wait for the start menu to settle.
bool StartRequestedLevel(Platform::Engine& engine, const CommandLine& options) {
    if (!options.level && !options.continueGame) return true;
    using Tovanel::Framework::GameManagerView;
    using Tovanel::Framework::GameState;
    using Tovanel::Framework::GameStateManagerView;
    using Tovanel::Framework::StateLoop;
    bool menuReady = false;
    int key = 0;
    GameStateManagerView::OnGameStateChanged.Add(&key, [&](const void*, const Tovanel::Framework::GameStateEventArgs& e) {
        if (e.Value() == GameState::START_MENU && e.Value2() == StateLoop::IN_STATE) menuReady = true;
    });
    for (int i = 0; i < kMaxStartUpFrames && !menuReady; ++i) engine.Step(1.0f / 60.0f);
    GameStateManagerView::OnGameStateChanged.Remove(&key);
    GameManagerView* manager = GameManagerView::Instance();
    if (!menuReady || !manager) {
        Platform::Log::Error("Start-up failed: the start menu never came up, so no level can be started");
        return false;
    }
    if (options.level) {
        manager->ExternalStartLevel(*options.level);
    } else {
        manager->Continue();
    }
    return true;
}

} // namespace

std::filesystem::path ContentFolder() {
    if (const char* env = std::getenv("ILVO_CONTENT_DIR"); env && *env) return env;
    return std::filesystem::path(ILVO_SOURCE_DIR) / "content";
}

std::filesystem::path GeneratedFolder() {
    if (const char* env = std::getenv("ILVO_GENERATED_DIR"); env && *env) return env;
    return std::filesystem::path(ILVO_BINARY_DIR) / "generated";
}

int RunGame(const CommandLine& options) {
    std::optional<Platform::InputReplay> replay;
    if (options.replayFile) {
        std::string error;
        replay = Platform::InputReplay::Load(*options.replayFile, error);
        if (!replay) {
            Platform::Log::Error("Replay refused: " + error);
            return 2;
        }
    }

    Platform::Engine engine;
    bool headless = options.headless;
    auto backend = OpenBackend(options, headless);
    if (!backend) return 1;

    Platform::PlatformConfig config;
    if (options.dataDir) config.dataDir = *options.dataDir;
    config.contentDir = ContentFolder();
    if (headless) config.webOpener = Platform::WebOpener::LogOnly();
    engine.Service<Platform::PlatformServices>().Configure(config);
    if (options.seed) engine.GetRandom().Seed(*options.seed);
    (void)engine.Service<Platform::AudioSystem>().Open(headless ? Platform::AudioBackend::Headless
                                                                 : Platform::AudioBackend::Sdl);

    auto& content = engine.Service<Platform::ContentDatabase>();
    content.SetRoot(config.contentDir);
    content.AddOverlayRoot(GeneratedFolder());

    std::string boot = options.scene.value_or(content.Project().value("bootScene", std::string(kDefaultBootScene)));
    auto load = engine.Scenes().LoadSceneNow(boot);
    if (!load->succeeded) {
        Platform::Log::Error("Start-up failed: scene \"" + boot + "\" could not be loaded");
        return 1;
    }

    if (!StartRequestedLevel(engine, options)) return 1;

    Platform::RunOptions run;
    run.fixedStep = headless;
    if (options.frames) {
        run.frames = *options.frames;
    } else if (headless) {
        run.frames = replay ? static_cast<std::int64_t>(replay->LastFrame()) + 60 : 600;
    }
    if (options.screenshot) run.screenshotPath = *options.screenshot;
    if (replay) run.replay = &*replay;
    Platform::RunResult result = Platform::RunLoop(engine, *backend, run);
    return result.screenshotWritten ? 0 : 1;
}

} // namespace Ilvo::App
