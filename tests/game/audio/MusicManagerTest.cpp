/*
 * Drives MusicManager alone in a small built scene, with a local HTTP server or a folder as the
 * source of its music bundle. Each test sets up the server's answer, starts the manager, steps
 * frames until the bundle routine has ended and then starts or stops level audio. Checks read the
 * manager's current tracks, the static source lists of AudioManager, the log and the stored bundle
 * version. Fades are compared frame by frame, at 60 frames a second.
 */
#include "game/audio/MusicManager.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/ManagedAudio.h"
#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/TestWav.h"
#include "platform/content/ContentJson.h"
#include "platform/content/ContentReport.h"
#include "platform/engine/Transform.h"
#include "platform/services/AssetBundle.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/BundlePacker.h"
#include "platform/services/LocalHttpServer.h"
#include "platform/services/ServicesTestFolder.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace Tovanel::ILVO {
namespace {

using Framework::AudioManager;
using Framework::ManagedAudio;
using Platform::LogType;

// The test WAVs have 8000 samples a second, so 4.0 seconds become 32000 samples. A clip that
// cannot be read is reported here and returned as null.
std::shared_ptr<Platform::AudioClip> MakeClip(double seconds, const std::string& name) {
    std::string error;
    auto clip = Platform::AudioClip::FromBytes(IlvoTest::MakeWav(static_cast<std::uint32_t>(seconds * 8000)), name,
                                               name, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

// The bytes of a bundle holding WAV clips of the given names and lengths.
std::string BundleBytes(const std::map<std::string, double>& clips) {
    const std::filesystem::path folder = IlvoTest::FreshServicesFolder();
    // The sources get a subfolder of their own, so the packed file "music" written next to it is
    // not part of what is packed.
    std::filesystem::create_directories(folder / "src");
    for (const auto& [name, seconds] : clips) {
        // The stream is a temporary that closes at the end of the statement, so each file is
        // completely written before the packer reads it.
        std::ofstream(folder / "src" / (name + ".wav"), std::ios::binary)
            << IlvoTest::MakeWav(static_cast<std::uint32_t>(seconds * 8000));
    }
    std::string error;
    EXPECT_TRUE(Platform::PackBundleFolder(folder / "src", folder / "music", error)) << error;
    std::ifstream in(folder / "music", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The vocals are kept much shorter than the tracks, so a test can let them end within a few dozen
// frames.
const std::map<std::string, double> kLevelClips = {{"level1Music", 4.0}, {"level2Music", 4.0}, {"level1Vocals", 0.5}};

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override { BuildScene(); }
    // The launcher is static and outlives the test. Left in place, a lambda that refers to a
    // finished test's local variable would be called by the next one.
    void TearDown() override { MusicManager::SetClipReadLauncher(nullptr); }

    // Builds the objects the manager relies on. A test that calls world.Restart must call this
    // again before Start, since parent and the mixer groups belong to the scene that was built
    // last.
    void BuildScene() {
        Platform::Engine& engine = world.Engine();
        engine.CreateGameObject("Dispatcher").AddComponent<Framework::TimeMaster>();
        auto& registry = engine.CreateGameObject("Registry").AddComponent<Framework::PrefabManager>();
        Platform::ContentReport report;
        mixer = Platform::AudioMixer::Parse(
            Platform::ParseContentJson(R"({"groups": [{"name": "Music"}, {"name": "Vocals"}]})", "m.mixer.json", report)
                .value(),
            "m.mixer.json", report);
        ASSERT_NE(mixer, nullptr) << report.Text();
        // The aliasing constructor makes the pointer refer to a group inside the mixer while
        // sharing ownership of the whole mixer, so the group cannot outlive the object that holds
        // it.
        registry.musicMixer = std::shared_ptr<Platform::AudioMixerGroup>(mixer, mixer->FindGroup("Music"));
        registry.vocalsMixer = std::shared_ptr<Platform::AudioMixerGroup>(mixer, mixer->FindGroup("Vocals"));
        parent = &engine.CreateGameObject("GameManager").GetTransform();
    }

    // The caller owns the manager. It keeps a reference to objects of the current world, so tests
    // that restart the world let go of it first.
    std::unique_ptr<MusicManager> Start(std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                        std::string baseUrl = {}) {
        MusicBundleSource source;
        // An empty address selects the test server. The bundle name follows the base address,
        // which is why the tests set up the route "/b/music".
        source.baseUrl = baseUrl.empty() ? server.Url("/b/") : baseUrl;
        // The cache lies in the world's data folder, which a restart keeps; the offline start
        // depends on that.
        source.cacheFolder = world.DataDir() / "bundles";
        source.requestOptions.connectTimeout = timeout;
        source.requestOptions.totalTimeout = timeout;
        return std::make_unique<MusicManager>(MakeClip(2.0, "baseMusic"), *parent, source);
    }

    // Steps frames until the bundle routine has ended (bounded in wall-clock time, since a
    // download's time-out is real time).
    void WaitForBundle(const MusicManager& music) {
        // Twenty seconds exceed the default request time-out of ten, so a stalled download ends by
        // its own rule before this bound is reached.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!music.IsBundleLoadDone() && std::chrono::steady_clock::now() < giveUp) world.Step();
        ASSERT_TRUE(music.IsBundleLoadDone());
    }

    [[nodiscard]] std::string StoredVersion() {
        return world.Services().Preferences().GetString(MusicManager::kCachePrefName);
    }

    // Declared first and therefore destroyed last. The managers are locals of the tests and are
    // gone before any fixture member.
    IlvoTest::HeadlessWorld world;
    IlvoTest::LocalHttpServer server;
    std::shared_ptr<Platform::AudioMixer> mixer;
    Platform::Transform* parent = nullptr;
};

TEST_F(MusicManagerTest, FirstStartOnlineStoresTheVersionAndALaterStartOfflinePlaysTheLevelFromTheCache) {
    server.Route("/b/music", 200, BundleBytes(kLevelClips));
    auto music = Start();
    ASSERT_NE(music->BaseMusic(), nullptr);
    EXPECT_TRUE(music->BaseMusic()->AudioSource()->IsPlaying());
    EXPECT_TRUE(music->BaseMusic()->IsLooping());
    // The version is stored by the bundle routine, so before the first frame is stepped there is
    // none.
    EXPECT_EQ(StoredVersion(), "");
    WaitForBundle(*music);
    ASSERT_NE(music->MusicBundle(), nullptr);

    const std::vector<std::string> firstStart = {
        "Cached hashes: 0", "=== Start loading music ===", "=== Music successfully loaded ===", "Cached hashes: 1",
        "Found in Cache: music"};
    // The whole log is compared, in order, so one additional message anywhere in the start breaks
    // this check too.
    EXPECT_EQ(world.Log().Messages(), firstStart);
    EXPECT_TRUE(world.Log().Contains("=== Music successfully loaded ===", LogType::Warning));
    Platform::AssetBundleCache cache(world.DataDir() / "bundles");
    ASSERT_EQ(cache.GetCachedVersions("music").size(), 1u);
    // Ties the preference to the cache: the next start can only find the bundle if both hold the
    // same version.
    EXPECT_EQ(StoredVersion(), cache.GetCachedVersions("music")[0].ToString());
    EXPECT_NE(StoredVersion(), std::string(32, '0'));

    // The next start has no network: the stored version comes from the cache.
    music.reset();
    // The server stays down for the rest of the test, so whatever the second start plays must come
    // from disk.
    server.Stop();
    const int requests = server.RequestCount();
    // Order matters: the old manager is already gone, the restart replaces the engine's objects,
    // the log is emptied so that only the second start is compared, and the scene is rebuilt
    // before Start uses parent.
    world.Restart();
    world.Log().Clear();
    BuildScene();
    music = Start();
    WaitForBundle(*music);
    EXPECT_EQ(server.RequestCount(), requests);
    const std::vector<std::string> offline = {
        "Cached hashes: 1", "Found in Cache: music", "=== Start loading music ===", "=== Music successfully loaded ===",
        "Cached hashes: 1", "Found in Cache: music"};
    EXPECT_EQ(world.Log().Messages(), offline);
    music->StartLevelAudio("level1Music", "");
    ASSERT_NE(music->CurrentMusic(), nullptr);
    EXPECT_EQ(music->CurrentMusic()->AudioSource()->GetClip()->Name(), "level1Music");
    EXPECT_TRUE(music->CurrentMusic()->AudioSource()->IsPlaying());
}

TEST_F(MusicManagerTest, AnInstalledBundleIsReadAfreshSoAnUpdatedInstallationBringsItsMusic) {
    const std::filesystem::path installed = IlvoTest::FreshServicesFolder();
    // Writes over the same file name with a track of another length. The length alone then tells
    // which installation was read: 4 seconds for the first, 2 for the second.
    auto install = [&](double seconds) {
        std::ofstream(installed / "music", std::ios::binary | std::ios::trunc)
            << BundleBytes({{"level1Music", seconds}});
    };
    // The manager is local to the lambda, so it is destroyed before the restart. A missing track
    // gives -1, which fails the comparison instead of dereferencing null.
    auto levelTrackLength = [&] {
        auto music = Start(std::chrono::seconds(10), "file://" + installed.generic_string() + "/");
        WaitForBundle(*music);
        music->StartLevelAudio("level1Music", "");
        return music->CurrentMusic() ? music->CurrentMusic()->ClipLenght() : -1.0f;
    };
    install(4.0);
    EXPECT_FLOAT_EQ(levelTrackLength(), 4.0f);
    // A version is stored for the installed bundle as well. The second start therefore has
    // something cached to fall back on, and must still read the file.
    EXPECT_FALSE(StoredVersion().empty());

    install(2.0);
    world.Restart();
    BuildScene();
    EXPECT_FLOAT_EQ(levelTrackLength(), 2.0f) << "the new installation's track, not the cached one";
}

// One way for the download or the bundle to fail. The serve function prepares the server and
// receives the bytes of a good bundle, which it may cut short or ignore.
struct FailureCase {
    const char* name;
    std::function<void(IlvoTest::LocalHttpServer&, const std::string& bundle)> serve;
    const char* expectedLine; // null: an info line naming the address
    LogType expectedType;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name rather than the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MusicFailureTest : public MusicManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MusicFailureTest, LeavesTheBaseTrackPlayingAndLogsWhy) {
    const FailureCase& c = GetParam();
    c.serve(server, BundleBytes(kLevelClips));
    // The short time-out is for the server that never answers, where the test has to sit out the
    // whole wait.
    auto music = Start(std::chrono::milliseconds(300));
    WaitForBundle(*music);
    if (c.expectedLine) {
        EXPECT_TRUE(world.Log().Contains(c.expectedLine, c.expectedType))
            << testing::PrintToString(world.Log().Messages());
    } else {
        EXPECT_TRUE(world.Log().Contains("/b/music", LogType::Info)) << testing::PrintToString(world.Log().Messages());
        // Checked only for failed downloads: the case of the bundle without the level's clip does
        // load and does log this line.
        EXPECT_FALSE(world.Log().Contains("=== Music successfully loaded ==="));
    }

    music->StartLevelAudio("level1Music", "level1Vocals");
    EXPECT_TRUE(world.Log().Contains("START LEVEL AUDIO", LogType::Info));
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    // Ninety frames are one and a half seconds, more than a full fade, so a base track that had
    // wrongly begun to fade out would be silent by now.
    world.Step(90);
    ManagedAudio* base = music->BaseMusic();
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(base->Volume(), 1.0f);
    EXPECT_TRUE(base->AudioSource()->IsPlaying());
    // The exact list shows that neither the level track nor the vocals claimed a source.
    EXPECT_EQ(AudioManager::usedAudioSources, std::vector<ManagedAudio*>{base});
}

// The last argument turns each case's name into the test's suffix, as in ".../NotFound". The names
// must stay unique and without spaces or dashes, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Downloads, MusicFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", [](auto& s, const auto&) { s.Route("/b/music", 404, "no such bundle"); }, nullptr,
                    LogType::Info},
        FailureCase{"ServerError", [](auto& s, const auto&) { s.Route("/b/music", 500, "broken"); }, nullptr,
                    LogType::Info},
        FailureCase{"Truncated",
                    [](auto& s, const auto& bytes) {
                        // Announces the full size but sends the first half, so the loss can be
                        // noticed from the length alone.
                        s.RouteTruncated("/b/music", bytes.substr(0, bytes.size() / 2), bytes.size());
                    },
                    nullptr, LogType::Info},
        FailureCase{"TimeOut", [](auto& s, const auto&) { s.RouteSilent("/b/music"); }, nullptr, LogType::Info},
        FailureCase{"NotABundle", [](auto& s, const auto&) { s.Route("/b/music", 200, "plain text, not a zip"); },
                    "=== Tried to load music, but failed ===", LogType::Warning},
        FailureCase{"WithoutTheLevelsClip",
                    [](auto& s, const auto&) {
                        // A valid bundle with another level's track: loading succeeds, and it is
                        // StartLevelAudio that finds no clip for level 1.
                        s.Route("/b/music", 200, BundleBytes({{"level7Music", 1.0}}));
                    },
                    "=== Music successfully loaded ===", LogType::Warning}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicManagerTest, ALevelStartedWhileTheBundleLoadsGetsNoMusicAndTheNextLevelDoes) {
    server.Route("/b/music", 200, BundleBytes(kLevelClips));
    auto music = Start();
    // No frame has been stepped since Start, so the bundle cannot have been taken over yet.
    music->StartLevelAudio("level1Music", "");
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    WaitForBundle(*music);
    EXPECT_EQ(music->CurrentMusic(), nullptr) << "the bundle's arrival starts nothing by itself";
    // The level without music is closed like any other, which shows that stopping works when there
    // is no current track.
    music->StopLevelAudio();
    music->StartLevelAudio("level2Music", "");
    ASSERT_NE(music->CurrentMusic(), nullptr);
    EXPECT_EQ(music->CurrentMusic()->AudioSource()->GetClip()->Name(), "level2Music");
}

TEST_F(MusicManagerTest, LevelTracksCrossFadeOverOneSecondFrameByFrame) {
    server.Route("/b/music", 200, BundleBytes(kLevelClips));
    auto music = Start();
    WaitForBundle(*music);
    ManagedAudio* base = music->BaseMusic();
    // Measures what reaches the output, mixer included, and not just the volume set on the source.
    auto heard = [](ManagedAudio* a) { return a->AudioSource()->GetEffectiveVolume(); };

    music->StartLevelAudio("level1Music", "");
    ManagedAudio* first = music->CurrentMusic();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLooping());
    EXPECT_EQ(first->AudioSource()->GetOutput()->Name(), "Music");
    // The fade is linear over 60 frames: at frame 15 the base track is at 0.75 and the level track
    // at 0.25. One frame changes the volume by about 0.017, so with a tolerance of 0.0001 a fade
    // that starts a single frame late fails.
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        ASSERT_NEAR(heard(base), 1.0f - frame / 60.0f, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(heard(first), frame / 60.0f, 1e-4f) << "frame " << frame;
    }

    // The next level: the old track fades out and goes, the new track fades in, and the base
    // track stays down all the while.
    Platform::Handle<ManagedAudio> oldTrack(first);
    music->StartLevelAudio("level2Music", "");
    ManagedAudio* second = music->CurrentMusic();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        ASSERT_NEAR(heard(base), 0.0f, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(heard(second), frame / 60.0f, 1e-4f) << "frame " << frame;
        // The replaced track may be destroyed near the end of its fade, inside this loop. The
        // handle then yields null and the check is skipped, where the raw pointer would dangle.
        if (ManagedAudio* old = oldTrack.Get()) {
            ASSERT_NEAR(heard(old), 1.0f - frame / 60.0f, 1e-4f) << "frame " << frame;
        }
    }
    // Two frames beyond the fade leave time for the destruction to be carried out.
    world.Step(2);
    EXPECT_FALSE(oldTrack) << "a replaced level track is destroyed a second after its fade began";
    EXPECT_EQ(AudioManager::usedAudioSources, (std::vector<ManagedAudio*>{base, second}));
    // Level tracks are destroyed and not pooled, so the free list stays empty although a source
    // has gone.
    EXPECT_TRUE(AudioManager::freeAudioSources.empty());

    // Back to the menu: the base track returns, the level track goes.
    Platform::Handle<ManagedAudio> secondTrack(second);
    music->StopLevelAudio();
    EXPECT_TRUE(world.Log().Contains("STOP LEVEL AUDIO", LogType::Info));
    // The manager lets go of the track at once, while the track itself goes on fading for the next
    // second.
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        ASSERT_NEAR(heard(base), frame / 60.0f, 1e-4f) << "frame " << frame;
        if (ManagedAudio* old = secondTrack.Get()) {
            ASSERT_NEAR(heard(old), 1.0f - frame / 60.0f, 1e-4f);
        }
    }
    world.Step(2);
    EXPECT_FALSE(secondTrack);
    EXPECT_EQ(AudioManager::usedAudioSources, std::vector<ManagedAudio*>{base});

