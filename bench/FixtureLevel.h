#pragma once
// A game on one fixture folder of tests/data (a main scene and one empty level) with its level
// loaded and MAIN_PHASE entered, for benchmarks that build their pieces in code. The platform
// services keep their files in a temporary folder named after the benchmark, removed at the end.

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WebOpener.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace BenchSupport {

class FixtureLevel {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    FixtureLevel(const std::string& fixture, const std::string& dataDirName)
        : dataDir(std::filesystem::temp_directory_path() / dataDirName) {
        using Tovanel::Framework::GameManagerView;
        using Tovanel::Framework::GameState;
        Platform::Log::SetStderrEnabled(false);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<Platform::Engine>();
        Platform::PlatformConfig config;
        config.dataDir = dataDir;
        config.contentDir = std::filesystem::path(ILVO_SOURCE_DIR) / "tests/data" / fixture;
        config.webOpener = Platform::WebOpener::LogOnly();
        engine->Service<Platform::PlatformServices>().Configure(config);
        engine->Service<Platform::ContentDatabase>().SetRoot(config.contentDir);
        ok = engine->Scenes().LoadSceneNow("MainScene")->succeeded;
        if (!ok) return;
        Step(2);
        GameManagerView& manager = *GameManagerView::Instance();
        manager.ExternalStartLevel(1);
        for (int i = 0; i < 10 && !manager.LevelObject(); ++i) Step(1);
        Step(2);
        manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        Step(2);
        ok = manager.LevelObject() && manager.GameStateManager()->CurrentGameState() == GameState::MAIN_PHASE;
    }
    FixtureLevel(const FixtureLevel&) = delete;
    FixtureLevel& operator=(const FixtureLevel&) = delete;
    ~FixtureLevel() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(kFrame);
    }
    /// The level content, where the benchmark's objects go.
    Platform::Transform* Parent() {
        return &Tovanel::Framework::GameManagerView::Instance()->LevelObject()->GetTransform();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Platform::Engine> engine;
    bool ok = false;
};

} // namespace BenchSupport
