/*
 * Runs the game on its own content and checks which clip sounds, on which mixer group and how
 * loudly, as levels start, goals are reached and pieces are picked up. StartGame opens the audio
 * device, loads the main scene and steps frames until the music bundle has arrived; PlayLevel and
 * BackToMenu rely on the pointers it sets. What is playing is read from the static lists of
 * AudioManager, where a source leaves the used list when it returns to the pool. Frames advance
 * time by a sixtieth of a second.
 */
#include "game/audio/MusicManager.h"
#include "game/audio/PlayRandomSound.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/ManagedAudio.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace Tovanel::ILVO {
namespace {

using Framework::AudioManager;
using Framework::GameManagerView;
using Framework::GameState;
using Framework::ManagedAudio;

// Gives an empty string for a null audio or a source without a clip, so callers can compare names
// while no level track exists.
std::string ClipName(const ManagedAudio* audio) {
    return audio && audio->AudioSource()->GetClip() ? audio->AudioSource()->GetClip()->Name() : std::string();
}

// The game on its own content, with the music bundle the build packed into the installed content.
class GameMusicTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns from this helper only; the test body goes on.
    void StartGame(Platform::AudioBackend backend) {
        // The device is opened before the scene loads, so the base track starts on the chosen
        // backend. The result is kept because the backend actually opened may differ from the one
        // asked for.
        usedBackend = world.Engine().Service<Platform::AudioSystem>().Open(backend);
        ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
        manager = GameManagerView::Instance();
        ASSERT_NE(manager, nullptr);
        music = dynamic_cast<MusicManager*>(manager->MusicManager().get());
        ASSERT_NE(music, nullptr);
        // The load is waited for in real time, not in a number of frames, since headless frames
        // can pass far faster than the bundle is read.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!music->IsBundleLoadDone() && std::chrono::steady_clock::now() < giveUp) world.Step();
        ASSERT_NE(music->MusicBundle(), nullptr) << testing::PrintToString(world.Log().Messages());
    }

    void PlayLevel(int level) {
        const std::string track = "level" + std::to_string(level) + "Music";
        manager->ExternalStartLevel(level);
        // The track appears some frames after the level is asked for, so its name is polled for up
        // to 600 frames. Level 3, for instance, waits for "level3Music".
        ASSERT_TRUE(world.StepUntil([&] { return ClipName(music->CurrentMusic()) == track; }, 600)) << track;
        // The cross-fade lasts one second, 60 frames; five more leave room before the volumes are
        // compared with their end values.
        world.Step(65);
        EXPECT_FLOAT_EQ(music->CurrentMusic()->Volume(), 1.0f) << track;
        EXPECT_FLOAT_EQ(music->BaseMusic()->Volume(), 0.0f) << track;
        EXPECT_TRUE(music->CurrentMusic()->AudioSource()->IsPlaying()) << track;
    }

    void BackToMenu() {
        manager->GameStateManager()->StartStateChange(GameState::START_MENU);
        // The level track is dropped as soon as its fade starts, so a null CurrentMusic marks the
        // beginning of the fade, and the base track needs the frames below to come up.
        ASSERT_TRUE(world.StepUntil([&] { return music->CurrentMusic() == nullptr; }, 600));
        world.Step(65);
        EXPECT_FLOAT_EQ(music->BaseMusic()->Volume(), 1.0f);
        EXPECT_EQ(AudioManager::usedAudioSources.front(), music->BaseMusic());
    }

    IlvoTest::HeadlessWorld world;
    Platform::AudioBackend usedBackend = Platform::AudioBackend::Headless;
    // Both pointers are borrowed from the loaded scene. Loading the scene again replaces the
    // objects, so they must be fetched anew.
    GameManagerView* manager = nullptr;
    MusicManager* music = nullptr;
};

// The driver variable has to be set before StartGame opens the device. The order of calls covers
// both ways into a level: from the menu (1 and 2) and straight from another level (2 to 3).
TEST_F(GameMusicTest, EachLevelFadesToItsOwnTrackAndTheMenuBackToTheBaseTrackOnTheSdlDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed; a chosen driver is kept
    StartGame(Platform::AudioBackend::Sdl);
    EXPECT_EQ(usedBackend, Platform::AudioBackend::Sdl) << "SDL's dummy driver should open without a sound card";
    ManagedAudio* base = music->BaseMusic();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(ClipName(base), "BaseMusic");
    EXPECT_TRUE(base->AudioSource()->IsPlaying());
    EXPECT_EQ(base->AudioSource()->GetOutput()->Name(), "Music");

    PlayLevel(1);
    BackToMenu();
    PlayLevel(2);
    PlayLevel(3);
    BackToMenu();
    // The base track is sounding again after the return to the menu, so the device must hold at
    // least its voice.
    EXPECT_GE(world.Engine().Service<Platform::AudioSystem>().Device().ActiveVoiceCount(), 1u);
    EXPECT_TRUE(world.Log().Contains("Level music 'level3Music' fades in", Platform::LogType::Info));
}