    // Stopping again with no level track only asks the base track for the volume it has.
    music->StopLevelAudio();
    world.Step();
    EXPECT_FLOAT_EQ(heard(base), 1.0f);
}

// A finished phrase returns its source to the pool while the level still runs. Stopping the level
// must then leave that source alone, because it may already belong to another sound.
TEST_F(MusicManagerTest, VocalsComeFromTheSameBundleOnceAndAReturnedVocalsSourceIsNotDestroyedLater) {
    server.Route("/b/music", 200, BundleBytes(kLevelClips));
    auto music = Start();
    WaitForBundle(*music);
    music->StartLevelAudio("level1Music", "level1Vocals");
    ManagedAudio* vocals = music->CurrentVocals();
    ASSERT_NE(vocals, nullptr);
    EXPECT_FALSE(vocals->IsLooping());
    EXPECT_EQ(vocals->AudioSource()->GetOutput()->Name(), "Vocals");

    // The half-second phrase ends and the pool takes its source back; a sound reuses it.
    world.Step(40);
    // Forty frames, about 0.67 seconds, have outlasted the half-second phrase. The handle follows
    // the source object itself, whichever sound is using it.
    Platform::Handle<ManagedAudio> pooled(vocals);
    ManagedAudio& sound = AudioManager::RequestAudio(MakeClip(3.0, "chime"), parent, false, 1.0f, nullptr);
    // The same address proves the reuse; without it the rest of the test would say nothing about a
    // shared source.
    ASSERT_EQ(&sound, vocals);

    music->StopLevelAudio();
    // Seventy frames go past the second after which a stopped level's sources are destroyed, so a
    // destruction still pending for the vocals would have struck by now.
    world.Step(70);
    EXPECT_TRUE(pooled) << "the level's vocals were over; the sound now playing on their source stays";
    EXPECT_FLOAT_EQ(sound.Volume(), 1.0f);
}

