#pragma once

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlatformServices.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace IlvoTest {

/// A fresh engine for one test: a temporary data folder (removed afterwards), a content folder,
/// captured log lines, analytics events and preference writes, and frames stepped one by one at
/// a fixed 1/60 s.
class HeadlessWorld {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    /// contentRoot: a folder with scenes/, templates/, assets/ (default: the game's content).
    explicit HeadlessWorld(std::filesystem::path contentRoot = ILVO_CONTENT_DIR);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    [[nodiscard]] Platform::Engine& Engine() { return *engine_; }
    [[nodiscard]] Platform::ContentDatabase& Content() { return engine_->Service<Platform::ContentDatabase>(); }
    [[nodiscard]] Platform::PlatformServices& Services() { return engine_->Service<Platform::PlatformServices>(); }
    [[nodiscard]] const std::filesystem::path& DataDir() const { return dataDir_; }
    [[nodiscard]] LogCapture& Log() { return log_; }

    /// Steps n frames.
    void Step(int frames = 1);
    /// Steps until the condition holds or maxFrames passed; true when it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);
    /// Loads a scene now (as start-up does); false when it was refused.
    bool LoadSceneNow(const std::string& name);

    struct AnalyticsRecord {
        std::string name;
        std::string parametersJson;
    };
    [[nodiscard]] const std::vector<AnalyticsRecord>& AnalyticsEvents() const { return analytics_; }
    struct PreferenceWrite {
        std::string key;
        std::string value;
    };
    [[nodiscard]] const std::vector<PreferenceWrite>& PreferenceWrites() const { return preferenceWrites_; }

    /// Rebuilds the engine on the same data folder (a restart of the game).
    void Restart();

private:
    void Build();

    std::filesystem::path contentRoot_;
    std::filesystem::path dataDir_;
    LogCapture log_;
    std::unique_ptr<Platform::Engine> engine_;
    std::vector<AnalyticsRecord> analytics_;
    std::vector<PreferenceWrite> preferenceWrites_;
};

} // namespace IlvoTest
