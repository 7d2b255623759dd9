/*
 * Drives the hint button through its cycle: it gathers particles during play, sends them to pieces
 * or pointers while held, and empties itself when play ends or no target is left. HintButtonScene
 * sets up the button behind the story; the tests then enter the main phase, step frames and count
 * particles. Waiting particles are read from the manager, released ones are found in the engine by
 * their state. Step counts are frames at 60 per second, chosen to fall clearly before or after an
 * interval.
 */
#include "game/hints/HintManager.h"

#include "game/hints/HintParticle.h"
#include "game/screens/CardsWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace CardsTest {
namespace {

using Tovanel::ILVO::HintParticle;

using Tovanel::ILVO::HintManager;
using Tovanel::ILVO::HintPointer;

/// The hint button at the world origin (no canvas: particles gather at its own transform),
/// made while the level waits behind the story so that it sees the main phase begin.
struct HintButtonScene {
    explicit HintButtonScene(CardsWorld& w, float collectionRate = 0.5f, int perBurst = 3, int maxWaiting = 4,
                             float releaseRate = 0.5f) {
        // The checks here are non-fatal because a fatal one has to return from a void function,
        // which a constructor is not.
        EXPECT_NO_FATAL_FAILURE(w.StartLevel(1, GameState::NONE));
        EXPECT_EQ(w.CurrentState(), GameState::STORY_SCREEN);
        Platform::GameObject& o = w.Engine().CreateGameObject("HintButton");
        // Inactive until the template and the rates are set, so the manager wakes with its final
        // values.
        o.SetActive(false);
        button = &o.AddComponent<Platform::Button>();
        manager = &o.AddComponent<HintManager>();
        manager->hintPrefab = w.Template("HintParticle");
        manager->hintCollectionRate = collectionRate;
        manager->newHintsPerBurst = perBurst;
        manager->maxHintParticles = maxWaiting;
        manager->hintReleaseRate = releaseRate;
        o.SetActive(true);
    }
    [[nodiscard]] int Waiting() const {
        // Counts only handles that still lead to a particle; an entry whose particle was destroyed
        // is left out.
        return static_cast<int>(std::count_if(manager->WaitingParticles().begin(), manager->WaitingParticles().end(),
                                              [](const auto& p) { return static_cast<bool>(p); }));
    }
    Platform::Button* button = nullptr;
    HintManager* manager = nullptr;
};

// Particles that have arrived and are fading out are still in the TRAVELING state, so they are
// part of this list until they are gone.
std::vector<HintParticle*> Flying(CardsWorld& w) {
    std::vector<HintParticle*> out;
    for (HintParticle* p : w.Engine().FindObjectsOfType<HintParticle>()) {
        if (p->State() == HintParticle::HintState::TRAVELING) out.push_back(p);
    }
    return out;
}

// Counts from the start of the world, so tests compare totals and not the requests of a single
// step.
int HelpRequests(CardsWorld& w) {
    const auto& events = w.world.AnalyticsEvents();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "HelpRequested"; }));
}

TEST(HintManager, GathersBurstsOnlyInPlayAfterTheIntervalUpToTheLimit) {
    CardsWorld w;
    HintButtonScene s(w);
    w.Step(60);
    EXPECT_EQ(s.Waiting(), 0) << "nothing is collected behind the story";
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));

    w.Step(28); // 0.47 s of play
    EXPECT_EQ(s.Waiting(), 0);
    EXPECT_FALSE(s.button->Interactable());
    w.Step(4); // the timer passed 0.5 s
    EXPECT_EQ(s.Waiting(), 3);
    EXPECT_TRUE(s.button->Interactable());
    // With 3 waiting, the limit of 4 is not yet reached and a whole burst of 3 is added, which
    // gives 6. From then on the test fails, so the 90 frames after it add nothing.
    w.Step(32);
    EXPECT_EQ(s.Waiting(), 6) << "the limit is tested once before a burst";
    w.Step(90);
    EXPECT_EQ(s.Waiting(), 6);
}

