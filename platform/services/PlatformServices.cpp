/*
 * Owns the platform services and hands out references to them, building them together from one
 * PlatformConfig. Every getter but Language goes through EnsureConfigured first, so use before
 * Configure works with defaults. Configuring again replaces the objects, which leaves references
 * taken earlier dangling.
 */
#include "platform/services/PlatformServices.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace Platform {

PlatformServices::PlatformServices(Engine& engine) { (void)engine; }

PlatformServices::~PlatformServices() {
    // The sink is dropped only if Configure installed one here.
    if (ownsLogFile_) (void)Log::SetFileSink({});
}

void PlatformServices::Configure(const PlatformConfig& config) {
    // Comes first because the log file, preferences and analytics all take their location from it.
    data_ = std::make_unique<DataFolder>(DataFolder::Resolve(config.dataDir));
    if (data_->IsWritable()) {
        ownsLogFile_ = Log::SetFileSink(data_->FilePath("log.txt"));
    }
    preferences_ = std::make_unique<PreferenceStore>(data_->Path());
    analytics_ = std::make_unique<Platform::Analytics>(data_->Path());
    resources_ = std::make_unique<TextResources>(config.contentDir);
    web_ = config.webOpener ? std::make_unique<WebOpener>(config.webOpener) : std::make_unique<WebOpener>();
}

void PlatformServices::EnsureConfigured() {
    // data_ doubles as the configured flag, since Configure sets it before anything else.
    if (!data_) Configure(PlatformConfig{std::nullopt, std::filesystem::path(ILVO_SOURCE_DIR) / "content", {}});
}

DataFolder& PlatformServices::Data() {
    EnsureConfigured();
    return *data_;
}
PreferenceStore& PlatformServices::Preferences() {
    EnsureConfigured();
    return *preferences_;
}
Platform::Analytics& PlatformServices::Analytics() {
    EnsureConfigured();
    return *analytics_;
}
TextResources& PlatformServices::Resources() {
    EnsureConfigured();
    return *resources_;
}
WebOpener& PlatformServices::Web() {
    EnsureConfigured();
    return *web_;
}
DeviceLanguage& PlatformServices::Language() { return language_; }

PlatformServices& Services() { return Engine::Current().Service<PlatformServices>(); }

} // namespace Platform
