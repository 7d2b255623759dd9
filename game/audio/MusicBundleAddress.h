#pragma once

#include "game/audio/MusicManager.h"

#include <string>

namespace Platform {
class ContentDatabase;
}

namespace Tovanel::ILVO {

/// Where the game looks for the music bundle, first found wins: the environment variable
/// ILVO_MUSIC_BUNDLE_URL, the registry's assetBundleURL set in the scene, "musicBundleURL" in
/// content/project.json, and last "bundleserver/". An address without a scheme names a folder of
/// the installed content (the build packs the bundle into generated/bundleserver/), so the music
/// plays offline from the very first start; an http or https address fetches it from a server.
[[nodiscard]] std::string ChooseMusicBundleAddress(const std::string& sceneAddress, Platform::ContentDatabase& content);

/// A content-relative base address made absolute as a file:// address (unchanged when it has a
/// scheme already). The bundle's name is needed since the content overlay is searched for the
/// packed bundle itself.
[[nodiscard]] std::string ResolveMusicBundleAddress(const std::string& address, const std::string& bundleName,
                                                    Platform::ContentDatabase& content);

/// The bundle source of the running game: the chosen address resolved, the cache in the data
/// folder's "bundles" folder and the download's time limits.
[[nodiscard]] MusicBundleSource GameMusicBundleSource(const std::string& sceneAddress);

} // namespace Tovanel::ILVO
