// Meeting, card-drop and button pieces, and what every piece does with a goal decision.
#include "PuzzleWorld.h"

#include <gtest/gtest.h>

namespace PuzzleTest {
namespace {

using Tovanel::Framework::EventArgs;

// Records the events of all pieces, not of a single one, in the order they arrive. It registers
// its own address, so it must not be copied or moved while in use. The tests declare it after the
// world, so it is gone before the world is torn down.
struct StateProbe {
    struct Report {
        const void* sender;
        Vec3 position;
        bool reached;
        bool winCondition;
        // A copy of levelCleared taken when the report arrives. It shows which of the two events
        // came first, which the flag alone cannot tell afterwards.
        bool levelClearedBefore;
    };
    std::vector<Report> reports;
    bool levelCleared = false;
    std::vector<std::pair<const void*, bool>> awake;
    void OnState(const void* sender, const QuestObjectView::StateChangedArgs& e) {
        reports.push_back({sender, e.Value(), e.Value2().first, e.Value2().second, levelCleared});
    }
    void OnCleared() { levelCleared = true; }
    void OnAwake(const void* sender, const QuestObjectView::AwakeArgs& e) { awake.emplace_back(sender, e.Value()); }
    StateProbe() {
        QuestObjectView::OnStateChanged.Add<&StateProbe::OnState>(this);
        QuestObjectView::OnActiveInactive.Add<&StateProbe::OnAwake>(this);
        LevelManager::OnLevelCleared.Add<&StateProbe::OnCleared>(this);
    }
    ~StateProbe() {
        QuestObjectView::OnStateChanged.Remove<&StateProbe::OnState>(this);
        QuestObjectView::OnActiveInactive.Remove<&StateProbe::OnAwake>(this);
        LevelManager::OnLevelCleared.Remove<&StateProbe::OnCleared>(this);
    }
};

TEST(QuestGoals, MeetingHappensOnlyOverAPartnerOnLayerEightInMainPhase) {
    PuzzleWorld w;
    w.StartLevel(false); // still in STORY_SCREEN
    StateProbe probe;
    // The shadow stands exactly where the bird starts, so the two overlap and only the layer keeps
    // them from meeting.
    Platform::GameObject& offLayer = w.Object("shadow", {3, 0, 0});
    offLayer.SetActive(true); // a partner, but on layer 0
    GoalObjectView& nest = w.Spot("nest", {0, 3, 0});
    QuestObjectView& bird = w.Piece("bird", QType::MEETING, {3, 0, 0}, [&](QuestObjectView& p) {
        p.objectsToMeet = {PuzzleWorld::Ref(offLayer), PuzzleWorld::Ref(nest)};
    });
    ASSERT_NE(bird.Meeting(), nullptr);
    w.Step(3);
    EXPECT_FALSE(bird.Meeting()->ReachedGoal());
    bird.GetTransform().SetPosition({0, 3, 0});
    w.Step(3); // over the nest, but not in MAIN_PHASE yet
    EXPECT_FALSE(bird.Meeting()->ReachedGoal());
    // The bird is not moved again. The meeting is found although the overlap began before the
    // state change, so the piece has to keep looking instead of reacting only to an arrival.
    w.EnterState(GameState::MAIN_PHASE);
    w.Step(1);
    EXPECT_TRUE(bird.Meeting()->ReachedGoal());
    EXPECT_TRUE(bird.HasWon());
    EXPECT_EQ(bird.CurrentGoalLayer(), 0);
    ASSERT_EQ(probe.reports.size(), 1u);
    EXPECT_TRUE(probe.levelCleared); // the bird was the level's only condition
    EXPECT_TRUE(probe.reports[0].levelClearedBefore); // cleared before the bird's own event
    w.Step(5);
    EXPECT_EQ(probe.reports.size(), 1u); // reported once only
}

TEST(QuestGoals, ATouchedMeetingPieceReportsWhetherItHasMet) {
    PuzzleWorld w;
    w.StartLevel();
    StateProbe probe;
    // This bird has no partners to meet, so its touch must report a goal that is not reached. It
    // also stays an open win condition, which keeps the level from clearing.
    QuestObjectView& bird = w.Piece("bird", QType::MEETING, {3, 0, 0});
    bird.Activate({3, 0});
    bird.Release({3, 0});
    ASSERT_EQ(probe.reports.size(), 1u);
    EXPECT_FALSE(probe.reports[0].reached);
    EXPECT_TRUE(probe.reports[0].winCondition);

    // Once met, a touch does not take the meeting back.
    GoalObjectView& nest = w.Spot("nest", {0, 3, 0});
    QuestObjectView& duck = w.Piece("duck", QType::MEETING, {0, 3, 0}, [&](QuestObjectView& p) {
        p.objectsToMeet = {PuzzleWorld::Ref(nest)};
        p._isWinCondition = false;
    });
    // The duck already stands over the nest, but the meeting is only noticed when a frame runs.
    w.Step(1);
    ASSERT_TRUE(duck.HasWon());
    duck.Activate({0, 3});
    duck.Release({0, 3});
    EXPECT_TRUE(duck.HasWon());
    // The last report is the one from the duck's touch; the first report came from the bird.
    EXPECT_TRUE(probe.reports.back().reached);
}

TEST(QuestGoals, CardDropUsesTheWantedCardOnceAndCountsLaterCardsSilently) {
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& frame = w.Piece("frame", QType::CARD_DROP, {0, 0, 0}, [](QuestObjectView& p) {
        p.questCardDrop.cardWaitingFor = 7;
        p.questCardDrop.goalLayer = 2;
        p._isWinCondition = false; // keep the level open
    });
    QuestObjectView& rotor = w.Piece("rotor", QType::ROTATION, {2, 0, 0});
    // The rotor is offered the very number the frame waits for, so the refusal can only come from
    // the type of the piece.
    EXPECT_FALSE(rotor.DropCard({2, 0}, 7)); // not a card-drop piece

    // Here used is what DropCard returns for this card, and won is the state of the piece
    // afterwards. They differ for a card that comes after the right one. A null line means that
    // nothing may be logged.
    struct Step {
        int card;
        bool used;
        bool won;
        const char* line;
    };
    const Step steps[] = {
        {3, false, false, "I got a card drop 3 and i'm looking for: 7 so im happy: False"},
        {7, true, true, "I got a card drop 7 and i'm looking for: 7 so im happy: True"},
        {5, false, true, nullptr},
    };
    // All steps act on the same frame, so their order matters: card 5 is silent only because card
    // 7 came before it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.card);
        // Without clearing, the lines of the earlier cards would still be found when the third
        // step expects none.
        w.Log().Clear();
        EXPECT_EQ(frame.DropCard({0, 0}, s.card), s.used);
        EXPECT_EQ(frame.HasWon(), s.won);
        if (s.line) {
            EXPECT_TRUE(w.Log().Contains(s.line, Platform::LogType::Info));
        } else {
            EXPECT_FALSE(w.Log().Contains("I got a card drop"));
        }
    }
    // The layer came with card 7 and is still there after card 5.
    EXPECT_EQ(frame.CurrentGoalLayer(), 2);
    // A touch and release checks card number 0, which is reached for good now.
    frame.Release({0, 0});
    EXPECT_TRUE(frame.HasWon());
    frame.AwakeObject(false);
    // The wanted card itself is refused, so sleep comes before the comparison of the numbers.
    EXPECT_FALSE(frame.DropCard({0, 0}, 7)); // asleep
}

TEST(QuestGoals, ButtonIsPushedByTheFirstTouchAndLogsEveryCheck) {
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& button =
        w.Piece("bell", QType::BUTTON, {0, 0, 0}, [](QuestObjectView& p) { p._isWinCondition = false; });
    EXPECT_EQ(button.questButton.goalLayer, -1);
    // A check before any touch fails but still writes its line, which is the first of the three
    // counted below.
    auto [before, layerBefore] = button.CheckForGoal({0, 0}, 0);
    EXPECT_FALSE(before);
    button.Activate({0, 0});
    button.Release({0, 0});
    button.Release({0, 0});
    EXPECT_TRUE(button.HasWon());
    EXPECT_EQ(button.CurrentGoalLayer(), -1);
    const auto lines = w.Log().Messages(Platform::LogType::Info);
    // One line comes from the direct check and one from each of the two releases. Activate adds
    // none, and the line is written whether or not the check succeeds.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BUTTON WIN"), 3);
}

TEST(QuestGoals, ReleasesReportEveryTimeAndSleepingPiecesReportNothing) {
    PuzzleWorld w;
    w.StartLevel();
    StateProbe probe;
    Platform::GameObject& marker = w.Engine().CreateGameObject("marker");
    marker.GetTransform().SetPosition({1, 1, 0});
    QuestObjectView& dial = w.Piece("dial", QType::ROTATION, {0, 0, 0}, [&](QuestObjectView& p) {
        p._isWinCondition = false;
        // The marker stands at (1, 1) and the dial at (0, 0), so the reported position shows which
        // of the two was used. The hint uses the same marker.
        p.winParticleParent = PuzzleWorld::Ref(marker);
        p.goalRotations = {{0, 0}};
    });
    dial.Activate({1, 0});
    // There is no Move between the touch and the two releases, so the dial's angle is the same
    // both times.
    dial.Release({1, 0});
    dial.Release({1, 0});
    ASSERT_EQ(probe.reports.size(), 2u); // nothing changed, still reported
    EXPECT_EQ(probe.reports[0].sender, static_cast<const void*>(&dial));
    EXPECT_EQ(probe.reports[0].position, Vec3(1, 1, 0)); // the marker's position
    EXPECT_FALSE(probe.reports[0].winCondition);
    EXPECT_EQ(dial.HintTransform(), &marker.GetTransform());

    dial.AwakeObject(false);
    dial.Release({1, 0});
    EXPECT_EQ(probe.reports.size(), 2u);
    EXPECT_TRUE(probe.awake.empty()); // AwakeObject raises nothing
    // Sleep silences the release but does not stop a direct Move: from (1, 0) to (0, 1) the finger
    // goes a quarter turn around the dial. Keeping a sleeping piece from being picked up at all is
    // left to the input side.
    dial.Move({}, {0, 1}); // but a held piece still turns
    EXPECT_GT(dial.GetTransform().EulerAngles().z, 1.0f);
    EXPECT_FALSE(dial.IsHinting());

    dial.GetGameObject().SetActive(false);
    // The piece is woken again first, so that being inactive is the only reason left for the check
    // to fail.
    dial.AwakeObject(true);
    EXPECT_FALSE(dial.CheckForGoal({0, 0}, 0).first); // inactive pieces fail their check
}

TEST(QuestGoals, LockOnGoalPutsThePieceToSleepAndAnnouncesIt) {
    PuzzleWorld w;
    w.StartLevel();
    StateProbe probe;
    QuestObjectView& bell = w.Piece("bell", QType::BUTTON, {0, 0, 0}, [](QuestObjectView& p) {
        // Reaching the goal locks the piece, which puts it to sleep and raises OnActiveInactive
        // with false. A plain AwakeObject call raises no such event, so the single entry expected
        // below comes from the lock.
        p.lockOnGoal = true;
        p._isWinCondition = false;
    });
    bell.Activate({0, 0});
    bell.Release({0, 0});
    EXPECT_TRUE(w.Log().Contains("Locking object: bell", Platform::LogType::Warning));
    EXPECT_FALSE(bell.IsAwake());
    ASSERT_EQ(probe.awake.size(), 1u);
    EXPECT_EQ(probe.awake[0], std::make_pair(static_cast<const void*>(&bell), false));
}

} // namespace
} // namespace PuzzleTest