// Large clips are read away from the frame: frames go on while the read is under way, the
// tracks start on the frame after it, and a read whose level was left meanwhile starts nothing.
TEST_F(MusicManagerTest, LargeLevelClipsAreReadAwayFromTheFrameAndTakenOnTheFrameAfter) {
    // Twenty seconds of 8 kHz sound: more than a frame reads itself.
    server.Route("/b/music", 200, BundleBytes({{"level1Music", 20.0}, {"level2Music", 20.0}, {"level1Vocals", 0.5}}));
    auto music = Start();
    WaitForBundle(*music);
    std::function<void()> underWay; // the read, held back until the test lets it run
    // Stores the read instead of running it, which lets the test decide on which frame it
    // finishes. The lambda refers to the local above; TearDown removes it.
    MusicManager::SetClipReadLauncher([&](std::function<void()> read) { underWay = std::move(read); });
    ManagedAudio* base = music->BaseMusic();

    music->StartLevelAudio("level1Music", "level1Vocals");
    // The read is handed to the launcher within StartLevelAudio itself. Calling an empty function
    // further down would throw, so the test stops here if there is none.
    ASSERT_TRUE(underWay);
    world.Step(3);
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    EXPECT_EQ(music->CurrentVocals(), nullptr);
    EXPECT_FLOAT_EQ(base->Volume(), 1.0f) << "the base track waits for the level's track";

    // Runs the read on the test's own thread and empties the variable first, so a read found there
    // later can only come from the next level.
    std::exchange(underWay, nullptr)();
    // Finishing the read starts nothing by itself; the tracks are created when the next frame
    // collects the clips.
    world.Step();
    ASSERT_NE(music->CurrentMusic(), nullptr);
    EXPECT_EQ(music->CurrentMusic()->AudioSource()->GetClip()->Name(), "level1Music");
    ASSERT_NE(music->CurrentVocals(), nullptr);
    EXPECT_TRUE(world.Log().Contains("Level music 'level1Music' fades in", LogType::Info));
    world.Step(70);
    EXPECT_FLOAT_EQ(base->Volume(), 0.0f);

    // The next level is left for the menu before its read ends: the base track comes back and
    // the late clips are dropped.
    music->StartLevelAudio("level2Music", "");
    // The stop comes before the read is allowed to end, so the clips arrive for a level that is no
    // longer wanted.
    music->StopLevelAudio();
    std::exchange(underWay, nullptr)();
    // Enough frames for the late clips to be collected and for the base track to complete its
    // one-second return.
    world.Step(70);
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    EXPECT_FLOAT_EQ(base->Volume(), 1.0f);
    EXPECT_FALSE(world.Log().Contains("Level music 'level2Music' fades in", LogType::Info));
}

