/*
 * Checks that a rotation piece follows the finger, stays within its bounds, finds a goal and snaps
 * onto it. Most tests play a hold: Activate stores the grip, Move turns the piece after a world
 * step, and Release completes the turn and may start the snapping coroutine, which needs further
 * steps to run. TurnProbe records the turns published on the static OnQuestObjectRotated event, so
 * the angle reached can be compared with what listeners were told. The angle helpers and
 * CheckForGoal are also called directly, to pin their edge cases.
 */
#include "game/puzzle/QuestRotator.h"

#include "PuzzleWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::QuestRotator;
using Tovanel::ILVO::RotationGoalContainer;

// Brings the upper half of a 0 to 360 reading below zero: 227 becomes -133, while exactly 180
// stays as it is. Bounds and goals around zero can then be compared without a jump.
float SignedZ(const Platform::Transform& t) {
    float z = t.EulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

// Turns the finger about the piece's pivot (at the origin) from one angle to another in steps of
// at most 5 degrees, one Move per frame.
void TurnFinger(PuzzleWorld& w, QuestObjectView& piece, float fromDegrees, float toDegrees) {
    auto at = [](float deg) {
        return Vec2(std::cos(deg * Platform::MathF::kDegToRad), std::sin(deg * Platform::MathF::kDegToRad)) * 2.0f;
    };
    // The hold is left open, since nothing here calls Release; a second call simply activates
    // again. The last step lands exactly on toDegrees, and equal angles give zero steps, so the
    // division by steps is not reached.
    piece.Activate(at(fromDegrees));
    const int steps = static_cast<int>(std::ceil(std::fabs(toDegrees - fromDegrees) / 5.0f));
    for (int i = 1; i <= steps; ++i) {
        w.Step();
        piece.Move({}, at(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(steps)));
    }
}

TEST(QuestRotator, AngleUtilities) {
    struct Bounds {
        float min, max, wantMin, wantMax;
    };
    // When min lies above max, one of them shifts by a full turn: 300 becomes -60, but for 10 and
    // -20 it is the maximum that moves, to 340. Ordered bounds stay untouched.
    for (const Bounds& b : {Bounds{300, 60, -60, 60}, Bounds{10, -20, 10, 340}, Bounds{-30, 30, -30, 30}}) {
        QuestRotator r;
        r.CheckInitialAngles(b.min, b.max);
        EXPECT_EQ(r.minRotation, b.wantMin);
        EXPECT_EQ(r.maxRotation, b.wantMax);
    }
    struct Clamp {
        float wanted;
        bool refused;
    };
    // The result tells whether the angle is refused, after allowing for full turns: 300 counts as
    // -60 and -300 as 60, both on a bound and accepted, and 400 counts as 40.
    for (const Clamp& c : {Clamp{70, true}, Clamp{300, false}, Clamp{-70, true}, Clamp{-300, false}, Clamp{60, false},
                           Clamp{400, false}, Clamp{-61, true}}) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(QuestRotator::ClampRotation(c.wanted, -60, 60), c.refused);
    }
    EXPECT_EQ(QuestRotator::AngleUnder180(190), -170);
    EXPECT_EQ(QuestRotator::AngleUnder180(-190), 170);
    EXPECT_EQ(QuestRotator::AngleUnder180(180), 180);
    EXPECT_EQ(QuestRotator::AngleUnder180(-540), -180); // one step only
    // The plain difference 10 - 350 = -340 is turned into the short way round, +20.
    EXPECT_EQ(QuestRotator::AngleWithCorrectDirection(350, 10), 20);
}

// Every published turn of the pieces, as (event layer, change).
struct TurnProbe {
    std::vector<std::pair<int, float>> changes;
    void On(const void*, const QuestObjectView::LayerChangeArgs& e) { changes.emplace_back(e.Value(), e.Value2()); }
    TurnProbe() { QuestObjectView::OnQuestObjectRotated.Add<&TurnProbe::On>(this); }
    ~TurnProbe() { QuestObjectView::OnQuestObjectRotated.Remove<&TurnProbe::On>(this); }
    // The event holds the address of this very object. A copy would not be subscribed itself, yet
    // its destructor would still try to unsubscribe it.
    TurnProbe(const TurnProbe&) = delete;
    TurnProbe& operator=(const TurnProbe&) = delete;
    [[nodiscard]] float Total() const {
        float sum = 0.0f;
        for (const auto& c : changes) sum += c.second;
        return sum;
    }
};

