/*
 * Runs the SDL_mixer device on SDL's dummy audio driver and checks that it agrees with the game's
 * clock. Tests give AudioSource components a clip, step the engine in fixed frames, then compare
 * the source's time with what the device reports for its voice: still decoding, channel busy or
 * free. Compressed clips may be decoded on a worker or in slices between frames, so tests either
 * wait for the decode or hold it back on purpose. The switches for that are static on the device
 * class, so guard objects reset them when a test ends.
 */
#include "platform/audio/SdlMixerAudioDevice.h"

#include "TestWav.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSliceDecoder.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace {

// Expected clip times are multiples of this step, not of real time: 30 steps are 0.5 s however
// fast the test runs.
constexpr float kFrame = 1.0f / 60.0f;

class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    // The last argument, 0, keeps a driver that is already set in the environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // CTest sets it; a direct run gets it here
    }
    Engine engine;
    IlvoTest::LogCapture log;
};

/// The real device opened on the dummy driver, with a short WAV beep (0.5 s) and a looping OGG
/// tone (0.25 s) from the fixtures.
class OpenSdlDevice : public SdlMixerAudioDeviceTest {
protected:
    // The base class must run first, since the driver name has to be in the environment before the
    // device opens.
    void SetUp() override {
        SdlMixerAudioDeviceTest::SetUp();
        AudioSystem& audio = engine.Service<AudioSystem>();
        // Open returns the backend it really got, which may be the headless one. Stopping here
        // unless it is SDL is what makes the cast below valid.
        ASSERT_EQ(audio.Open(AudioBackend::Sdl), AudioBackend::Sdl) << log.Messages().back();
        device = &static_cast<SdlMixerAudioDevice&>(audio.Device());
        std::string error;
        // 4000 samples at 8000 a second make the 0.5 s.
        wav = AudioClip::FromBytes(IlvoTest::MakeWav(4000, 8000, 1), "beep", "beep", error);
        ogg = AudioClip::FromFile(std::filesystem::path(ILVO_TEST_DATA_DIR) / "audio/content/audio/tone.ogg", error);
        ASSERT_TRUE(wav && ogg) << error;
    }
    // Returns with the clip already decoded, so a test can look at the channel without stepping a
    // frame.
    AudioSource& Play(const std::string& name, std::shared_ptr<AudioClip> clip, bool loop = false) {
        AudioSource& source = engine.CreateGameObject(name).AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        source.SetLoop(loop);
        source.Play();
        // Without this wait, checks right after the call would depend on how fast a worker happens
        // to be.
        device->WaitForDecodes();
        return source;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    SdlMixerAudioDevice* device = nullptr;
    std::shared_ptr<AudioClip> wav;
    std::shared_ptr<AudioClip> ogg;
};

} // namespace

TEST_F(OpenSdlDevice, OpensTheConfiguredDriverOncePerProcess) {
    EXPECT_EQ(device->DriverName(), std::getenv("SDL_AUDIODRIVER"));
    std::string error;
    // The fixture's device is still open here, so a second one is refused with null.
    EXPECT_EQ(SdlMixerAudioDevice::Open(error), nullptr) << "one device per process";
}

// Voices are numbered from 1 in the order they start, and the tests use the same number for the
// channel.
TEST_F(OpenSdlDevice, DecodesWavAndOggOnceEachOnTheirOwnChannels) {
    Play("beep", wav);
    EXPECT_TRUE(device->IsChannelBusy(1));
    Play("tone", ogg, true);
    EXPECT_TRUE(device->IsChannelBusy(2));
    EXPECT_EQ(device->DecodedClipCount(), 2u);
    EXPECT_FALSE(log.Contains("cannot decode")) << "both encodings decode";
}

