// The move a grown hint draws: a turn goes the way the piece's bounds let it reach its nearest
// goal, a slide to its line's end, a carry to its free winning spot.

#include "game/hints/HintMove.h"

#include "tests/game/puzzle/PuzzleWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::HintMove;

// The signed angle (degrees) the arc sweeps about the pivot.
float Sweep(const HintMove& move, Vec2 pivot) {
    float total = 0.0f;
    for (std::size_t i = 1; i < move.path.size(); ++i) {
        const Vec2 a = move.path[i - 1] - pivot;
        const Vec2 b = move.path[i] - pivot;
        total += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 57.29578f;
    }
    return total;
}

TEST(HintMove, ATurnSweepsTheWayItsBoundsAllowToTheNearestGoal) {
    struct Case {
        const char* what;
        float start;
        float goal;
        bool clamp;
        float min, max;
        float sweep;
    };
    const Case cases[] = {
        {"free, goal a quarter clockwise", 0, 270, false, 0, 0, -90},
        {"free, goal a quarter anticlockwise", 0, 90, false, 0, 0, 90},
        // From 0 inside [-90, 0]: the short way to 270 is clockwise anyway.
        {"bounded, the short way allowed", 0, 270, true, -90, 0, -90},
        // From 10 inside [0, 300] the short way to 290 passes 0: the long way round.
        {"bounded, the short way blocked", 10, 290, true, 0, 300, 280},
        // No goal reachable: a half turn shows that it turns.
        {"bounded, no goal within", 10, 330, true, 0, 300, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        QuestObjectView& dial = w.Piece("dial", QType::ROTATION, {1, 1, 0}, [&](QuestObjectView& p) {
            p.goalRotations = {{c.goal, 0}};
            p.questRotator.clampRotation = c.clamp;
            p.questRotator.minRotation = c.min;
            p.questRotator.maxRotation = c.max;
        });
        dial.GetTransform().SetEulerAngles({0, 0, c.start});
        const HintMove move = HintMove::Of(dial);
        EXPECT_EQ(move.kind, HintMove::Kind::TURN);
        EXPECT_NEAR(Sweep(move, {1, 1}), c.sweep, 0.5f);
    }
}

TEST(HintMove, ASlideGoesToTheLineEndAndACarryToAFreeWinningSpot) {
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& slider = w.Piece("slider", QType::DRAG_ON_LINE, {0, 0, 0}, [](QuestObjectView& p) {
        p.questLineDragger.startPos = {0, 0};
        p.questLineDragger.endPos = {3, 1};
    });
    const HintMove slide = HintMove::Of(slider);
    EXPECT_EQ(slide.kind, HintMove::Kind::SLIDE);
    ASSERT_EQ(slide.path.size(), 2u);
    EXPECT_LT((slide.path.back() - Vec2(3, 1)).Length(), 1e-4f);

    GoalObjectView& full = w.Spot("full", {-3, 3, 0});
    GoalObjectView& free = w.Spot("free", {3, -3, 0});
    Platform::GameObject& other = w.Engine().CreateGameObject("other");
    full.RegisterGoalChild(&other.GetTransform());
    QuestObjectView& cube = w.Piece("cube", QType::DRAG_N_DROP, {0, 2, 0}, [&](QuestObjectView& p) {
        p.endPositions = {{PuzzleWorld::Ref(full), {-3, 3, 0}, true, 0}, {PuzzleWorld::Ref(free), {3, -3, 0}, true, 0}};
    });
    const HintMove carry = HintMove::Of(cube);
    EXPECT_EQ(carry.kind, HintMove::Kind::CARRY);
    ASSERT_EQ(carry.path.size(), 2u);
    EXPECT_LT((carry.path.back() - Vec2(3, -3)).Length(), 1e-4f) << "the full spot is passed over";
}

} // namespace
} // namespace PuzzleTest