TEST(QuestRotator, ThePieceEndsWhereTheFingerEndsWhateverTheFrameRateOrSmoothing) {
    struct Case {
        const char* what;
        float smoothing;
        float frameSeconds;
        int moves;
    };
    // Each case spreads the same 90 degrees over its moves, from 0.75 degrees a move at 120 fps to
    // 7.5 at 20 fps, so a result that depends on the step size would show.
    const Case cases[] = {
        {"shipped smoothing at 60 fps", 0.01f, 1.0f / 60.0f, 60},
        {"shipped smoothing at 20 fps, fewer and bigger moves", 0.01f, 1.0f / 20.0f, 12},
        {"shipped smoothing at 120 fps", 0.01f, 1.0f / 120.0f, 120},
        {"slow smoothing lags during the turn only", 0.5f, 1.0f / 60.0f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        QuestObjectView& piece = w.Piece("wheel", QType::ROTATION, {0, 0, 0}, [&](QuestObjectView& p) {
            p.questRotator.timeToRotate = c.smoothing;
            p.GetTransform().SetRotation(Platform::Quat::AboutZ(30));
        });
        TurnProbe probe;
        auto at = [](float deg) {
            return Vec2(std::cos(deg * Platform::MathF::kDegToRad), std::sin(deg * Platform::MathF::kDegToRad)) * 2.0f;
        };
        piece.Activate(at(0));
        float lagged = 0.0f;
        for (int i = 1; i <= c.moves; ++i) {
            w.Engine().Step(c.frameSeconds);
            piece.Move({}, at(90.0f * static_cast<float>(i) / static_cast<float>(c.moves)));
            if (i == c.moves / 2) lagged = SignedZ(piece.GetTransform());
        }
        // Halfway the finger has turned 45 degrees, so a piece without lag would stand at 30 + 45
        // = 75; the slow spring has to be more than 5 degrees behind that.
        if (c.smoothing >= 0.5f) {
            EXPECT_LT(lagged, 30.0f + 45.0f - 5.0f) << "a slow spring lags behind the finger";
        }
        // No frame runs between this call and the checks, so Release itself has to make up what
        // the spring still lacks and publish that part too; otherwise the probe would total less
        // than 90.
        piece.Release(at(90));
        EXPECT_NEAR(SignedZ(piece.GetTransform()), 120.0f, 1e-2f) << "a quarter turn of the finger turns it 90 degrees";
        EXPECT_NEAR(probe.Total(), 90.0f, 1e-2f) << "listeners heard exactly the turn the piece made";
    }
}

TEST(QuestRotator, ATouchWithoutATurnTurnsNothingAndListenersHearOnlyRealChanges) {
    PuzzleWorld w;
    QuestObjectView& piece = w.Piece("hand", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(137));
        p.objectEventLayer = 3;
    });
    TurnProbe probe;
    piece.Activate({0, 2});
    w.Step();
    piece.Move({}, {0, 2}); // the finger went down and stayed
    EXPECT_NEAR(SignedZ(piece.GetTransform()), 137.0f, 1e-3f);
    piece.Release({0, 2});
    // Events with a change of 0 are tolerated here, and so is no event at all; a turn other than 0
    // or a wrong layer is not.
    for (const auto& [layer, change] : probe.changes) {
        EXPECT_EQ(layer, 3);
        EXPECT_EQ(change, 0.0f);
    }

    // A second hold starts from where the first left the piece, not from the angle it began at.
    piece.Activate({2, 0});
    w.Step();
    piece.Move({}, {0, 2}); // a quarter turn of the finger in one move
    piece.Release({0, 2});
    EXPECT_NEAR(SignedZ(piece.GetTransform()), -133.0f, 1e-2f); // 137 + 90 = 227
    EXPECT_NEAR(probe.Total(), 90.0f, 1e-2f);
}

TEST(QuestRotator, FollowersTurnWithTheSnapSoTheyEndWhereItPutsTheirLeader) {
    PuzzleWorld w;
    QuestObjectView& crank = w.Piece("crank", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(8));
        p.objectEventLayer = 2;
        p.questRotator.snappingAngle = 10;
        p.goalRotations = {RotationGoalContainer(0, 0)};
    });
    QuestObjectView& gear = w.Piece("gear", QType::MEETING, {3, 0, 0}, [](QuestObjectView& p) {
        p._isInteractive = false;
        p._isWinCondition = false;
        p.questListener.listensToObjects = true;
        p.questListener.eventListeningLayer = 2;
        p.questListener.listeningChangesRotation = true;
        p.questListener.listeningRotationSpeed = -2;
    });
    // Pressing and releasing at one point turns nothing, so the crank is still at 8 degrees,
    // inside the snapping angle of 10, and all of the gear's turn must come from the snap.
    crank.Activate({2, 0});
    crank.Release({2, 0});
    ASSERT_TRUE(crank.questRotator.snappingCoroutine.IsRunning());
    w.Step(240);
    EXPECT_NEAR(SignedZ(crank.GetTransform()), 0.0f, 1e-3f);
    EXPECT_NEAR(SignedZ(gear.GetTransform()), 16.0f, 1e-2f) << "the gear turned -2 x the crank's -8 degrees";
}

