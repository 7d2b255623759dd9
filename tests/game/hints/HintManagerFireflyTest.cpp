/*
 * Steps a hint firefly frame by frame through its round and checks the order of the states, their
 * lengths and the places it flies to. Entering the main phase takes it from INACTIVE to SLEEP;
 * then it repeats WAITING, GOTOHINT, STAYINGATHINT and LEAVEHINT for as long as there is something
 * to show. The scene must be built first, while the level is still behind the story, since the
 * firefly reacts to the change of state. Targets are hint pointers or unfinished pieces.
 */
#include "game/hints/HintManagerFirefly.h"

#include "game/screens/CardsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace CardsTest {
namespace {

using Tovanel::ILVO::HintManagerFirefly;
using Tovanel::ILVO::HintPointer;
using FState = HintManagerFirefly::HintState;

// These values are both written into the firefly and used in the expectations, so a changed wait
// or radius carries through to the checks. Times are in seconds of scaled time.
constexpr float kSleep = 1.0f;
constexpr float kToStart = 0.5f;
constexpr float kStay = 0.75f;
constexpr float kRadius = 12.0f;
// One stepped frame. States are sampled once a frame, so measured times are compared with a
// tolerance of one and a half frames, which is 0.025 s.
constexpr float kFrame = 1.0f / 60.0f;

/// A firefly of a level (visuals and sprite below the flying body), made while the level waits
/// behind the story.
struct FireflyScene {
    explicit FireflyScene(CardsWorld& w) {
        // A constructor cannot contain the fatal ASSERT macros, so a fatal failure inside
        // StartLevel is turned into a recorded one here.
        EXPECT_NO_FATAL_FAILURE(w.StartLevel(1, GameState::NONE));
        Platform::Engine& e = w.Engine();
        Platform::GameObject& root = e.CreateGameObject("Firefly", w.LevelContent());
        Platform::GameObject& body = e.CreateGameObject("Body", &root.GetTransform());
        visual = &e.CreateGameObject("Visual", &body.GetTransform());
        sprite = &e.CreateGameObject("Sprite", &visual->GetTransform()).AddComponent<Platform::SpriteRenderer>();
        // The local reference hides the member of the same name, hence the explicit this.
        this->body = &body;
        // The root stays inactive while the component is added and filled in, so that the firefly
        // wakes at the last line with its fields already set.
        root.SetActive(false);
        firefly = &root.AddComponent<HintManagerFirefly>();
        firefly->hintMoveSpeed = 6.0f;
        firefly->disappearSaveRadius = kRadius;
        firefly->initialSleepTime = kSleep;
        firefly->timeToStart = kToStart;
        firefly->timeAtHintPos = kStay;
        firefly->hintVisualContainer = visual;
        firefly->switchSprites = {sprite};
        firefly->hintObject = &body;
        root.SetActive(true);
    }
    [[nodiscard]] Vec3 Position() const { return body->GetTransform().Position(); }

