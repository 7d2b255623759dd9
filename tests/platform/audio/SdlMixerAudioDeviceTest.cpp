#include "platform/audio/SdlMixerAudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestWav.h"
#include "support/LogCapture.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // CTest sets it; a direct run gets it here
    }
    Engine engine;
    IlvoTest::LogCapture log;
};

} // namespace

TEST_F(SdlMixerAudioDeviceTest, PlaysGeneratedAndFixtureClipsOnTheDummyDriver) {
    AudioSystem& audio = engine.Service<AudioSystem>();
    ASSERT_EQ(audio.Open(AudioBackend::Sdl), AudioBackend::Sdl) << log.Messages().back();
    auto& device = static_cast<SdlMixerAudioDevice&>(audio.Device());
    EXPECT_EQ(device.DriverName(), std::getenv("SDL_AUDIODRIVER"));
    std::string error;
    EXPECT_EQ(SdlMixerAudioDevice::Open(error), nullptr) << "one device per process";

    auto wav = AudioClip::FromBytes(IlvoTest::MakeWav(4000, 8000, 1), "beep", "beep", error);
    auto ogg = AudioClip::FromFile(std::filesystem::path(ILVO_TEST_DATA_DIR) / "audio/content/audio/tone.ogg", error);
    ASSERT_TRUE(wav && ogg) << error;

    AudioSource& beep = engine.CreateGameObject("beep").AddComponent<AudioSource>();
    beep.SetClip(wav);
    beep.Play();
    EXPECT_TRUE(device.IsChannelBusy(1));
    AudioSource& tone = engine.CreateGameObject("tone").AddComponent<AudioSource>();
    tone.SetClip(ogg);
    tone.SetLoop(true);
    tone.Play();
    tone.SetTime(0.1); // plays the rest, then loops the whole clip
    EXPECT_TRUE(device.IsChannelBusy(2));
    EXPECT_EQ(device.DecodedClipCount(), 2u);
    EXPECT_FALSE(log.Contains("cannot decode")) << "both encodings decode";

    for (int i = 0; i < 20; ++i)
        engine.Step(kFrame);
    tone.Pause();
    beep.Pause();
    EXPECT_NEAR(beep.GetTime(), 20 * kFrame, 1e-5);
    EXPECT_TRUE(device.IsChannelBusy(1)) << "a paused channel keeps its sound";
    beep.UnPause();
    tone.UnPause();
    for (int i = 0; i < 10; ++i)
        engine.Step(kFrame);
    EXPECT_FALSE(beep.IsPlaying()) << "0.5 s clip ended after 30 frames";
    EXPECT_FALSE(device.IsChannelBusy(1));
    EXPECT_TRUE(tone.IsPlaying());
    EXPECT_NEAR(tone.GetTime(), std::fmod(0.1 + 30 * kFrame, 0.25), 1e-5);
    EXPECT_TRUE(device.IsChannelBusy(2)) << "the looping clip still sounds";

    // Voices beyond the first channels get new ones.
    std::vector<AudioSource*> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(&engine.CreateGameObject("many").AddComponent<AudioSource>());
        many.back()->SetClip(wav);
        many.back()->Play();
    }
    EXPECT_EQ(device.ActiveVoiceCount(), 41u);
    for (AudioSource* s : many)
        EXPECT_TRUE(s->IsPlaying());
    tone.Stop();
    EXPECT_FALSE(device.IsChannelBusy(2));
}

TEST_F(SdlMixerAudioDeviceTest, AnUnavailableDriverFallsBackToTheHeadlessMixer) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "dummy";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem& audio = engine.Service<AudioSystem>();
    AudioBackend backend = audio.Open(AudioBackend::Sdl);
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(backend, AudioBackend::Headless);
    EXPECT_EQ(audio.Device().Name(), "headless");
    EXPECT_TRUE(log.Contains("audio: cannot open the sound device", LogType::Warning));

    std::string error;
    AudioSource& source = engine.CreateGameObject("s").AddComponent<AudioSource>();
    source.SetClip(AudioClip::FromBytes(IlvoTest::MakeWav(800), "short", "short", error));
    source.Play();
    for (int i = 0; i < 6; ++i)
        engine.Step(kFrame);
    EXPECT_FALSE(source.IsPlaying()) << "0.1 s on the headless clock";
}