TEST_F(OpenSdlDevice, CompressedClipsDecodeOnAWorkerAndSoundFromWhereTheirClockIsOnceReady) {
    // The worker is held until the first frame, so that a quick decode cannot finish before the
    // voice is started.
    std::promise<void> release;
    SdlMixerAudioDevice::HoldWorkerDecodesUntil(release.get_future().share());
    // Lifts the hold when the test ends. Declared after the promise, it is destroyed before it, so
    // the device has let go of the future by the time the promise is gone.
    struct LetWorkersRun {
        ~LetWorkersRun() { SdlMixerAudioDevice::HoldWorkerDecodesUntil({}); }
    } letRun;
    // Set up by hand, because the helper Play waits for decodes and this one cannot finish until
    // the promise is set.
    AudioSource& tone = engine.CreateGameObject("tone").AddComponent<AudioSource>();
    tone.SetClip(ogg);
    tone.SetLoop(true);
    tone.Play();
    const VoiceId voice = 1;
    EXPECT_TRUE(device->IsDecoding(voice));
    EXPECT_FALSE(device->IsChannelBusy(voice)) << "nothing sounds before the samples exist";
    EXPECT_TRUE(tone.IsPlaying()) << "the clip's clock runs all the same";
    Frames(1);
    EXPECT_TRUE(device->IsDecoding(voice)) << "a frame does not wait for the worker";
    release.set_value();
    // The decode may finish during these two frames or after them; the wait that follows settles
    // it either way.
    Frames(2);
    device->WaitForDecodes();
    EXPECT_FALSE(device->IsDecoding(voice));
    EXPECT_TRUE(device->IsChannelBusy(voice));
    // One held frame and two released ones give 0.05 s, short of the 0.25 s loop, so the time has
    // not wrapped.
    EXPECT_NEAR(tone.GetTime(), 3 * kFrame, 1e-5);
    Play("beep", wav);
    EXPECT_FALSE(device->IsDecoding(2)) << "a short WAV is ready at once";
    EXPECT_TRUE(device->IsChannelBusy(2));
}

// Where no worker thread can take it, music is decoded a slice at a time between frames; the
// samples are the ones SDL_mixer's own loader gives. (Damaged files are refused by AudioClip
// before they reach a device.)
TEST_F(OpenSdlDevice, OggDecodedInSlicesGivesTheLoadersSamples) {
    std::string error;
    auto music = AudioClip::FromFile(std::filesystem::path(ILVO_CONTENT_DIR) / "bundles/music/level6Vocals.ogg", error);
    ASSERT_TRUE(music) << error;
    // The loader converts to the format of the opened mixer, so this needs the fixture's device.
    // The final 1 makes it close the stream, while the bytes still belong to the clip.
    Mix_Chunk* whole =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(music->Bytes().data(), static_cast<int>(music->Bytes().size())), 1);
    ASSERT_NE(whole, nullptr) << Mix_GetError();

    ClipSliceDecoder slices(music);
    // Counts the calls that left work over. With a budget of zero each call must still get a
    // little further, or the loop would not end.
    int steps = 0;
    while (!slices.Step(std::chrono::seconds(0))) ++steps;
    std::string complaint;
    Mix_Chunk* sliced = slices.Take(complaint);
    ASSERT_NE(sliced, nullptr) << complaint;
    EXPECT_GT(steps, 10) << "a spent budget leaves the rest to later slices";
    // Lengths have to match before the comparison below, which reads that many bytes from both
    // buffers.
    ASSERT_EQ(sliced->alen, whole->alen);
    EXPECT_EQ(std::memcmp(sliced->abuf, whole->abuf, whole->alen), 0) << "the samples differ";
    // Take handed the chunk over, so the test frees it just like the loader's.
    Mix_FreeChunk(sliced);
    Mix_FreeChunk(whole);
}

