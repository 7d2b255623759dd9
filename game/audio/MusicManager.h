#pragma once

#include "framework/core/GameExtensions.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/WebRequest.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class AssetBundle;
class AudioClip;
class Transform;
} // namespace Platform

namespace Tovanel::Framework {
class ManagedAudio;
}

namespace Tovanel::ILVO {

/// Where the music bundle comes from and where it is kept.
struct MusicBundleSource {
    /// Base address; the bundle's name is appended directly (http, https or file).
    std::string baseUrl;
    /// The bundle's name on the server and in the cache (the build chooses it per platform).
    std::string bundleName = DefaultBundleName();

    /// "music" on the desktop; the Android build names it "musicAndroid" (game/CMakeLists.txt).
    [[nodiscard]] static std::string DefaultBundleName();
    /// Folder of the bundle cache.
    std::filesystem::path cacheFolder;
    /// Time limits of the download.
    Platform::WebRequestOptions requestOptions;
};

/// The game's music: a base track that plays all the time and, inside a level, the level's own
/// track cross-faded over one second. The level tracks come from one asset bundle fetched once
/// per run through the bundle cache, so that later starts play them without a network; the
/// version in the cache is remembered under "cachedMusic". A bundle installed with the game (a
/// file:// address) is read afresh on every start, so an updated installation brings its music.
/// Until the bundle has arrived, or when it cannot be had, levels play the base track. Vocals
/// clips come from the same bundle. A level's clips are read in the frame that starts the level
/// when they are small, as the game's are; larger entries (a bundle may hold tens of megabytes)
/// are read on a worker and their tracks start on the first frame after the read.
class MusicManager final : public Framework::ILevelMusic {
public:
    /// Runs a read of large level clips away from the frame; null restores the worker thread.
    using ClipReadLauncher = std::function<void(std::function<void()> read)>;
    static void SetClipReadLauncher(ClipReadLauncher launcher);

    static constexpr const char* kCachePrefName = "cachedMusic";
    /// Duration of every cross-fade, in seconds of game time.
    static constexpr float kFadeSeconds = 1.0f;

    /// Starts the base track under audioParent and the bundle routine on the dispatcher.
    MusicManager(std::shared_ptr<Platform::AudioClip> baseMusic, Platform::Transform& audioParent,
                 MusicBundleSource source);
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    /// Cross-fades to the level's music (and starts its vocals once), when the bundle holds them,
    /// once they have been read.
    void StartLevelAudio(const std::string& newMusic, const std::string& newVocals) override;
    /// Fades the level tracks out (destroying them a second later) and the base track in.
    void StopLevelAudio() override;

    /// True when some version of the bundle is cached; stores the last such version's text.
    bool CheckForCachedBundle(const std::string& urlToCheck);

    [[nodiscard]] Framework::ManagedAudio* BaseMusic() const;
    [[nodiscard]] Framework::ManagedAudio* CurrentMusic() const;
    [[nodiscard]] Framework::ManagedAudio* CurrentVocals() const;
    [[nodiscard]] const Platform::AssetBundle* MusicBundle() const { return musicBundle.get(); }
    /// True once the bundle routine has ended, with or without a bundle.
    [[nodiscard]] bool IsBundleLoadDone() const { return bundleLoadDone; }

private:
    struct ClipRead;
    Platform::Routine LoadBundleAudio();
    Platform::Routine TakeClipsWhenRead();
    /// Starts the tracks of a finished read.
    void TakeClips(ClipRead& read);
    void Launch(std::function<void()> read);
    static Platform::Routine DestroyAfter(Platform::Handle<Framework::ManagedAudio> track, float seconds);
    /// Fades the level tracks out and lets them go; the base track is left as it is.
    void StopLevelTracks();
    void FadeBaseUp();
    // Fades a level track out and destroys it a second later; a track the pool has taken back
    // (vocals that ended) may be playing someone else's sound by now and is only forgotten.
    void FadeOutAndDestroy(Platform::Handle<Framework::ManagedAudio>& track,
                           std::shared_ptr<Platform::AudioClip>& clip);

    Platform::Handle<Framework::ManagedAudio> baseMusic;
    Platform::Transform* audioParent = nullptr;
    Platform::Handle<Framework::ManagedAudio> currentMusic;
    Platform::Handle<Framework::ManagedAudio> currentVocals;
    std::shared_ptr<Platform::AudioClip> currentMusicClip;
    std::shared_ptr<Platform::AudioClip> currentVocalsClip;
    std::shared_ptr<Platform::AssetBundle> musicBundle;
    std::shared_ptr<Platform::AssetBundle> vocalsBundle;
    std::string cachePrefName = kCachePrefName;

    MusicBundleSource source;
    Platform::AssetBundleCache cache;
    Platform::RoutineHandle loadRoutine;
    bool bundleLoadDone = false;
    std::shared_ptr<ClipRead> pendingRead; // the clips of the level now started, while being read
    Platform::RoutineHandle takeRoutine;
    std::vector<std::future<void>> readers; // waited for when the manager goes
};

} // namespace Tovanel::ILVO
