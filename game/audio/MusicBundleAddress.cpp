#include "game/audio/MusicBundleAddress.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <cstdlib>

namespace Tovanel::ILVO {
namespace {
constexpr const char* kEnvironmentOverride = "ILVO_MUSIC_BUNDLE_URL";
constexpr const char* kProjectKey = "musicBundleURL";
constexpr const char* kDefaultAddress = "bundleserver/";

bool HasScheme(const std::string& address) { return address.find("://") != std::string::npos; }
} // namespace

std::string ChooseMusicBundleAddress(const std::string& sceneAddress, Platform::ContentDatabase& content) {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv(kEnvironmentOverride); env && *env) return env;
    if (!sceneAddress.empty()) return sceneAddress;
    const Platform::ContentValue& project = content.Project();
    if (const Platform::ContentValue* address = project.Find(kProjectKey)) {
        // A missing key falls back to the default silently; a key holding an empty or non-text
        // value does so with a warning.
        if (address->IsString() && !address->AsString().empty()) return address->AsString();
        Platform::Log::Warning(std::string("project.json: /") + kProjectKey + ": an address text expected, got " +
                               address->Dump() + "; using the installed music");
    }
    return kDefaultAddress;
}

std::string ResolveMusicBundleAddress(const std::string& address, const std::string& bundleName,
                                      Platform::ContentDatabase& content) {
    if (HasScheme(address)) return address;
    std::string error;
    std::optional<std::filesystem::path> full = content.Resolve(address + bundleName, error);
    if (!full) {
        Platform::Log::Warning("Music bundle address \"" + address + "\": " + error);
        return address;
    }
    const std::string path = full->generic_string();
    return "file://" + path.substr(0, path.size() - bundleName.size());
}

MusicBundleSource GameMusicBundleSource(const std::string& sceneAddress) {
    Platform::ContentDatabase& content = Platform::Engine::Current().Service<Platform::ContentDatabase>();
    MusicBundleSource source;
    source.baseUrl =
        ResolveMusicBundleAddress(ChooseMusicBundleAddress(sceneAddress, content), source.bundleName, content);
    source.cacheFolder = Platform::Services().Data().Path() / "bundles";
    return source;
}

} // namespace Tovanel::ILVO
