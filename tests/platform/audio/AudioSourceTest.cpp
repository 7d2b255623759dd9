/*
 * Checks playback by an audio source against a headless device, with time advanced only by engine
 * steps. The source keeps the playback time, decides when a clip ends or wraps, and passes its
 * volume, multiplied by the gain of its mixer group chain, on to a device voice. Tests read both
 * sides: the time and state of the source, and the voices and volume of the device. Frame counts
 * follow from the clip length, as with 60 steps of 1/60 s for a one-second clip. The last test
 * builds its source from a scene instead.
 */
#include "platform/audio/AudioSource.h"

#include "TestWav.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Makes 8000 sample frames for each second wanted, so 0.5 gives 4000; a fraction of a sample frame
// is cut off.
std::shared_ptr<AudioClip> MakeClip(double seconds, const char* name = "beep") {
    std::string error;
    auto clip = AudioClip::FromBytes(IlvoTest::MakeWav(static_cast<std::uint32_t>(seconds * 8000)), name, name, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

// Sets up a one-second, stopped clip on the object "speaker", with the test's own device behind
// it.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<HeadlessAudioDevice>();
        // The pointer is taken before the device is moved into the audio system, which owns it
        // from then on; it is good only as long as the engine lives.
        device_ = device.get();
        engine.Service<AudioSystem>().UseDevice(std::move(device), AudioBackend::Headless);
        source = &engine.CreateGameObject("speaker").AddComponent<AudioSource>();
        source->SetClip(MakeClip(1.0));
    }
    // Steps frames until the source stops; the number of frames stepped (limit + 1 if never).
    int FramesUntilStopped(float dt, int limit) {
        // Steps before it looks, so the count includes the frame in which the source stopped, and
        // a source that was already stopped gives 1.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(dt);
            if (!source->IsPlaying()) return frame;
        }
        return limit + 1;
    }
    void Steps(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }

    Engine engine;
    IlvoTest::LogCapture log;
    HeadlessAudioDevice* device_ = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

// 0.3 s does not divide the second, so the clip ends on the fourth frame, at 1.2 s. For the other
// steps a sum a hair under 1 must already count as the end, or the clip would take one frame more.
TEST_F(AudioSourceTest, ANonLoopingClipEndsOnTheFrameItsTimeReachesItsLength) {
    // One second at these frame times: the sum of float steps lands a hair short of or past 1.
    const std::pair<float, int> table[] = {{1.0f / 60.0f, 60}, {0.02f, 50}, {0.1f, 10}, {1.0f / 30.0f, 30}, {0.3f, 4}};
    for (auto [dt, frames] : table) {
        // Can be called again for each row without a reset, because the ended clip went back to 0.
        source->Play();
        EXPECT_EQ(FramesUntilStopped(dt, 200), frames) << "dt " << dt;
        EXPECT_EQ(source->GetTime(), 0.0) << "an ended clip rewinds";
        EXPECT_EQ(device_->ActiveVoiceCount(), 0u);
    }
}

TEST_F(AudioSourceTest, PlaybackTimeFollowsUnscaledFrameTime) {
    source->Play();
    EXPECT_EQ(source->GetTime(), 0.0);
    Steps(30);
    EXPECT_NEAR(source->GetTime(), 0.5, 1e-6);
    engine.GetTime().SetTimeScale(0.0f); // pausing the game does not pause its sound
    Steps(15);
    EXPECT_NEAR(source->GetTime(), 0.75, 1e-6);
    EXPECT_TRUE(source->IsPlaying());
    // 0.75 s have been played, so the last 0.25 s take 15 frames, still with the time scale at 0.
    EXPECT_EQ(FramesUntilStopped(kFrame, 100), 15);
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndKeepsPlaying) {
    source->SetLoop(true);
    source->Play();
    // 4 * 0.3 = 1.2 s, which wraps to 0.2 s in a one-second clip.
    Steps(4, 0.3f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.2, 1e-5);
    Steps(60);
    EXPECT_NEAR(source->GetTime(), 0.2, 1e-5) << "one more whole turn";
    source->SetLoop(false); // the turn in progress is its last
    // From 0.2 s there are 0.8 s left in this turn, or 48 frames.
    EXPECT_EQ(FramesUntilStopped(kFrame, 100), 48);
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
    source->Play();
    Steps(12);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Steps(200); // far past the clip's end: a paused clip does not end
    EXPECT_NEAR(source->GetTime(), 0.2, 1e-6);
    EXPECT_TRUE(source->IsPaused());
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    // 12 frames were played before the pause and 48 after it, 60 together: the 200 paused frames
    // did not count.
    EXPECT_EQ(FramesUntilStopped(kFrame, 100), 48);

    source->Pause(); // on a stopped source: nothing to hold
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SettingThePlaybackTime) {
    source->Play();
    source->SetTime(0.75);
    EXPECT_DOUBLE_EQ(source->GetTime(), 0.75);
    // Only the 0.25 s behind the new position are left, or 15 frames.
    EXPECT_EQ(FramesUntilStopped(kFrame, 100), 15);

    source->Play();
    // A time before the start is moved to 0, while NaN is refused with a warning.
    source->SetTime(-3.0);
    EXPECT_EQ(source->GetTime(), 0.0);
    source->SetTime(std::nan(""));
    EXPECT_TRUE(log.Contains("playback time set to nan", LogType::Warning));
    source->SetTime(1.0); // the end of a non-looping clip ends it
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // A looping clip takes the rest after whole turns: 2.25 s in a one-second clip is 0.25 s.
    source->SetTime(2.25);
    EXPECT_NEAR(source->GetTime(), 0.25, 1e-9);

    // Set while stopped: the next Play starts there, once.
    source->Stop();
    EXPECT_EQ(source->GetTime(), 0.0);
    source->SetTime(0.5);
    EXPECT_EQ(source->GetTime(), 0.5);
    source->Play();
    Steps(6);
    EXPECT_NEAR(source->GetTime(), 0.6, 1e-6);
    // The start time of 0.5 was used up by the Play before, so this one begins at 0, even though
    // the source is still playing.
    source->Play();
    EXPECT_EQ(source->GetTime(), 0.0);
}