// A damaged entry is found on the worker; the frame that takes the read says so and the level
// plays the base track.
TEST_F(MusicManagerTest, AnUnreadableClipIsLoggedWhenItsReadIsTakenAndTheBaseTrackPlays) {
    server.Route("/b/music", 200, BundleBytes({{"level1Music", 4.0}}));
    auto music = Start();
    WaitForBundle(*music);
    // The limit is static and is lowered only around this one call: after the bundle has loaded,
    // and restored before anything else reads an entry. Four seconds of sound are 32000 samples,
    // far beyond 1024 bytes.
    Platform::AssetBundle::SetMaxEntryBytesForTesting(1024);
    music->StartLevelAudio("level1Music", "");
    Platform::AssetBundle::SetMaxEntryBytesForTesting(0);
    // No frame lies between the start and these checks, so a clip of this size is read and its
    // failure logged within the call, unlike the twenty-second clips above.
    EXPECT_EQ(music->CurrentMusic(), nullptr);
    EXPECT_TRUE(world.Log().Contains("more than the limit of 1024", LogType::Warning))
        << testing::PrintToString(world.Log().Messages());
    // Seventy frames would complete a fade, so a full volume here means that the base track was
    // never sent down for the clip that failed.
    world.Step(70);
    EXPECT_FLOAT_EQ(music->BaseMusic()->Volume(), 1.0f);
}

} // namespace
} // namespace Tovanel::ILVO
