#include "PuzzleWorld.h"

#include "game/puzzle/QuestRotator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::QuestRotator;
using Tovanel::ILVO::RotationGoalContainer;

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
    for (const Clamp& c : {Clamp{70, true}, Clamp{300, false}, Clamp{-70, true}, Clamp{-300, false}, Clamp{60, false},
                           Clamp{400, false}, Clamp{-61, true}}) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(QuestRotator::ClampRotation(c.wanted, -60, 60), c.refused);
    }
    EXPECT_EQ(QuestRotator::AngleUnder180(190), -170);
    EXPECT_EQ(QuestRotator::AngleUnder180(-190), 170);
    EXPECT_EQ(QuestRotator::AngleUnder180(180), 180);
    EXPECT_EQ(QuestRotator::AngleUnder180(-540), -180); // one step only
    EXPECT_EQ(QuestRotator::AngleWithCorrectDirection(350, 10), 20);
}

TEST(QuestRotator, ShortSmoothingFollowsTheFingerAndLongSmoothingLags) {
    PuzzleWorld w;
    float results[2] = {};
    int i = 0;
    for (float smoothing : {0.01f, 0.5f}) {
        QuestObjectView& piece = w.Piece("wheel", QType::ROTATION, {0, 0, 0},
                                         [&](QuestObjectView& p) { p.questRotator.timeToRotate = smoothing; });
        TurnFinger(w, piece, 0, 90);
        results[i++] = SignedZ(piece.GetTransform());
        w.Engine().DestroyImmediate(piece.GetGameObject());
    }
    // Each move aims at the piece's own angle plus the finger's turn, so a lag is never made up:
    // a quick spring keeps most of the turn, a slow one hardly moves.
    EXPECT_NEAR(results[0], 71.27f, 0.05f);
    EXPECT_NEAR(results[1], 1.84f, 0.05f);
}

TEST(QuestRotator, FirstMoveSmoothsFromZeroAndPublishesTheChangeFromZero) {
    PuzzleWorld w;
    QuestObjectView& piece = w.Piece("wheel", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(90));
        p.objectEventLayer = 3;
    });
    struct Probe {
        std::vector<std::pair<int, float>> changes;
        void On(const void*, const QuestObjectView::LayerChangeArgs& e) { changes.emplace_back(e.Value(), e.Value2()); }
    } probe;
    QuestObjectView::OnQuestObjectRotated.Add<&Probe::On>(&probe);
    piece.Activate({0, 2});
    piece.Move({}, {-2, 0}); // the finger turned 90 degrees: the target is 180
    QuestObjectView::OnQuestObjectRotated.Remove<&Probe::On>(&probe);
    ASSERT_EQ(probe.changes.size(), 1u);
    EXPECT_EQ(probe.changes[0].first, 3);
    const float angle = piece.GetTransform().EulerAngles().z;
    EXPECT_GT(angle, 100.0f); // pulled from 0 towards 180, not from 90
    EXPECT_LT(angle, 180.0f);
    EXPECT_NEAR(probe.changes[0].second, angle, 1e-3f); // measured from lastAngle 0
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
    EXPECT_LE(high, 60.5f);
    EXPECT_GT(high, 50.0f);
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
    const Case cases[] = {
        {"on the goal with tolerance 0", 0, 0, true, false},
        {"2 degrees inside 3", 2, 3, true, true},
        {"4 degrees outside 3", 4, 3, true, false},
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
        piece.Activate({2, 0});
        auto [reached, layer] = piece.questRotator.CheckForGoal(c.winCondition, piece.goalRotations);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(layer, c.reached ? 5 : 0);
        EXPECT_EQ(piece.questRotator.snappingCoroutine.IsRunning(), c.reached);
        EXPECT_EQ(w.Log().Contains("Current angle to goal: "), c.winCondition);
        EXPECT_EQ(piece.GetGameObject().Layer(), 0); // back from the held layer
        w.Engine().DestroyImmediate(piece.GetGameObject());
    }
}

TEST(QuestRotator, SnapRoutineTurnsToTheGoalAndEndsOnlyOnAnExactReadBack) {
    PuzzleWorld w;
    QuestObjectView& piece = w.Piece("dial", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.GetTransform().SetRotation(Platform::Quat::AboutZ(4));
        p.questRotator.snappingAngle = 10;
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
    EXPECT_TRUE(other.HasWon());
    w.Step(240);
    EXPECT_TRUE(other.questRotator.snappingCoroutine.IsRunning());
    EXPECT_NEAR(other.GetTransform().EulerAngles().z, 270.0f, 1e-3f);
    other.Activate({5, 0});
    EXPECT_FALSE(other.questRotator.snappingCoroutine.IsRunning());
}

} // namespace
} // namespace PuzzleTest