TEST(QuestRotator, ClampingKeepsThePieceInsideItsBounds) {
    PuzzleWorld w;
    QuestObjectView& piece = w.Piece("lever", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.questRotator.clampRotation = true;
        p.questRotator.minRotation = 300; // normalised to [-60, 60]
        p.questRotator.maxRotation = 60;
    });
    EXPECT_EQ(piece.questRotator.minRotation, -60.0f);
    TurnFinger(w, piece, 0, 80);
    const float high = SignedZ(piece.GetTransform());
    // The finger goes on to 80, past the bound of 60. The range allows half a degree of overshoot,
    // and a stop somewhat short of the bound, because ClampRotation answers with a refusal and not
    // with a corrected angle.
    EXPECT_LE(high, 60.5f);
    EXPECT_GT(high, 50.0f);
    // Below zero the transform reads back wrapped, for example 350 for -10, so this works only if
    // such readings are matched to the bounds of -60 and 60 by full turns.
    TurnFinger(w, piece, 80, -30); // back down through zero: the negative side is allowed
    EXPECT_LT(SignedZ(piece.GetTransform()), -10.0f);
}

TEST(QuestRotator, GoalCountsOnlyStrictlyInsideTheSnappingAngleAndOnlyForWinConditions) {
    PuzzleWorld w;
    struct Case {
        const char* what;
        float pieceAngle;
        float snappingAngle;
        bool winCondition;
        bool reached;
    };
    // The comparison is strict, so a tolerance of 0 cannot be met even on the goal itself. The two
    // edge cases also fix how much rounding is absorbed: a reading 0.00003 below the tolerance
    // must still fail, while 0.01 below it must pass.
    const Case cases[] = {
        {"on the goal with tolerance 0", 0, 0, true, false},
        {"2 degrees inside 3", 2, 3, true, true},
        {"4 degrees outside 3", 4, 3, true, false},
        {"exactly at the tolerance 3 (reads back as 2.99997)", 3, 3, true, false},
        {"exactly at the tolerance 15", 15, 15, true, false},
        {"just inside the tolerance 15", 14.99f, 15, true, true},
        {"not a win condition", 1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestObjectView& piece = w.Piece("dial", QType::ROTATION, {0, 0, 0}, [&](QuestObjectView& p) {
            p.GetTransform().SetRotation(Platform::Quat::AboutZ(c.pieceAngle));
            p.questRotator.snappingAngle = c.snappingAngle;
            p._isWinCondition = c.winCondition;
            p.goalRotations = {RotationGoalContainer(0, 5)};
        });
        w.Log().Clear();
        // The piece is held but not released, so that the direct call below is the one that looks
        // for the goal and its returned pair can be checked.
        piece.Activate({2, 0});
        auto [reached, layer] = piece.questRotator.CheckForGoal(c.winCondition, piece.goalRotations);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(layer, c.reached ? 5 : 0);
        EXPECT_EQ(piece.questRotator.snappingCoroutine.IsRunning(), c.reached);
        // The angle is logged for win conditions even when the goal is missed, so this follows the
        // flag and not the result.
        EXPECT_EQ(w.Log().Contains("Current angle to goal: "), c.winCondition);
        EXPECT_EQ(piece.GetGameObject().Layer(), 0); // back from the held layer
        // The world is shared by all cases; removing the dial at once keeps its snapping coroutine
        // and its collider out of the next one.
        w.Engine().DestroyImmediate(piece.GetGameObject());
    }
}

TEST(QuestRotator, SnapRoutineTurnsToTheGoalAndEndsOnlyOnAnExactReadBack) {
    PuzzleWorld w;
    QuestObjectView& piece = w.Piece("dial", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(4));
        p.questRotator.snappingAngle = 10;
        // From 4 degrees the goal at 90 is 86 away and the goal at 0 is 4 away, so only the second
        // lies within 10 and its layer 2 is reported.
        p.goalRotations = {RotationGoalContainer(90, 1), RotationGoalContainer(0, 2)};
    });
    piece.Activate({2, 0});
    piece.Release({2, 0});
    EXPECT_TRUE(piece.HasWon());
    EXPECT_EQ(piece.CurrentGoalLayer(), 2); // the second goal; the first was too far
    EXPECT_TRUE(w.world.StepUntil([&] { return !piece.questRotator.snappingCoroutine.IsRunning(); }, 200));
    EXPECT_EQ(piece.GetTransform().EulerAngles().z, 0.0f);

    // -90 reads back as 270: the routine keeps re-applying the goal until the piece is picked up.
    QuestObjectView& other = w.Piece("dial2", QType::ROTATION, {3, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(268));
        p.questRotator.snappingAngle = 10;
        p.goalRotations = {RotationGoalContainer(-90, 0)};
    });
    other.Activate({5, 0});
    other.Release({5, 0});
    // Finding the goal goes the short way round, so 268 is 2 degrees from -90 and wins. The
    // routine's end test compares plain numbers, and 270 does not equal -90.
    EXPECT_TRUE(other.HasWon());
    w.Step(240);
    EXPECT_TRUE(other.questRotator.snappingCoroutine.IsRunning());
    EXPECT_NEAR(other.GetTransform().EulerAngles().z, 270.0f, 1e-3f);
    other.Activate({5, 0});
    EXPECT_FALSE(other.questRotator.snappingCoroutine.IsRunning());
}

} // namespace
} // namespace PuzzleTest
