/*
 * Checks how the audio manager pools its sources: a request takes a source from the free list or
 * makes a new one, and the source moves to the used list until its end time passes or it is reset.
 * The fixture sets up a headless world with the objects the pool works with, and the tests step it
 * frame by frame, 1/60 s each. Both lists are reached through the class itself, not through an
 * instance, so the tests read them directly after a step. Expected frame numbers and volumes
 * follow from clip lengths and fade durations in game time.
 */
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
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Tovanel::Framework {
namespace {

// The length becomes a whole sample count at 8000 per second, so 0.51 s gives 4080. A failed load
// is reported by a non-fatal check, and the null clip is still returned.
std::shared_ptr<Platform::AudioClip> MakeClip(double seconds, const std::string& name) {
    std::string error;
    auto clip = Platform::AudioClip::FromBytes(IlvoTest::MakeWav(static_cast<std::uint32_t>(seconds * 8000)), name,
                                               name, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

// Compares addresses only and never looks into the source.
bool Contains(const std::vector<ManagedAudio*>& list, const ManagedAudio* source) {
    return std::find(list.begin(), list.end(), source) != list.end();
}

class AudioPoolTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers below create their objects in its engine, and
    // members are built in declaration order and destroyed in reverse.
    IlvoTest::HeadlessWorld world;
    TimeMaster& master = world.Engine().CreateGameObject("Dispatcher").AddComponent<TimeMaster>();
    PrefabManager& registry = world.Engine().CreateGameObject("Registry").AddComponent<PrefabManager>();
    Platform::Transform& listener = world.Engine().CreateGameObject("Listener").GetTransform();
    // The short lengths fall between two frames, so rounding cannot shift the frame of release:
    // 0.51 s lies between frames 30 and 31, 0.26 s between frames 15 and 16.
    std::shared_ptr<Platform::AudioClip> short1 = MakeClip(0.51, "short1");
    std::shared_ptr<Platform::AudioClip> short2 = MakeClip(0.26, "short2");
    std::shared_ptr<Platform::AudioClip> longClip = MakeClip(3.0, "long");

    ManagedAudio& Request(const std::shared_ptr<Platform::AudioClip>& clip, bool looping = false, float volume = 1.0f,
                          std::shared_ptr<Platform::AudioMixerGroup> group = nullptr) {
        return AudioManager::RequestAudio(clip, &listener, looping, volume, std::move(group));
    }
    // Frames until the source is in the free list (limit + 1 when it never is).
    int FramesUntilFree(const ManagedAudio& source, int limit = 300) {
        // The step comes before the look, so 1 means the source was free after the first frame.
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step();
            if (Contains(AudioManager::freeAudioSources, &source)) return frame;
        }
        return limit + 1;
    }
    static std::shared_ptr<Platform::AudioMixer> Mixer() {
        Platform::ContentReport report;
        auto mixer = Platform::AudioMixer::Parse(
            Platform::ParseContentJson(R"({"groups": [{"name": "Music"}, {"name": "Vocals"}]})", "pool.mixer.json",
                                       report)
                .value(),
            "pool.mixer.json", report);
        EXPECT_NE(mixer, nullptr) << report.Text();
        return mixer;
    }
};

TEST_F(AudioPoolTest, EndedSourcesComeBackFirstInFirstOutAndAreReusedUnderTheirNewClipsName) {
    ASSERT_TRUE(AudioManager::freeAudioSources.empty());
    ManagedAudio& first = Request(short1);
    ManagedAudio& second = Request(short2);
    EXPECT_EQ(first.GetGameObject().Name(), "AudioSource 'short1'");
    EXPECT_EQ(first.GetTransform().Parent(), &listener);
    EXPECT_TRUE(first.AudioSource()->IsPlaying());
    EXPECT_EQ(AudioManager::usedAudioSources, (std::vector<ManagedAudio*>{&first, &second}));

    // The shorter clip ends first, so it is released first and handed out first.
    ASSERT_LE(FramesUntilFree(first), 300);
    // Releases append at the back and requests take from the front. The second source ended about
    // 15 frames earlier, so it leads the list and is the one handed out below.
    EXPECT_EQ(AudioManager::freeAudioSources, (std::vector<ManagedAudio*>{&second, &first}));
    EXPECT_TRUE(AudioManager::usedAudioSources.empty());
    EXPECT_EQ(first.GetTransform().Parent(), &registry.GetTransform());
    EXPECT_FALSE(first.AudioSource()->IsPlaying());
    EXPECT_EQ(first.GetGameObject().Name(), "AudioSource 'short1'") << "a returned source keeps its last name";

    ManagedAudio& reused = Request(longClip);
    EXPECT_EQ(&reused, &second);
    EXPECT_EQ(reused.GetGameObject().Name(), "AudioSource 'long'");
    EXPECT_EQ(reused.GetTransform().Parent(), &listener);
    EXPECT_TRUE(reused.AudioSource()->IsPlaying());
    EXPECT_EQ(AudioManager::freeAudioSources, (std::vector<ManagedAudio*>{&first}));
    EXPECT_EQ(AudioManager::usedAudioSources, (std::vector<ManagedAudio*>{&second}));

    // Releasing twice, or releasing a free source, changes nothing.
    AudioManager::ReleaseSource(first);
    EXPECT_EQ(AudioManager::freeAudioSources, (std::vector<ManagedAudio*>{&first}));
}

TEST_F(AudioPoolTest, ASourceReturnsOnTheFirstFrameAfterItsEndTimeEvenWhenPaused) {
    ManagedAudio& source = Request(short1); // 0.51 s: frame 30 is at 0.5 s, frame 31 past the end
    // Pausing stops the playback but not the countdown to the end time, which is why the source
    // still comes back on frame 31.
    source.SetRunning(false);
    EXPECT_TRUE(source.AudioSource()->IsPaused());
    EXPECT_EQ(FramesUntilFree(source), 31);

    // StartDestruction moves the end: 0.21 s from now returns it on the 13th frame.
    ManagedAudio& again = Request(longClip);
    // The pool holds just this one free source, so the request has to return it.
    ASSERT_EQ(&again, &source);
    // Left alone, the 3 s clip would keep the source for about 180 frames; 0.21 s is 12.6 frames,
    // hence the 13th.
    again.StartDestruction(0.21f);
    EXPECT_EQ(FramesUntilFree(again), 13);
}

TEST_F(AudioPoolTest, ALoopingSourceNeverReturnsByItselfAndIgnoresStartDestruction) {
    ManagedAudio& music = Request(short2, true);
    music.StartDestruction(0.1f);
    // The clip's own length would end by frame 16 and the requested destruction sooner still; 121
    // is the limit plus one, meaning it was not freed in 120 frames.
    EXPECT_EQ(FramesUntilFree(music, 120), 121);
    EXPECT_TRUE(music.AudioSource()->IsPlaying());
    // Reset hands even a looping source back within the call, with no frame in between.
    music.Reset();
    EXPECT_TRUE(Contains(AudioManager::freeAudioSources, &music));
    EXPECT_FALSE(music.AudioSource()->IsPlaying());
}

TEST_F(AudioPoolTest, GameTimeStandsStillForEndTimesAndFadesWhileTheTimeScaleIsZero) {
    ManagedAudio& source = Request(short1, false, 0.0f);
    source.SetVolume(1.0f, true, 1.0f);
    world.Engine().GetTime().SetTimeScale(0.0f);
    // 120 frames would be 2 s at normal speed, well past both the clip's 0.51 s and the 1 s fade.
    world.Step(120);
    EXPECT_TRUE(Contains(AudioManager::usedAudioSources, &source));
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
    world.Engine().GetTime().SetTimeScale(1.0f);
    world.Step(15);
    // 15 frames are 0.25 s of a 1 s fade from 0 to 1. Had the frozen frames counted, the fade
    // would be over.
    EXPECT_NEAR(source.Volume(), 0.25f, 1e-4f);
}

TEST_F(AudioPoolTest, AFadeStepsLinearlyInGameTimeAndAnInterruptingFadeStartsFromTheFirstOnesGoal) {
    ManagedAudio& music = Request(longClip, true, 0.0f);
    // 0.5 s is 30 frames, so each adds 1/30 and the 15th reaches 0.5.
    music.SetVolume(1.0f, true, 0.5f);
    for (int frame = 1; frame <= 15; ++frame) {
        world.Step();
        EXPECT_NEAR(music.Volume(), frame / 30.0f, 1e-4f) << "frame " << frame;
    }
    // Half-way the fade is replaced: the first one's goal is set at once, the new one starts there.
    music.StartFade(0.2f, 1.0f);
    // Read before any step: the jump from 0.5 to 1 happens inside StartFade. The new fade then
    // falls by 0.8 over 60 frames, passing 0.6 at frame 30.
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        EXPECT_NEAR(music.Volume(), 1.0f - 0.8f * std::min(frame, 60) / 60.0f, 1e-4f) << "frame " << frame;
    }
    EXPECT_FALSE(music.IsFading());
    EXPECT_FLOAT_EQ(music.Volume(), 0.2f);

    // A fade to the volume it has already is ignored; a plain set is immediate.
    music.StartFade(0.2f, 1.0f);
    EXPECT_FALSE(music.IsFading());
    music.SetVolume(0.6f, false, 1.0f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.6f);
    EXPECT_FLOAT_EQ(music.AudioSource()->GetEffectiveVolume(), 0.6f);
}

TEST_F(AudioPoolTest, AnImmediateVolumeIsOverriddenByTheRunningFadesNextStep) {
    ManagedAudio& music = Request(longClip, true, 0.0f);
    music.SetVolume(1.0f, true, 1.0f);
    world.Step(30);
    music.SetVolume(0.1f, false, 1.0f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.1f);
    world.Step();
    // The fade computes its volume from its own start, goal and elapsed time, not from the current
    // volume: frame 31 gives 31/60, about 0.517, where adding a step to 0.1 would give about
    // 0.117.
    EXPECT_NEAR(music.Volume(), 31.0f / 60.0f, 1e-4f);
}

TEST_F(AudioPoolTest, DestroyedSourcesLeaveWhicheverListTheyAreIn) {
    ManagedAudio& used = Request(longClip);
    ManagedAudio& freed = Request(short2);
    // Puts one source in each list: the short clip has ended while the 3 s one still plays.
    ASSERT_LE(FramesUntilFree(freed), 300);
    ASSERT_TRUE(Contains(AudioManager::usedAudioSources, &used));

    world.Engine().Destroy(used.GetGameObject());
    world.Engine().Destroy(freed.GetGameObject());
    // The lists are read after one more frame, so removal need not happen inside Destroy itself.
    // The two old references must not be used from here on.
    world.Step();
    EXPECT_TRUE(AudioManager::usedAudioSources.empty());
    EXPECT_TRUE(AudioManager::freeAudioSources.empty());

    // The next request makes a fresh source instead of handing out a dead one.
    ManagedAudio& fresh = Request(short1);
    EXPECT_EQ(fresh.GetGameObject().Name(), "AudioSource 'short1'");
    EXPECT_EQ(AudioManager::usedAudioSources, (std::vector<ManagedAudio*>{&fresh}));
}

TEST_F(AudioPoolTest, AReusedSourceRequestedWithoutAGroupKeepsItsPreviousGroup) {
    auto mixer = Mixer();
    // Shares ownership of the mixer while pointing at the group, so holding the group keeps the
    // whole mixer alive.
    std::shared_ptr<Platform::AudioMixerGroup> vocals(mixer, mixer->FindGroup("Vocals"));
    ManagedAudio& source = Request(short2, false, 1.0f, vocals);
    ASSERT_LE(FramesUntilFree(source), 300);
    ManagedAudio& reused = Request(short1);
    ASSERT_EQ(&reused, &source);
    EXPECT_EQ(reused.AudioSource()->GetOutput(), vocals);
    vocals->SetVolumeDb(Platform::Decibels::kMinDb);
    // The source's own volume is 1, so silence can only come from the group: it still shapes the
    // sound and is not merely remembered.
    EXPECT_FLOAT_EQ(reused.AudioSource()->GetEffectiveVolume(), 0.0f);
}

} // namespace
} // namespace Tovanel::Framework