TEST(HintManager, HoldingRequestsHelpEveryFrameAndSendsABurstToAnUnfinishedPiecePerReleaseInterval) {
    CardsWorld w;
    HintButtonScene s(w, 0.1f, 3, 9, 0.5f);
    auto& piece = w.Piece("Kettle", QuestObjectView::Type::BUTTON, {3, 4, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    // Three bursts of 3 reach the limit of 9 well within these 0.67 s. The wait also outlasts the
    // release interval of 0.5 s, so the first press releases at once.
    w.Step(40);
    ASSERT_EQ(s.Waiting(), 9);

    s.manager->TriggerPointerDown();
    w.Step(1);
    EXPECT_EQ(HelpRequests(w), 1);
    EXPECT_EQ(Flying(w).size(), 3u);
    EXPECT_NE(w.world.AnalyticsEvents().back().parametersJson.find("\"Level\":\"Level1\""), std::string::npos);
    w.Step(20); // 0.35 s: still inside the release interval
    // One request for the first frame and one for each of the 20 after it: requests are sent per
    // held frame, particles only per release interval.
    EXPECT_EQ(HelpRequests(w), 21);
    EXPECT_EQ(Flying(w).size(), 3u);
    // The button has now been held for 31 frames, about 0.52 s, so a second burst of 3 joins the
    // first.
    w.Step(10);
    EXPECT_EQ(Flying(w).size(), 6u) << "the second release after 0.5 s";
    s.manager->TriggerPointerUp();
    const int requests = HelpRequests(w);
    w.Step(5);
    EXPECT_EQ(HelpRequests(w), requests);

    // The burst reaches the piece (5 units at 6 per second), stays on it, and fades out.
    ASSERT_TRUE(w.StepUntil(
        [&] {
            // The check for an empty list matters because all_of is true when there is nothing to
            // test. The flight takes 5 / 6 s, about 50 frames, and the second burst left some 30
            // frames after the first, so 120 frames are enough.
            auto flying = Flying(w);
            return !flying.empty() &&
                   std::all_of(flying.begin(), flying.end(), [](HintParticle* p) { return p->IsDying(); });
        },
        120));
    for (HintParticle* p : Flying(w))
        EXPECT_NEAR(Vec3::Distance(p->GetTransform().Position(), piece.GetTransform().Position()), 0.0f, 1e-4f);
    // A moving target is followed until the end.
    piece.GetTransform().SetPosition({2, 4, 0});
    w.Step(10);
    for (HintParticle* p : Flying(w)) EXPECT_NEAR(p->GetTransform().Position().x, 2.0f, 1e-4f);
    ASSERT_TRUE(w.StepUntil([&] { return Flying(w).empty(); }, 60)) << "gone half a second after arriving";
}

TEST(HintManager, AParticleWhoseTargetStopsHintingDisappearsOnTheWay) {
    CardsWorld w;
    HintButtonScene s(w, 0.1f, 2, 2, 0.5f);
    // Eight units away, so that after 5 frames at 6 units per second the particles have covered
    // only about half a unit and are still on the way.
    auto& piece = w.Piece("Lantern", QuestObjectView::Type::BUTTON, {0, 8, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    w.Step(40); // past the first release interval of the run
    s.manager->SendParticle();
    ASSERT_EQ(Flying(w).size(), 2u);
    w.Step(5);
    piece.AwakeObject(false);
    w.Step(1);
    EXPECT_TRUE(Flying(w).empty());
    EXPECT_TRUE(w.Log().Contains("Killing hint because is not hinting: Lantern"));
}

TEST(HintManager, WithoutAnyTargetTheManagerResetsUntilTheNextPlayState) {
    CardsWorld w;
    HintButtonScene s(w, 0.1f, 2, 2, 0.5f);
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    w.Step(40);
    ASSERT_EQ(s.Waiting(), 2);
    s.manager->TriggerPointerDown();
    // A single held frame is enough: the manager finds nothing to hint at, drops the press and
    // clears itself.
    w.Step(1);
    EXPECT_EQ(s.Waiting(), 0) << "the waiting particles were removed";
    EXPECT_FALSE(s.manager->IsActive());
    EXPECT_FALSE(s.manager->ButtonPressed());
    EXPECT_TRUE(w.Log().Contains("Hint resetting"));
    EXPECT_FALSE(s.button->Interactable()) << "the release refreshes the button: nothing waits";
    // Half a second would cover several collection intervals of 0.1 s, so a count of zero shows
    // that gathering has stopped and is not just waiting for its timer.
    w.Step(30);
    EXPECT_EQ(s.Waiting(), 0) << "stopped until the next play-state announcement";

    // A pointer of a new level arrives behind the story; the story state wakes the manager again.
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::STORY_SCREEN));
    // The pointer registers itself when it is built. This happens in the story state, so it must
    // still be known once play begins.
    auto& pointer = w.Build<HintPointer>("Mark", {1, 1, 0});
    ASSERT_EQ(s.manager->ManualHints().size(), 1u);
    EXPECT_TRUE(w.Log().Contains("Registered new Hint: Mark Mode: MIXED"));
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    EXPECT_TRUE(s.manager->IsActive());
    w.Step(40);
    s.manager->SendParticle();
    ASSERT_FALSE(Flying(w).empty());
    // No piece was built in this world, so the pointer is the one possible target.
    EXPECT_EQ(Flying(w).front()->Target(), &pointer);
}

TEST(HintManager, LeavingPlayForgetsPointersAndWaitingParticles) {
    CardsWorld w;
    HintButtonScene s(w, 0.1f, 2, 2, 0.5f);
    w.Build<HintPointer>("Mark", {1, 1, 0});
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    // Ten frames are 0.17 s, enough for one burst of 2, which already meets the limit.
    w.Step(10);
    ASSERT_EQ(s.Waiting(), 2);
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::LEVEL_CLEARED));
    EXPECT_EQ(s.Waiting(), 0);
    EXPECT_TRUE(s.manager->ManualHints().empty());
    EXPECT_FALSE(s.manager->IsActive());
    EXPECT_TRUE(s.button->Interactable()) << "a reset by a state change leaves the button as it was";
}

