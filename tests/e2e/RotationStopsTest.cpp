// A turned piece with bounds shows where it stops: in every level, each bounded turning piece
// gets two ticks beside it (not on it, so they stay put while it turns) at its limit angles
// about its pivot, and a piece that turns freely gets none.

#include "game/puzzle/RotationStops.h"

#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Screen.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::QuestObjectView;
using Tovanel::ILVO::RotationStops;

// Brings an angle into -180 to 180, so that equal directions differ by about 0 whatever full turns
// lie between them: 350 gives -10 and -360 gives 0.
float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

// The parameter is the number of the level to start.
class RotationStopsInLevels : public ::testing::TestWithParam<int> {};

TEST_P(RotationStopsInLevels, BoundedTurningPiecesShowTicksAtTheirBoundsAndFreeOnesNone) {
    IlvoTest::HeadlessWorld world;
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    GameManagerView& manager = *GameManagerView::Instance();
    manager.ExternalStartLevel(GetParam());
    auto& machine = *manager.GameStateManager();
    // No particular game state is asked for: the pieces can be examined as soon as the level
    // object exists and the current state is settled.
    ASSERT_TRUE(world.StepUntil(
        [&] { return manager.LevelObject() && machine.State().CurrentStateLoop == StateLoop::IN_STATE; }));
    world.Step(2);

    const auto allStops = world.Engine().FindObjectsOfType<RotationStops>();
    // Counts the pieces examined, so that a level in which the loop skips everything fails at the
    // end instead of passing unchecked.
    int turning = 0;
    for (QuestObjectView* piece : world.Engine().FindObjectsOfType<QuestObjectView>()) {
        if (piece->questType != QuestObjectView::Type::ROTATION || !piece->IsInteractive()) continue;
        ++turning;
        SCOPED_TRACE(piece->Name());
        const RotationStops* stops = nullptr;
        for (const RotationStops* s : allStops) {
            // Stops are tied to their piece by name alone: a piece "Hand" needs an object
            // "HandStops". Piece names must therefore differ within a level.
            if (s->Name() == piece->Name() + "Stops") stops = s;
        }
        if (!piece->questRotator.clampRotation) {
            EXPECT_EQ(stops, nullptr) << "a freely turning piece has no stops";
            continue;
        }
        ASSERT_NE(stops, nullptr) << "a bounded piece shows its stops";
        EXPECT_NE(stops->GetTransform().Parent(), &piece->GetTransform()) << "the ticks do not turn with the piece";
        const float span = piece->questRotator.maxRotation - piece->questRotator.minRotation;
        // Compares the width between the ticks, not the angles themselves, and ignores full turns.
        // For limits of -30 and 60 the span is 90; ticks at 350 and 80 give 80 - 350 - 90 = -360,
        // which wraps to 0.
        EXPECT_NEAR(Wrapped(stops->upperTickAngle - stops->lowerTickAngle - span), 0.0f, 1e-3f);
        const auto lines = stops->GetGameObject().GetComponentsInChildren<Platform::LineRenderer>();
        ASSERT_FALSE(lines.empty());
        // Each tick points away from the pivot along its bound's direction.
        const Platform::Vec2 pivot = piece->GetTransform().Position().XY();
        int ticks[2] = {0, 0};
        for (const Platform::LineRenderer* line : lines) {
            ASSERT_EQ(line->Positions().size(), 2u);
            const Platform::Vec2 out = line->Positions()[0].XY() - pivot;
            const Platform::Vec2 along = line->Positions()[1].XY() - line->Positions()[0].XY();
            // A positive dot product means that the line's second point lies further out than its
            // first, seen from the pivot.
            EXPECT_GT(along.x * out.x + along.y * out.y, 0.0f);
            const float angle = std::atan2(out.y, out.x) * 180.0f / std::numbers::pi_v<float>;
            for (int i = 0; i < 2; ++i) {
                const float bound = i == 0 ? stops->lowerTickAngle : stops->upperTickAngle;
                // atan2 yields -180 to 180 while a bound may lie beyond that, so the difference is
                // wrapped: -170 against 190 is -360, a match.
                if (std::fabs(Wrapped(angle - bound)) < 0.01f) ++ticks[i];
            }
        }
        // At least one line per bound is required, not exactly one, so a tick may be drawn with
        // several lines.
        EXPECT_GT(ticks[0], 0) << "a tick at the lower bound";
        EXPECT_GT(ticks[1], 0) << "a tick at the upper bound";
    }
    EXPECT_GT(turning, 0);
}

// Level 2's hour hand turns freely; levels 7 and 8 have bounded pieces beside free ones.
INSTANTIATE_TEST_SUITE_P(Content, RotationStopsInLevels, ::testing::Values(2, 7, 8, 10, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest allows only letters, digits and underscores here, hence
                             // "Level7" without a space.
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
