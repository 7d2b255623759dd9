// A session recorded with --record plays back to the same end: level 1 is solved in a window by
// finger events pushed into SDL's queue (as a touch screen delivers them), recorded, and the
// recording replayed headless clears the level again.

#include "game/puzzle/LevelManager.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplay.h"
#include "platform/render/Screen.h"
#include "support/HeadlessWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::LevelManager;

// The solving replay loaded below is written for this level, so the number and the replay file
// have to change together.
constexpr int kLevel = 1;
// Frames granted past the last replay event for the level to report that it is cleared. Both runs
// use it as their upper limit: with a last event at frame 500, each gives up after 800 frames.
constexpr int kSettleFrames = 300;

// The state alone is not enough: the level object must exist and the state must have reached
// IN_STATE. The null check lets this be polled before a manager exists.
bool InPlay() {
    auto* manager = GameManagerView::Instance();
    return manager && manager->LevelObject() &&
           manager->GameStateManager()->CurrentGameState() == GameState::MAIN_PHASE &&
           manager->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
}

// Boots the game and brings level 1 into play, as `ilvo --level 1 --record` does.
void StartLevel(IlvoTest::HeadlessWorld& world) {
    // A failing ASSERT returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    GameManagerView& manager = *GameManagerView::Instance();
    manager.ExternalStartLevel(kLevel);
    ASSERT_TRUE(world.StepUntil([&] {
        return manager.LevelObject() && manager.GameStateManager()->CurrentGameState() == GameState::STORY_SCREEN &&
               manager.GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
    }));
    // Play is requested directly instead of by a touch on the card, so no extra touch enters the
    // recording and both runs begin their replay from the same state.
    manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
    ASSERT_TRUE(world.StepUntil(InPlay));
}

// A replay event as a touch screen reports it: a finger at a point of the window, 0..1 from the
// upper left.
void PushFinger(const Platform::InputReplay::Event& e, Platform::Vec2 reference) {
    SDL_Event event{};
    event.type = e.touch == Platform::TouchAction::Down   ? SDL_FINGERDOWN
                 : e.touch == Platform::TouchAction::Move ? SDL_FINGERMOTION
                                                          : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 40 + e.finger; // device numbers are not the small ones replays use
    event.tfinger.x = e.position.x / reference.x;
    // Replay positions count y upwards from the bottom, SDL counts it downwards from the top. With
    // a reference height of 1920, y = 480 becomes 1 - 0.25 = 0.75.
    event.tfinger.y = 1.0f - e.position.y / reference.y;
    // SDL returns 1 only when the event was queued; 0 means an event filter dropped it and a
    // negative value is an error, so testing for 1 catches both.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(RecordReplay, ARecordedSessionReplaysToTheSameEnd) {
    // The process id keeps test processes that run at the same time from writing to one another's
    // recording.
    const std::filesystem::path recording =
        std::filesystem::temp_directory_path() / ("ilvo_record_" + std::to_string(::getpid()) + ".txt");
    std::string error;
    auto source = Platform::InputReplay::Load(
        std::filesystem::path(ILVO_SOURCE_DIR) / "tests/e2e/replays/level1_solve.txt", error);
    ASSERT_TRUE(source) << error;
    std::size_t touches = 0;
    // Only touches are pushed as finger events, so other kinds are left out of the number the
    // recorder is compared with.
    for (const auto& e : source->Events()) touches += e.kind == Platform::InputReplay::Kind::Touch ? 1 : 0;

    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        IlvoTest::HeadlessWorld world;
        ASSERT_NO_FATAL_FAILURE(StartLevel(world));
        int cleared = 0;
        LevelManager::OnLevelCleared.Add(&cleared, [&] { ++cleared; });
        Platform::BackendOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        auto backend = Platform::CreateBackend(options, error);
        ASSERT_TRUE(backend) << error;
        ASSERT_FALSE(backend->IsHeadless());
        // The recorder lives in this inner block, so it is destroyed before the recording is
        // loaded below. The first world goes with it, before the second is built.
        Platform::InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(recording, backend->Device()->Width(), backend->Device()->Height(), error)) << error;

        // The events of replay frame n are in SDL's queue when frame n polls it.
        const Platform::Vec2 reference(Platform::InputReplay::kReferenceWidth, Platform::InputReplay::kReferenceHeight);
        std::size_t next = 0;
        std::uint64_t frame = 1;
        auto pushFrame = [&] {
            // Takes every event due by this frame, in file order, and steps over other kinds
            // without pushing them. With events at frames 1, 1 and 3, the first call takes two,
            // the second none and the third one.
            for (; next < source->Events().size() && source->Events()[next].frame <= frame; ++next) {
                if (source->Events()[next].kind == Platform::InputReplay::Kind::Touch) {
                    PushFinger(source->Events()[next], reference);
                }
            }
            ++frame;
        };
        // Frame 1 has to be filled before the loop starts, because stopWhen only prepares the
        // frames after it.
        pushFrame();
        Platform::RunOptions run;
        run.fixedStep = true;
        run.frames = static_cast<std::int64_t>(source->LastFrame()) + kSettleFrames;
        run.recorder = &recorder;
        // Doubles as the hook that queues the next frame's touches. Waiting for the last event,
        // even once the level is cleared, keeps the count of recorded touches complete.
        run.stopWhen = [&] {
            pushFrame();
            return cleared > 0 && next == source->Events().size();
        };
        Platform::RunLoop(world.Engine(), *backend, run);
        LevelManager::OnLevelCleared.Remove(&cleared);
        ASSERT_EQ(cleared, 1) << "the pushed touches solve the level in the window";
        EXPECT_EQ(recorder.EventsWritten(), touches) << "every touch is recorded, once";
    }

    auto recorded = Platform::InputReplay::Load(recording, error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->LastFrame(), source->LastFrame()) << "fixed frames keep their timing";
    IlvoTest::HeadlessWorld world;
    // Twice the 540 x 960 window, so the shape stays 9:16. Feed below is given the same size.
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_NO_FATAL_FAILURE(StartLevel(world));
    int cleared = 0;
    LevelManager::OnLevelCleared.Add(&cleared, [&] { ++cleared; });
    std::uint64_t frame = 0;
    auto& input = world.Engine().Service<Platform::Input>();
    world.Engine().SetPollEvents([&] {
        input.BeginFrame();
        recorded->Feed(++frame, input, 1080, 1920);
    });
    // Ends at the first clear, or when the frame limit runs out with the counter still at 0.
    for (int i = 0; i < static_cast<int>(recorded->LastFrame()) + kSettleFrames && cleared == 0; ++i) world.Step(1);
    // The hook refers to locals declared after the world, which are destroyed before it, so it is
    // taken off first.
    world.Engine().SetPollEvents(nullptr);
    LevelManager::OnLevelCleared.Remove(&cleared);
    EXPECT_EQ(cleared, 1) << "the recording replayed clears the level too";
    std::filesystem::remove(recording);
}

} // namespace
