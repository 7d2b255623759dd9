#include "game/audio/MusicManager.h"

#include "game/audio/MusicBundleAddress.h"
#include "game/audio/StoredVolumes.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/ManagedAudio.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WorkerThreads.h"
#include "platform/services/AssetBundle.h"
#include "platform/services/AssetBundleRequest.h"
#include "platform/services/BundleVersion.h"
#include "platform/services/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PollUntilDone.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Tovanel::ILVO {

std::string MusicBundleSource::DefaultBundleName() { return ILVO_MUSIC_BUNDLE_NAME; }

using Framework::AudioManager;
using Framework::ManagedAudio;

// One level's clips, read on a worker and handed over to the frame when done.
struct MusicManager::ClipRead {
    std::string music;
    std::string vocals;
    std::shared_ptr<const Platform::AssetBundle> musicBundle; // null when there is no such clip
    std::shared_ptr<const Platform::AssetBundle> vocalsBundle;
    bool replacing = false; // another level's tracks played before
    // Written by the reader before `done`; read by the frame after it.
    std::shared_ptr<Platform::AudioClip> musicClip;
    std::shared_ptr<Platform::AudioClip> vocalsClip;
    std::vector<std::string> warnings;
    std::atomic<bool> done{false};

    // The clips a frame reads itself: a level's music is some tens of kilobytes.
    static constexpr std::uint64_t kInFrameBytes = std::uint64_t{256} * 1024;

    /// True when both clips are small enough for the frame to read them.
    [[nodiscard]] bool FitsInAFrame() const {
        auto small = [](const Platform::AssetBundle* bundle, const std::string& name) {
            if (!bundle) return true;
            const std::optional<std::uint64_t> size = bundle->DeclaredSize(name);
            return size && *size <= kInFrameBytes;
        };
        return small(musicBundle.get(), music) && small(vocalsBundle.get(), vocals);
    }
    /// Reads both clips; with `maxBytes` an entry holding more than it is refused.
    void Read(std::uint64_t maxBytes = 0) {
        musicClip = ReadClip(musicBundle.get(), music, maxBytes);
        vocalsClip = ReadClip(vocalsBundle.get(), vocals, maxBytes);
        done.store(true, std::memory_order_release);
    }
    std::shared_ptr<Platform::AudioClip> ReadClip(const Platform::AssetBundle* bundle, const std::string& name,
                                                  std::uint64_t maxBytes) {
        if (!bundle) return nullptr;
        const std::string source = bundle->GetSourceName() + ":" + bundle->FindEntry(name).value_or(name);
        std::string error;
        std::optional<std::string> bytes = bundle->ReadEntry(name, error, maxBytes);
        std::shared_ptr<Platform::AudioClip> clip =
            bytes ? Platform::AudioClip::FromBytes(std::move(*bytes), name, source, error) : nullptr;
        if (!clip) warnings.push_back(error);
        return clip;
    }
};