TEST_F(OpenSdlDevice, WithoutWorkersMusicDecodesBetweenFramesAndSoundsFromItsClock) {
    // The switch is static, so it would otherwise stay off for later tests in the same process.
    struct OnWorkersAgain {
        ~OnWorkersAgain() { SdlMixerAudioDevice::SetDecodeOnWorkers(true); }
    } restore;
    SdlMixerAudioDevice::SetDecodeOnWorkers(false);
    std::string error;
    auto music = AudioClip::FromFile(std::filesystem::path(ILVO_CONTENT_DIR) / "bundles/music/level5Music.ogg", error);
    ASSERT_TRUE(music) << error;
    AudioSource& source = engine.CreateGameObject("music").AddComponent<AudioSource>();
    source.SetClip(music);
    source.Play();
    const VoiceId voice = 1;
    int frames = 0;
    // The cap of 2000 frames, about 33 s of game time, turns a decode that never ends into a
    // failure instead of a hang.
    while (device->IsDecoding(voice) && frames < 2000) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(device->IsDecoding(voice));
    EXPECT_GT(frames, 1) << "long music is spread over several frames";
    EXPECT_TRUE(device->IsChannelBusy(voice)) << "it sounds once decoded";
    EXPECT_NEAR(source.GetTime(), frames * kFrame, 1e-4) << "from where its clock is by then";
    AudioSource& tone = engine.CreateGameObject("tone").AddComponent<AudioSource>();
    tone.SetClip(ogg);
    tone.Play();
    EXPECT_FALSE(device->IsDecoding(2)) << "a short compressed effect is ready at once, to sound from its start";
    EXPECT_TRUE(device->IsChannelBusy(2));
}

TEST_F(OpenSdlDevice, PauseKeepsTheSoundAndItsTime) {
    AudioSource& beep = Play("beep", wav);
    Frames(20);
    beep.Pause();
    EXPECT_NEAR(beep.GetTime(), 20 * kFrame, 1e-5);
    Frames(5);
    EXPECT_NEAR(beep.GetTime(), 20 * kFrame, 1e-5) << "a paused clip's time stands still";
    EXPECT_TRUE(device->IsChannelBusy(1)) << "a paused channel keeps its sound";
    beep.UnPause();
    // 20 frames before the pause and 10 after it make 30, the clip's 0.5 s; the 5 paused frames do
    // not count.
    Frames(10);
    EXPECT_FALSE(beep.IsPlaying()) << "0.5 s clip ended after 30 played frames";
    EXPECT_FALSE(device->IsChannelBusy(1));
}

TEST_F(OpenSdlDevice, ALoopingClipPlaysTheRestThenTheWholeClipAgain) {
    AudioSource& tone = Play("tone", ogg, true);
    tone.SetTime(0.1);
    Frames(30);
    EXPECT_TRUE(tone.IsPlaying());
    // 0.1 s plus 30 frames is 0.6 s, which is 0.1 s into the third pass of a 0.25 s clip.
    EXPECT_NEAR(tone.GetTime(), std::fmod(0.1 + 30 * kFrame, 0.25), 1e-5);
    EXPECT_TRUE(device->IsChannelBusy(1)) << "the looping clip still sounds";
    tone.Stop();
    EXPECT_FALSE(device->IsChannelBusy(1));
}

TEST_F(OpenSdlDevice, VoicesBeyondTheFirstChannelsGetNewOnes) {
    std::vector<AudioSource*> many;
    // No frame is stepped between the calls, so none of the 40 clips can end and free its channel
    // for the next.
    for (int i = 0; i < 40; ++i) many.push_back(&Play("many", wav));
    EXPECT_EQ(device->ActiveVoiceCount(), 40u);
    for (AudioSource* s : many) EXPECT_TRUE(s->IsPlaying());
}

// Uses the base fixture, because the device must not be open before the bad driver name is set.
TEST_F(SdlMixerAudioDeviceTest, AnUnavailableDriverFallsBackToTheHeadlessMixer) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, since changing the variable may invalidate the pointer getenv returned.
    std::string saved = before ? before : "dummy";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem& audio = engine.Service<AudioSystem>();
    AudioBackend backend = audio.Open(AudioBackend::Sdl);
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    // Checked only after the variable is restored, so a failure here cannot leave the bad name
    // behind.
    EXPECT_EQ(backend, AudioBackend::Headless);
    EXPECT_EQ(audio.Device().Name(), "headless");
    EXPECT_TRUE(log.Contains("audio: cannot open the sound device", LogType::Warning));

    std::string error;
    AudioSource& source = engine.CreateGameObject("s").AddComponent<AudioSource>();
    source.SetClip(AudioClip::FromBytes(IlvoTest::MakeWav(800), "short", "short", error));
    source.Play();
    // Six frames are 0.1 s, exactly the length of the clip.
    for (int i = 0; i < 6; ++i) engine.Step(kFrame);
    EXPECT_FALSE(source.IsPlaying()) << "0.1 s on the headless clock";
}
