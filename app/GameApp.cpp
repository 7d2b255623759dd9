#include "app/GameApp.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <cstdlib>

namespace Ilvo::App {
namespace {
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr const char* kDefaultBootScene = "MainScene";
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
    Platform::Engine engine;
    Platform::PlatformConfig config;
    if (options.dataDir) config.dataDir = *options.dataDir;
    config.contentDir = ContentFolder();
    if (options.headless) config.webOpener = Platform::WebOpener::LogOnly();
    engine.Service<Platform::PlatformServices>().Configure(config);
    if (options.seed) engine.GetRandom().Seed(*options.seed);

    auto& content = engine.Service<Platform::ContentDatabase>();
    content.SetRoot(config.contentDir);
    content.AddOverlayRoot(GeneratedFolder());

    std::string boot = options.scene.value_or(content.Project().value("bootScene", std::string(kDefaultBootScene)));
    auto load = engine.Scenes().LoadSceneNow(boot);
    if (!load->succeeded) {
        Platform::Log::Error("Start-up failed: scene \"" + boot + "\" could not be loaded");
        return 1;
    }
    int frames = options.frames.value_or(600);
    for (int i = 0; i < frames; ++i) engine.Step(kHeadlessFrameSeconds);
    return 0;
}

} // namespace Ilvo::App
