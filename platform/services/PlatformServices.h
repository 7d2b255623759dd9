#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/DataFolder.h"
#include "platform/services/DeviceLanguage.h"
#include "platform/services/DeviceMotionPreference.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TextResources.h"
#include "platform/services/WebOpener.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Platform {

class Engine;

/// Where the platform services keep their files.
struct PlatformConfig {
    std::optional<std::filesystem::path> dataDir; // --data-dir; else ILVO_DATA_DIR; else SDL's folder
    std::filesystem::path contentDir; // packaged resources
    WebOpener::OpenFunction webOpener; // empty: the system browser
};

/// The engine's platform services: data folder, preferences, analytics, packaged text
/// resources, web-address opener, device language and motion preference. Reach it with
/// `Engine::Current().Service<PlatformServices>()`; call Configure once at start-up (a
/// service used before that configures itself with the defaults).
class PlatformServices {
public:
    explicit PlatformServices(Engine& engine);
    ~PlatformServices();

    /// (Re)builds every service for the given folders; also points the log file at log.txt.
    void Configure(const PlatformConfig& config);

    [[nodiscard]] DataFolder& Data();
    [[nodiscard]] PreferenceStore& Preferences();
    [[nodiscard]] Platform::Analytics& Analytics();
    [[nodiscard]] TextResources& Resources();
    [[nodiscard]] WebOpener& Web();
    [[nodiscard]] DeviceLanguage& Language();
    [[nodiscard]] DeviceMotionPreference& Motion() { return motion_; }

private:
    void EnsureConfigured();

    std::unique_ptr<DataFolder> data_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<Platform::Analytics> analytics_;
    std::unique_ptr<TextResources> resources_;
    std::unique_ptr<WebOpener> web_;
    DeviceLanguage language_;
    DeviceMotionPreference motion_;
    bool ownsLogFile_ = false;
};

/// Shorthand for the current engine's services.
[[nodiscard]] PlatformServices& Services();

} // namespace Platform