namespace PuzzleTest {
namespace {

// A touch on a piece that cannot move yet (asleep, or locked by its goal) is answered: the
// piece trembles and ends exactly where it stood, is not picked up, and says so once per
// tremble; an awake piece is picked up as before.
TEST(QuestGoals, ATouchedSleepingOrLockedPieceResistsInPlace) {
    // Both causes must give the same answer, so one body runs for each in a fresh world.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "asleep");
        PuzzleWorld w;
        w.StartLevel();
        int resisted = 0;
        // The handler refers to the local counter and is filed under the world's address. It must
        // be forgotten before this round of the loop ends, because the event outlives both.
        QuestObjectView::OnResisted.Add(&w, [&](const void*) { ++resisted; });
        QuestObjectView& lever = w.Piece("lever", QType::DRAG_N_DROP, {1, 2, 0});
        if (locked) {
            lever.LockObject(true);
        } else {
            lever.AwakeObject(false);
        }
        const Vec3 start = lever.GetTransform().Position();

        w.Down({1, 2});
        // The largest distance is taken during the touch, because the piece is back in its place
        // by the end. The finger goes up to 0.7 away, so a piece that followed it would pass the
        // upper limit of 0.1, while a tremble stays between 0.01 and 0.1.
        float farthest = 0.0f;
        for (int i = 0; i < 8; ++i) {
            w.MoveTo({1.0f + 0.1f * static_cast<float>(i), 2.0f});
            farthest = std::max(farthest, (lever.GetTransform().Position() - start).Length());
        }
        w.Up({1.8f, 2.0f});
        w.Down({1, 2}); // a second touch while it still trembles
        w.Up({1, 2});
        // These frames let the tremble run out before the resting place is compared.
        w.Rest(30);
        QuestObjectView::OnResisted.Forget(&w);

        EXPECT_TRUE(w.Log().Contains("Piece resists: lever"));
        // There were two touches but only one report, since the second came during the first
        // tremble.
        EXPECT_EQ(resisted, 1);
        EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
        EXPECT_GT(farthest, 0.01f) << "the piece showed no sign";
        EXPECT_LT(farthest, 0.1f) << "the piece moved with the finger";
        EXPECT_LT((lever.GetTransform().Position() - start).Length(), 1e-5f) << "it did not return to its place";
    }
    // The counterpart in a new world with its own log: the same kind of piece at the same place,
    // but awake, is held and does not resist.
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& awake = w.Piece("awake", QType::DRAG_N_DROP, {1, 2, 0});
    w.Down({1, 2});
    EXPECT_EQ(w.Inputs()->HeldObject(), &awake);
    EXPECT_FALSE(w.Log().Contains("Piece resists"));
}

} // namespace
} // namespace PuzzleTest