TEST(HintManager, TheJarIsNotDrawnOnTheCardsThatGiveNoHintsAndComesBackWithTheNextStory) {
    for (const GameState noHints : {GameState::CREDITS, GameState::LEVEL_CLEARED, GameState::GAME_WON}) {
        SCOPED_TRACE(static_cast<int>(noHints));
        CardsWorld w;
        HintButtonScene s(w);
        // The image is added after the button object became active, so the manager cannot rely on
        // having found it at activation.
        auto& jar = s.manager->GetGameObject().AddComponent<Platform::UiImage>();
        ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
        ASSERT_TRUE(jar.IsEnabled());
        ASSERT_NO_FATAL_FAILURE(w.EnterState(noHints));
        EXPECT_FALSE(jar.IsEnabled()) << "no faded jar on the credits, cleared or end card";
        // Play is entered again through the story, which has to show the jar and wake the manager
        // before the main phase starts.
        ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::STORY_SCREEN));
        EXPECT_TRUE(jar.IsEnabled());
        ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
        EXPECT_TRUE(s.manager->IsActive()) << "and it gathers hints again";
    }
}

TEST(HintManager, ATemplateWithoutAParticleIsRefused) {
    CardsWorld w;
    HintButtonScene s(w, 0.1f, 2, 2, 0.5f);
    // Swapped before play begins, so the very first burst already uses the template without a
    // particle.
    s.manager->hintPrefab = w.Template("NoParticle");
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    w.Step(10);
    EXPECT_EQ(s.Waiting(), 0);
    EXPECT_TRUE(w.Log().Contains("Tried to get HintParticle, but there was none on: NotAParticle"));
    // The refused copy must not stay behind in the scene, or each collection interval could leave
    // another one.
    EXPECT_EQ(w.Engine().Find("NotAParticle"), nullptr);
}

} // namespace
} // namespace CardsTest