// The events are static and raised by hand, so no level has to be loaded and no piece moved.
TEST_F(GameMusicTest, GoalsAndClearedLevelsPlaySoftSoundsOnTheEffectsGroupWhichOnlyTheEffectsSliderScales) {
    StartGame(Platform::AudioBackend::Headless);
    // Finds the first used source that carries the clip. A source back in the pool is no longer
    // found, which is how the end of a sound is observed further down.
    auto playing = [](const std::string& name) -> ManagedAudio* {
        for (ManagedAudio* a : AudioManager::usedAudioSources)
            if (ClipName(a) == name) return a;
        return nullptr;
    };
    // The two argument sets differ only in the first flag: with false no source takes the "Snap"
    // clip, with true one does.
    const QuestObjectView::StateChangedArgs missed({0, 0, 0}, {false, true});
    QuestObjectView::OnStateChanged.Raise(nullptr, missed);
    EXPECT_EQ(playing("Snap"), nullptr) << "a drop beside the goal makes no sound";
    const QuestObjectView::StateChangedArgs reached({0, 0, 0}, {true, true});
    QuestObjectView::OnStateChanged.Raise(nullptr, reached);
    LevelManager::OnLevelCleared.Raise();

    ManagedAudio* snap = playing("Snap");
    ManagedAudio* cleared = playing("LevelCleared");
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(snap->AudioSource()->GetOutput()->Name(), "Effects");
    // The effective volume includes the mixer, so it reacts to the group settings below while the
    // source's own volume stays as it is.
    const float before = snap->AudioSource()->GetEffectiveVolume();
    EXPECT_GT(before, 0.0f);
    Platform::AudioMixer& mixer = snap->AudioSource()->GetOutput()->Mixer();
    // A group at -80 counts as fully silent here: plain decibel arithmetic would leave a factor of
    // 0.0001, but the checks against 0.0f accept no such remainder.
    mixer.SetFloat("MusicVolume", -80.0f);
    EXPECT_FLOAT_EQ(snap->AudioSource()->GetEffectiveVolume(), before) << "muting the music keeps the effects";
    EXPECT_FLOAT_EQ(music->BaseMusic()->AudioSource()->GetEffectiveVolume(), 0.0f);
    mixer.SetFloat("EffectsVolume", -80.0f);
    EXPECT_FLOAT_EQ(snap->AudioSource()->GetEffectiveVolume(), 0.0f);

    // Short sounds go back to the pool and the next one reuses a source.
    world.Step(150);
    EXPECT_EQ(playing("Snap"), nullptr);
    const std::size_t free = AudioManager::freeAudioSources.size();
    // The snap and the level-cleared sound have both ended within the 150 frames, two and a half
    // seconds, so at least two sources are free.
    EXPECT_GE(free, 2u);
    QuestObjectView::OnStateChanged.Raise(nullptr, reached);
    // Exactly one source leaves the free list, so the new sound created none.
    EXPECT_EQ(AudioManager::freeAudioSources.size(), free - 1);
}

TEST_F(GameMusicTest, StoredVolumesHoldFromTheFirstSoundWhateverScreenComesFirst) {
    // The preferences are written before the scene loads, because the load is what must carry them
    // into the mixer. StartGame is left out for that reason: here the scene is loaded by hand and
    // the volumes are read without stepping a frame.
    Platform::Services().Preferences().SetFloat("MusicVolume", -80.0f);
    Platform::Services().Preferences().SetFloat("EffectsVolume", -6.0f);
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    manager = GameManagerView::Instance();
    music = dynamic_cast<MusicManager*>(manager->MusicManager().get());
    ASSERT_NE(music, nullptr);
    // Before the menu's first frame, and so also when play starts in a level without the menu.
    ManagedAudio* base = music->BaseMusic();
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(base->AudioSource()->GetEffectiveVolume(), 0.0f) << "a muted base track is silent at once";
    EXPECT_EQ(base->AudioSource()->GetOutput()->Mixer().GetFloat("EffectsVolume"), -6.0f);
}