TEST_F(AudioSourceTest, VolumeIsScaledByTheOutputGroupChain) {
    ContentReport report;
    auto mixer = AudioMixer::Parse(ParseContentJson(R"({
        "groups": [{"name": "Master", "volumeDb": -6}, {"name": "Music", "parent": "Master", "volumeDb": -6}],
        "exposed": [{"name": "MusicVolume", "group": "Music"}, {"name": "MasterVolume", "group": "Master"}]})",
                                                    "test.mixer.json", report)
                                       .value(),
                                   "test.mixer.json", report);
    ASSERT_NE(mixer, nullptr) << report.Text();
    // Points to the group but shares ownership of the mixer, so the mixer stays alive as long as
    // this pointer or a copy of it does.
    std::shared_ptr<AudioMixerGroup> music(mixer, mixer->FindGroup("Music"));

    source->SetVolume(0.5f);
    source->Play();
    // Voice 1 belongs to the first Play on this new device.
    EXPECT_FLOAT_EQ(device_->GetVolume(1), 0.5f);
    source->SetOutput(music);
    EXPECT_NEAR(source->GetEffectiveVolume(), 0.5f * 0.25119f, 1e-4f);
    // The new output reaches the voice at once, without a step: 0.5 * 0.25119 is about 0.126.
    EXPECT_NEAR(device_->GetVolume(1), 0.5f * 0.25119f, 1e-4f);

    // Parameter changes reach the device in the next frame.
    const std::pair<float, float> levels[] = {{-80.0f, 0.0f}, {0.0f, 0.5f * 0.50119f}, {20.0f, 1.0f}};
    // In the last row 0.5 * 0.50119 * 10 is about 2.5, but the device gets no more than 1.
    for (auto [db, volume] : levels) {
        ASSERT_TRUE(mixer->SetFloat("MusicVolume", db));
        engine.Step(kFrame);
        EXPECT_NEAR(device_->GetVolume(1), volume, 1e-4f) << db << " dB";
    }
    // Music is still at 20 dB here, so the silence comes from the parent alone: 10 * 0 = 0.
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -80.0f));
    engine.Step(kFrame);
    EXPECT_EQ(device_->GetVolume(1), 0.0f) << "a silent parent silences the child";
    source->SetVolume(7.0f);
    EXPECT_EQ(source->GetVolume(), 1.0f);
}

TEST_F(AudioSourceTest, LifecycleStartsAndEndsTheSound) {
    GameObject& holder = engine.CreateGameObject("holder");
    // Switched off first, so that the clip and the play flag are set before the source wakes up.
    holder.SetActive(false);
    AudioSource& onAwake = holder.AddComponent<AudioSource>();
    onAwake.SetClip(MakeClip(0.5, "jingle"));
    onAwake.SetPlayOnAwake(true);
    holder.SetActive(true);
    EXPECT_TRUE(onAwake.IsPlaying());
    holder.SetActive(false);
    EXPECT_EQ(device_->ActiveVoiceCount(), 0u) << "a disabled source is silent";
    holder.SetActive(true);
    // Switching the object on again starts the sound anew, not only the first time.
    EXPECT_TRUE(onAwake.IsPlaying());

    source->Play();
    // One voice for the holder's source and one for the speaker's. The new clip ends the second,
    // and destroying the holder ends the first.
    EXPECT_EQ(device_->ActiveVoiceCount(), 2u);
    source->SetClip(MakeClip(2.0)); // a new clip stops the old one
    EXPECT_FALSE(source->IsPlaying());
    engine.Destroy(holder);
    // The voices are counted after a frame, so that the destruction has been carried out.
    engine.Step(kFrame);
    EXPECT_EQ(device_->ActiveVoiceCount(), 0u);

    source->SetClip(nullptr);
    source->Play();
    EXPECT_TRUE(log.Contains("AudioSource on 'speaker': Play without a clip", LogType::Warning));
}

TEST(AudioSourceContent, SourcesAreBuiltFromScenes) {
    Engine engine;
    engine.Service<ContentDatabase>().SetRoot(std::filesystem::path(ILVO_TEST_DATA_DIR) / "audio" / "content");
    auto load = engine.Scenes().LoadSceneNow("AudioScene");
    // The scene is complete when the call returns, so the checks below, even that the source
    // plays, need no step.
    ASSERT_TRUE(load->succeeded) << load->error;
    GameObject* music = engine.Find("music");
    ASSERT_NE(music, nullptr);
    AudioSource* source = music->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->GetClip(), nullptr);
    EXPECT_EQ(source->GetClip()->Name(), "tone");
    ASSERT_NE(source->GetOutput(), nullptr);
    EXPECT_EQ(source->GetOutput()->Name(), "Music");
    EXPECT_TRUE(source->IsLooping());
    EXPECT_TRUE(source->IsPlaying()) << "plays on awake";
    // The source's own 0.5 times the -6 dB (0.50119) of the group chain loaded with the scene.
    EXPECT_NEAR(source->GetEffectiveVolume(), 0.5f * 0.50119f, 1e-4f);
    for (int i = 0; i < 45; ++i) engine.Step(kFrame);
    EXPECT_NEAR(source->GetTime(), 0.25, 1e-5) << "0.75 s of a looping 0.5 s clip";
}
