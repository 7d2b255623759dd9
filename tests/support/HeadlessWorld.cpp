/*
 * Builds an engine for a test over its own temporary data folder and advances it in fixed steps.
 * The constructor and Restart share one build routine, which configures the services, forces
 * English and hooks observers that copy analytics events and preference writes into vectors. Those
 * vectors are not cleared by a restart, so records from before and after it form one sequence.
 */
#include "support/HeadlessWorld.h"

#include "platform/services/AssetBundleRequest.h"

#include <atomic>
#include <unistd.h>

namespace IlvoTest {
namespace {
std::filesystem::path MakeTempDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("ilvo_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A process id can be reused, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

HeadlessWorld::HeadlessWorld(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)), dataDir_(MakeTempDataDir()) {
    Build();
}

HeadlessWorld::~HeadlessWorld() {
    // The observers write into vectors declared after engine_, which would be destroyed before it;
    // resetting here ends the engine while they, and the data folder, still exist.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void HeadlessWorld::Build() {
    // On a restart the old engine is gone before the new one opens the same data folder.
    engine_.reset();
    // Headless frames run as fast as they can: bundles complete in the poll their bytes arrive.
    Platform::AssetBundleRequest::SetFinishOnWorkerThread(false);
    engine_ = std::make_unique<Platform::Engine>();
    Platform::PlatformConfig config;
    config.dataDir = dataDir_;
    config.contentDir = contentRoot_;
    config.webOpener = Platform::WebOpener::LogOnly();
    auto& services = engine_->Service<Platform::PlatformServices>();
    services.Configure(config);
    services.Language().SetOverride(Platform::Language::English);
    (void)services.Analytics().AddObserver([this](const Platform::AnalyticsEvent& e) {
        analytics_.push_back({e.name, e.ParametersJson()});
    });
    (void)services.Preferences().AddWriteObserver([this](const std::string& key, const std::string& value) {
        preferenceWrites_.push_back({key, value});
    });
    auto& content = engine_->Service<Platform::ContentDatabase>();
    content.SetRoot(contentRoot_);
    content.AddOverlayRoot(std::filesystem::path(ILVO_BUILD_DIR) / "generated");
}

void HeadlessWorld::Restart() { Build(); }

void HeadlessWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(kFrameSeconds);
}

bool HeadlessWorld::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        engine_->Step(kFrameSeconds);
    }
    // One last check, for a condition met by the final step.
    return condition();
}

bool HeadlessWorld::LoadSceneNow(const std::string& name) { return engine_->Scenes().LoadSceneNow(name)->succeeded; }

} // namespace IlvoTest