    // These pointers own nothing; the objects belong to the world's engine. Tests declare the
    // world first, so the scene is gone before it.
    HintManagerFirefly* firefly = nullptr;
    Platform::GameObject* body = nullptr;
    Platform::GameObject* visual = nullptr;
    Platform::SpriteRenderer* sprite = nullptr;
};

struct Transition {
    FState state;
    double time;
};

/// Steps until the firefly has entered `count` more states, recording each with its time.
std::vector<Transition> Record(CardsWorld& w, const FireflyScene& s, std::size_t count, int maxFrames = 1200) {
    // A timeout gives a list shorter than count, so callers check the size before indexing. The
    // state is compared once a frame; of two changes within one frame only the later would be
    // recorded. The default limit is 20 s of frames.
    std::vector<Transition> out;
    FState last = s.firefly->State();
    for (int i = 0; i < maxFrames && out.size() < count; ++i) {
        w.Step(1);
        if (s.firefly->State() != last) {
            last = s.firefly->State();
            out.push_back({last, w.Now()});
        }
    }
    return out;
}

TEST(HintManagerFirefly, SleepsShowsVisitsStaysAndLeavesToTheSafeCircleOnScaledTime) {
    CardsWorld w;
    FireflyScene s(w);
    auto& pointer = w.Build<HintPointer>("Mark", {3, 0, 0},
                                         [](HintPointer& p) { p.hintingMode = HintPointer::HintingMode::PRIORITY; });
    EXPECT_EQ(s.firefly->State(), FState::INACTIVE);
    EXPECT_FALSE(s.visual->IsActiveSelf());
    EXPECT_NEAR(s.Position().XY().Length(), kRadius, 1e-3f) << "it waits hidden on the safe circle";
    // The pointer has already registered itself, before play begins.
    ASSERT_EQ(s.firefly->ManualHints().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    ASSERT_EQ(s.firefly->State(), FState::SLEEP);
    const double start = w.Now();
    // Six changes cover one full round and the start of the second, which leaves the firefly in
    // flight for the pause check at the end.
    const auto steps = Record(w, s, 6);
    ASSERT_EQ(steps.size(), 6u);
    const std::vector<FState> expected = {FState::WAITING,   FState::GOTOHINT, FState::STAYINGATHINT,
                                          FState::LEAVEHINT, FState::WAITING,  FState::GOTOHINT};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(steps[i].state, expected[i]) << "step " << i << ": " << HintManagerFirefly::StateName(steps[i].state);
    }
    // Each wait is strict and lasts its time (to within one frame).
    EXPECT_NEAR(steps[0].time - start, kSleep, 1.5 * kFrame);
    EXPECT_NEAR(steps[1].time - steps[0].time, kToStart, 1.5 * kFrame);
    EXPECT_NEAR(steps[3].time - steps[2].time, kStay, 1.5 * kFrame);
    // The second round begins with the short wait and not with the long sleep, which comes only
    // once after the firefly was inactive.
    EXPECT_NEAR(steps[5].time - steps[4].time, kToStart, 1.5 * kFrame);
    // The flight from the circle to the pointer at 6 units per second.
    const double flight = steps[2].time - steps[1].time;
    // The starting point may lie anywhere on the circle of radius 12, so the way to the pointer 3
    // units from the centre is 9 to 15 units long. At 6 units per second that takes 1.5 to 2.5 s.
    EXPECT_GT(flight, (kRadius - 3.0f) / 6.0f - kFrame);
    EXPECT_LT(flight, (kRadius + 3.0f) / 6.0f + 2 * kFrame);
    EXPECT_TRUE(s.visual->IsActiveSelf());
    EXPECT_NEAR(s.firefly->CurrentHiddenPos().XY().Length(), kRadius, 1e-3f);
    EXPECT_EQ(s.firefly->CurrentHint(), &pointer);

    // With the game paused its timers and flight stand still.
    const Vec3 before = s.Position();
    w.Engine().GetTime().SetTimeScale(0.0f);
    // Frames still run while the time scale is zero: 120 of them would last 2 s and carry the
    // firefly up to 12 units. The exact comparison of positions allows no drift at all.
    w.Step(120);
    EXPECT_EQ(s.firefly->State(), FState::GOTOHINT);
    EXPECT_EQ(s.Position(), before);
    w.Engine().GetTime().SetTimeScale(1.0f);
}

TEST(HintManagerFirefly, AStayIsNeverCutShortButATargetFinishedOnTheWaySendsItAway) {
    CardsWorld w;
    FireflyScene s(w);
    // A piece serves as a target by itself, with no hint pointer in the level.
    auto& piece = w.Piece("Seed", QuestObjectView::Type::BUTTON, {-2, 1, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::STAYINGATHINT; }));
    EXPECT_NEAR(Vec3::Distance(s.Position(), piece.GetTransform().Position()), 0.0f, 1e-4f);
    const double arrived = w.Now();
    piece.AwakeObject(false); // finished while the firefly hovers over it
    const auto leave = Record(w, s, 1);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].state, FState::LEAVEHINT);
    // Although the piece was finished right after the arrival, the firefly leaves only when the
    // full stay of 0.75 s has passed.
    EXPECT_NEAR(leave[0].time - arrived, kStay, 1.5 * kFrame);

    // Back for the next target; finishing it on the way turns the firefly round at once.
    piece.AwakeObject(true);
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::GOTOHINT; }));
    // Three frames cover about 0.3 units, so the firefly is still far from the piece when it is
    // finished.
    w.Step(3);
    piece.AwakeObject(false);
    w.Step(1);
    EXPECT_EQ(s.firefly->State(), FState::LEAVEHINT);
}

TEST(HintManagerFirefly, FacesItsFlightDirection) {
    CardsWorld w;
    FireflyScene s(w);
    w.Build<HintPointer>("Mark", {0, 0, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::GOTOHINT; }));
    w.Step(2);
    // The side is read from the firefly itself because the hiding place may be left or right of
    // the target. The target is at the origin, so a positive x means a flight to the left.
    const bool comingFromTheRight = s.Position().x > 0.0f;
    EXPECT_EQ(s.sprite->FlipX(), comingFromTheRight) << "flying left mirrors the sprite";
}

TEST(HintManagerFirefly, PauseKeepsTheSequenceAndOtherStatesResetIt) {
    CardsWorld w;
    FireflyScene s(w);
    w.Build<HintPointer>("Mark", {1, 1, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::WAITING; }));
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::PAUSE));
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    // The sleep was over before the pause, so finding SLEEP here would mean that the pause had
    // restarted the sequence.
    EXPECT_NE(s.firefly->State(), FState::SLEEP) << "only an inactive firefly starts sleeping";

    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::LEVEL_CLEARED));
    EXPECT_EQ(s.firefly->State(), FState::INACTIVE);
    EXPECT_TRUE(s.firefly->ManualHints().empty());
    EXPECT_FALSE(s.visual->IsActiveSelf());
}

TEST(HintManagerFirefly, WithNothingToShowItGoesBackToSleepHidden) {
    CardsWorld w;
    FireflyScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::WAITING; }));
    EXPECT_TRUE(s.visual->IsActiveSelf());
    ASSERT_TRUE(w.StepUntil([&] { return s.firefly->State() == FState::INACTIVE; }));
    EXPECT_FALSE(s.visual->IsActiveSelf());
    // 200 frames are more than 3 s, twice the sleep and the wait together, so a firefly that
    // started over by itself would be caught.
    w.Step(200);
    EXPECT_EQ(s.firefly->State(), FState::INACTIVE);
}

} // namespace
} // namespace CardsTest