namespace {

MusicManager::ClipReadLauncher& Launcher() {
    static MusicManager::ClipReadLauncher launcher;
    return launcher;
}

bool IsFileAddress(const std::string& address) {
    constexpr std::string_view kScheme = "file://";
    if (address.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    return true;
}

std::shared_ptr<Platform::AudioMixerGroup> RegistryGroup(bool vocals) {
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    if (!registry) return nullptr;
    return vocals ? registry->vocalsMixer : registry->musicMixer;
}
} // namespace

MusicManager::MusicManager(std::shared_ptr<Platform::AudioClip> baseClip, Platform::Transform& parent,
                           MusicBundleSource bundleSource)
    : audioParent(&parent), source(std::move(bundleSource)), cache(source.cacheFolder) {
    // The player's stored levels hold from the first sound on, whichever screen comes first.
    if (std::shared_ptr<Platform::AudioMixerGroup> group = RegistryGroup(false))
        StoredVolumes::ApplyAll(group->Mixer());
    baseMusic = Platform::Handle<ManagedAudio>(
        &AudioManager::RequestAudio(std::move(baseClip), audioParent, true, 1.0f, RegistryGroup(false)));
    Framework::TimeMaster* master = Framework::TimeMaster::Instance();
    if (!master) {
        Platform::Log::Error(
            "MusicManager: no frame dispatcher to fetch the music bundle with; levels play the base music");
        bundleLoadDone = true;
        return;
    }
    loadRoutine = master->RunCoroutine(LoadBundleAudio());
}

MusicManager::~MusicManager() {
    // The routines refer to this object; abandoning the load also cancels a download in flight.
    if (Framework::TimeMaster* master = Framework::TimeMaster::Instance()) {
        master->StopRoutine(loadRoutine);
        master->StopRoutine(takeRoutine);
    }
}

void MusicManager::SetClipReadLauncher(ClipReadLauncher launcher) { Launcher() = std::move(launcher); }

void MusicManager::Launch(std::function<void()> read) {
    if (Launcher()) {
        Launcher()(std::move(read));
    } else if (Platform::WorkerThreadsAvailable()) {
        std::erase_if(readers, [](const std::future<void>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        readers.push_back(std::async(std::launch::async, std::move(read)));
    } else {
        read();
    }
}

ManagedAudio* MusicManager::BaseMusic() const { return baseMusic.Get(); }
ManagedAudio* MusicManager::CurrentMusic() const { return currentMusic.Get(); }
ManagedAudio* MusicManager::CurrentVocals() const { return currentVocals.Get(); }

Platform::Routine MusicManager::LoadBundleAudio() {
    const std::string name = source.bundleName;
    const std::string address = source.baseUrl + name;
    // Called for its side effect as well: it stores the cached version in the preference that is
    // read back below, so it has to come before that read.
    const bool cached = CheckForCachedBundle(name);
    Platform::Log::Info("=== Start loading music ===");
    if (!cached && Platform::GetNetworkReachability() != Platform::NetworkReachability::LocalNetwork) {
        Platform::NextFrame oneFrame;
        co_await oneFrame;
    }

    const std::string stored = Platform::Services().Preferences().GetString(cachePrefName);
    std::string parseError;
    std::optional<Platform::BundleVersion> version = Platform::BundleVersion::Parse(stored, parseError);
    if (!version) {
        Platform::Log::Warning("Preference \"" + cachePrefName + "\": " + parseError + "; asking for the newest music");
        // A default version stands for no particular one, so an unreadable preference costs a
        // fresh request but does not stop the music from loading.
        version = Platform::BundleVersion();
    }

    // The installed bundle is read afresh on every start: a stored version would keep the music
    // of an older installation from the cache for good, and reading a local file costs nothing.
    if (IsFileAddress(address)) version = Platform::BundleVersion();

    Platform::AssetBundleRequestDef def;
    def.url = address;
    def.version = *version;
    def.checksum = 0;
    def.options = source.requestOptions;
    // Owned by this frame, so that abandoning the routine disposes of it and stops the download.
    auto request = std::make_unique<Platform::AssetBundleRequest>(def, cache);
    auto untilDone = Platform::PollUntilDone(*request);
    co_await untilDone;

    // A failed request leaves musicBundle null, and the routine still runs on to its end, so
    // levels fall back to the base track.
    if (request->IsNetworkError() || request->IsHttpError()) {
        Platform::Log::Info(request->Error());
    } else {
        std::unique_ptr<Platform::AssetBundle> bundle = request->TakeBundle();
        musicBundle = std::shared_ptr<Platform::AssetBundle>(std::move(bundle));
        if (musicBundle) {
            Platform::Log::Warning("=== Music successfully loaded ===");
        } else {
            Platform::Log::Warning("=== Tried to load music, but failed ===");
        }
    }
    // The vocals clips travel in the music bundle.
    vocalsBundle = musicBundle;
    request.reset();
    // Checks again after the request, so that a version it has just added to the cache is the one
    // remembered for the next start.
    CheckForCachedBundle(name);
    bundleLoadDone = true;
}

// When no version is cached the preference keeps its old value; it is not cleared.
bool MusicManager::CheckForCachedBundle(const std::string& urlToCheck) {
    const std::vector<Platform::BundleVersion> versions = cache.GetCachedVersions(urlToCheck);
    Platform::Log::Warning("Cached hashes: " + std::to_string(versions.size()));
    bool found = false;
    for (const Platform::BundleVersion& version : versions) {
        if (!cache.IsCached(urlToCheck, version)) continue;
        Platform::Log::Info("Found in Cache: " + urlToCheck);
        Platform::Services().Preferences().SetString(cachePrefName, version.ToString());
        found = true;
    }
    return found;
}

void MusicManager::StartLevelAudio(const std::string& newMusic, const std::string& newVocals) {
    Platform::Log::Info("START LEVEL AUDIO");
    // From one level's track to the next the base track stays down: raising it for the old
    // level's end would make the new level's fade-down start from full volume.
    const bool replacing = currentMusic || currentVocals || (pendingRead && pendingRead->replacing);
    if (currentMusic || currentVocals) StopLevelTracks();
    pendingRead.reset(); // a read for an earlier start ends on its own and is not taken
    // Only the names are looked up here; the entries are read on a worker.
    auto wanted = [](const std::shared_ptr<Platform::AssetBundle>& bundle, const std::string& name) {
        if (!bundle || name.empty()) return std::shared_ptr<const Platform::AssetBundle>();
        if (!bundle->Contains(name)) {
            Platform::Log::Warning("The music bundle has no clip named '" + name + "'");
            return std::shared_ptr<const Platform::AssetBundle>();
        }
        return std::shared_ptr<const Platform::AssetBundle>(bundle);
    };
    auto read = std::make_shared<ClipRead>();
    read->music = newMusic;
    read->vocals = newVocals;
    read->musicBundle = wanted(musicBundle, newMusic);
    read->vocalsBundle = wanted(vocalsBundle, newVocals);
    read->replacing = replacing;
    if (!read->musicBundle && !read->vocalsBundle) {
        if (replacing) FadeBaseUp();
        return;
    }
    if (read->FitsInAFrame()) {
        // An entry that holds more than it declared is refused rather than read on.
        read->Read(ClipRead::kInFrameBytes);
        TakeClips(*read);
        return;
    }
    pendingRead = read;
    Launch([read] { read->Read(); });
    if (read->done.load(std::memory_order_acquire)) {
        TakeClips(*read);
        return;
    }
    Framework::TimeMaster* master = Framework::TimeMaster::Instance();
    if (!master) {
        // Nothing steps frames to take the clips later: wait for them.
        while (!readers.empty() && !read->done.load(std::memory_order_acquire)) readers.back().wait();
        if (read->done.load(std::memory_order_acquire)) TakeClips(*read);
        return;
    }
    if (!takeRoutine.IsRunning()) takeRoutine = master->RunCoroutine(TakeClipsWhenRead());
}

Platform::Routine MusicManager::TakeClipsWhenRead() {
    // Follows the latest start: a newer one replaces `pendingRead`, a stop clears it.
    while (pendingRead) {
        if (pendingRead->done.load(std::memory_order_acquire)) {
            const std::shared_ptr<ClipRead> finished = pendingRead; // TakeClips lets go of it
            TakeClips(*finished);
            break;
        }
        Platform::NextFrame oneFrame;
        co_await oneFrame;
    }
}

void MusicManager::TakeClips(ClipRead& read) {
    if (pendingRead.get() == &read) pendingRead.reset();
    for (const std::string& warning : read.warnings) Platform::Log::Warning(warning);
    bool newTrack = false;
    if (std::shared_ptr<Platform::AudioClip> clip = std::move(read.musicClip)) {
        newTrack = true;
        if (ManagedAudio* base = baseMusic.Get()) base->SetVolume(0.0f, true, kFadeSeconds);
        currentMusicClip = clip;
        ManagedAudio& track =
            AudioManager::RequestAudio(std::move(clip), audioParent, true, 0.0f, RegistryGroup(false));
        currentMusic = Platform::Handle<ManagedAudio>(&track);
        track.SetVolume(1.0f, true, kFadeSeconds);
        Platform::Log::Info("Level music '" + read.music + "' fades in");
    }
    if (std::shared_ptr<Platform::AudioClip> clip = std::move(read.vocalsClip)) {
        currentVocalsClip = clip;
        ManagedAudio& track =
            AudioManager::RequestAudio(std::move(clip), audioParent, false, 0.0f, RegistryGroup(true));
        currentVocals = Platform::Handle<ManagedAudio>(&track);
        track.SetVolume(1.0f, true, kFadeSeconds);
    }
    if (read.replacing && !newTrack) FadeBaseUp();
}

void MusicManager::FadeOutAndDestroy(Platform::Handle<ManagedAudio>& track,
                                     std::shared_ptr<Platform::AudioClip>& clip) {
    ManagedAudio* audio = track.Get();
    const std::shared_ptr<Platform::AudioClip> ours = std::move(clip);
    // The caller's handle and clip are cleared before any early return, so the manager forgets the
    // track whichever way this ends.
    track = {};
    clip = nullptr;
    if (!audio) return;
    const auto& used = AudioManager::usedAudioSources;
    const bool inUse = std::find(used.begin(), used.end(), audio) != used.end();
    // Being in use is not enough, as the pool may have handed the same object out again; a
    // different clip shows that it now plays for someone else.
    if (!inUse || audio->AudioSource()->GetClip() != ours) return;
    audio->SetVolume(0.0f, true, kFadeSeconds);
    Framework::TimeMaster* master = Framework::TimeMaster::Instance();
    if (!master) {
        audio->GetEngine().Destroy(audio->GetGameObject());
        return;
    }
    master->RunCoroutine(DestroyAfter(Platform::Handle<ManagedAudio>(audio), kFadeSeconds));
}

// Static and given a handle, so it touches nothing of the manager and may outlive it. The handle
// is asked again after the wait, as the track may have been destroyed in between.
Platform::Routine MusicManager::DestroyAfter(Platform::Handle<ManagedAudio> track, float seconds) {
    Platform::WaitSeconds wait(seconds);
    co_await wait;
    if (ManagedAudio* audio = track.Get()) audio->GetEngine().Destroy(audio->GetGameObject());
}

void MusicManager::StopLevelAudio() {
    pendingRead.reset();
    StopLevelTracks();
    FadeBaseUp();
}

void MusicManager::StopLevelTracks() {
    FadeOutAndDestroy(currentMusic, currentMusicClip);
    FadeOutAndDestroy(currentVocals, currentVocalsClip);
    Platform::Log::Info("STOP LEVEL AUDIO");
}

void MusicManager::FadeBaseUp() {
    if (ManagedAudio* base = baseMusic.Get()) base->SetVolume(1.0f, true, kFadeSeconds);
}

} // namespace Tovanel::ILVO