TEST_F(GameMusicTest, PickingAPieceUpPlaysTheSoftPickUpSoundOnce) {
    StartGame(Platform::AudioBackend::Headless);
    manager->ExternalStartLevel(1);
    // Waiting for the level's track makes sure the level has really started before the phase is
    // changed.
    ASSERT_TRUE(world.StepUntil([&] { return ClipName(music->CurrentMusic()) == "level1Music"; }, 600));
    manager->GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
    world.Step(3);
    auto pickUps = [] {
        int n = 0;
        // The comparison adds 1 for each used source with the clip, so a sound started twice would
        // count as 2.
        for (ManagedAudio* a : AudioManager::usedAudioSources) n += ClipName(a) == "PickUp";
        return n;
    };
    ASSERT_EQ(pickUps(), 0);

    // A sugar cube of the first level lies under this point of the reference screen: the finger
    // goes down on it, drags it for ten frames and lifts.
    auto& input = world.Engine().Service<Platform::Input>();
    input.SetTouchSupported(true);
    int frame = 0;
    // Called by the engine to supply each frame's input. Frame 0 presses at x = 235, frames 1 to
    // 10 move 12 pixels each as far as x = 355, and from frame 11 on the finger is reported up.
    // The lambda holds references to locals of this test.
    world.Engine().SetPollEvents([&] {
        input.BeginFrame();
        const Platform::Vec2 at{235.0f + 12.0f * static_cast<float>(frame), 650.0f};
        input.OnTouch(frame == 0    ? Platform::TouchAction::Down
                      : frame <= 10 ? Platform::TouchAction::Move
                                    : Platform::TouchAction::Up,
                      0, at);
        ++frame;
    });
    // One sound from the frame of the pick-up on, not started again while the piece is held.
    auto pickUpTime = [] {
        for (ManagedAudio* a : AudioManager::usedAudioSources)
            if (ClipName(a) == "PickUp") return a->ClipTime();
        return -1.0f;
    };
    world.Step(2);
    EXPECT_EQ(pickUps(), 1);
    const float early = pickUpTime();
    world.Step(4);
    EXPECT_EQ(pickUps(), 1);
    // Four frames on, the clip must have advanced by 4/60, about 0.067 seconds. A sound restarted
    // while the piece is held would show a smaller step, or a negative one.
    EXPECT_NEAR(pickUpTime() - early, 4.0f / 60.0f, 1e-3f);
    world.Step(8);
    // Fourteen frames have run, 0 to 13, so the lift at frame 11 is behind. From here frames begin
    // without any touch.
    world.Engine().SetPollEvents([&] { input.BeginFrame(); });
    world.Step(10);
    EXPECT_EQ(pickUps(), 0) << "the short sound is back in the pool";
    // The callback refers to the local input, so it is taken away before the test body ends; the
    // world belongs to the fixture and lives longer.
    world.Engine().SetPollEvents(nullptr);
}

TEST_F(GameMusicTest, AmbienceOfRandomClipsPlaysUnderTheGameManagerAtItsIntervalsInGameTime) {
    StartGame(Platform::AudioBackend::Headless);
    auto& ambience = world.Engine().CreateGameObject("Gulls").AddComponent<PlayRandomSound>();
    std::string error;
    for (const char* path : {"audio/Gull1.ogg", "audio/Gull2.ogg"}) {
        auto clip = world.Content().Load<Platform::AudioClip>(path, error);
        ASSERT_NE(clip, nullptr) << error;
        ambience.allSounds.push_back(clip);
    }
    // Equal bounds take the chance out of the interval: it is 0.5 seconds, 30 frames. Hence
    // nothing after 29 frames and one sound after 31.
    ambience.intervalMin = ambience.intervalMax = 0.5f;
    // Called by hand after the clips and the interval are filled in, so that the wait starts from
    // these values.
    ambience.OnEnable();

    auto gulls = [] {
        std::vector<ManagedAudio*> found;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that accepts both "Gull1" and "Gull2".
        for (ManagedAudio* a : AudioManager::usedAudioSources)
            if (ClipName(a).rfind("Gull", 0) == 0) found.push_back(a);
        return found;
    };
    world.Step(29);
    EXPECT_TRUE(gulls().empty());
    world.Step(2);
    ASSERT_EQ(gulls().size(), 1u);
    // The sound hangs under the game manager and not under the "Gulls" object that asked for it.
    EXPECT_EQ(gulls()[0]->GetTransform().Parent(), &manager->GetTransform());
    EXPECT_EQ(gulls()[0]->AudioSource()->GetOutput()->Name(), "Music");
    EXPECT_FALSE(gulls()[0]->IsLooping());

    world.Engine().GetTime().SetTimeScale(0.0f);
    const std::size_t heard = gulls().size();
    // In unscaled time 120 frames would hold four intervals of half a second, enough for new
    // sounds if the wait ignored the time scale.
    world.Step(120);
    EXPECT_EQ(gulls().size(), heard) << "a paused game plays no new ambience";
}

} // namespace
} // namespace Tovanel::ILVO
