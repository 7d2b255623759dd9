// A move that looks right is right: in the bundled levels a turned or slid piece released near
// its goal, as a player leaves it by eye, is captured and eases onto the goal. Each case drags
// the finger at a human pace (a second and a half, then a short rest) from the piece's start.

#include "game/puzzle/QuestObjectView.h"

#include "framework/core/ClassExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::QuestObjectView;

struct CaptureCase {
    int level;
    std::string piece;
    /// A turned piece: the world angle it is left at (degrees); a slid piece: how far short of
    /// its line's end it is left (world units).
    float leftAt;
    /// Where it must end: the goal angle, or 0 for a line's end.
    float goal;
    /// The piece sleeps until an earlier goal of its level wakes it: wake it for the case.
    bool woken = false;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << "level " << c.level << " " << c.piece; }

float SignedDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

class GoalCapture : public ::testing::TestWithParam<CaptureCase> {
protected:
    GoalCapture() {
        world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        Input().SetTouchSupported(true);
        EXPECT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
        world.Step(2);
    }
    Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }
    GameManagerView& Manager() { return *GameManagerView::Instance(); }

    void Start(int level) {
        Manager().ExternalStartLevel(level);
        ASSERT_TRUE(world.StepUntil([&] {
            return Manager().LevelObject() &&
                   Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
        }));
        Manager().GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world.StepUntil([&] {
            return Manager().GameStateManager()->CurrentGameState() == GameState::MAIN_PHASE &&
                   Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
        }));
    }
    /// The point of the piece farthest from its pivot that a touch picks it up at (drawn on
    /// top there), as a player takes a crank by its handle.
    Platform::Vec2 GrabPoint(const QuestObjectView& piece) {
        const Platform::Vec2 pivot = piece.GetTransform().Position().XY();
        Platform::Vec2 best = pivot;
        const int mask = static_cast<int>(Manager().InputLayerMask());
        for (float r = 0.1f; r < 3.0f; r += 0.1f) {
            for (int k = 0; k < 72; ++k) {
                const float a = Platform::MathF::Radians(5.0f * static_cast<float>(k));
                const Platform::Vec2 p = pivot + Platform::Vec2(std::cos(a), std::sin(a)) * r;
                Platform::RaycastHit2D hit = Tovanel::Framework::ClassExtensions::Raycast2DWithOrder(
                    p, Platform::Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, mask);
                if (hit && hit.GetGameObject()->GetComponentInParent<QuestObjectView>() == &piece) best = p;
            }
        }
        return best;
    }
    static Platform::Vec2 ToScreen(Platform::Vec2 world) {
        return Platform::Camera::Main()->WorldToScreen(Platform::Vec3(world)).XY();
    }
    /// Down at the first point, through the path over 90 frames, a rest of 10, up.
    template <class Path>
    void Drag(Path path) {
        int frame = 0;
        world.Engine().SetPollEvents([&] {
            Input().BeginFrame();
            const float t = std::min(1.0f, static_cast<float>(frame) / 90.0f);
            const Platform::Vec2 at = ToScreen(path(t));
            const Platform::TouchAction action = frame == 0     ? Platform::TouchAction::Down
                                                 : frame >= 100 ? Platform::TouchAction::Up
                                                                : Platform::TouchAction::Move;
            if (frame <= 100) Input().OnTouch(action, 0, at);
        });
        for (; frame <= 100; ++frame) world.Step(1);
        world.Engine().SetPollEvents(nullptr);
        world.Step(120);
    }

    IlvoTest::HeadlessWorld world;
};

TEST_P(GoalCapture, APieceLeftNearItsGoalEasesOntoIt) {
    const CaptureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.level));
    Platform::GameObject* object = world.Engine().Find(c.piece);
    ASSERT_NE(object, nullptr) << c.piece;
    auto* piece = object->GetComponent<QuestObjectView>();
    ASSERT_NE(piece, nullptr);
    if (c.woken) piece->AwakeObject(true);
    ASSERT_TRUE(piece->IsAwake()) << "the piece is held at the start";
    Platform::Transform& t = piece->GetTransform();
    const Platform::Vec2 pivot = t.Position().XY();

    if (piece->questType == QuestObjectView::Type::ROTATION) {
        const float from = t.EulerAngles().z;
        // The hour hand goes the long way round, clockwise past twelve.
        const float shortTurn = SignedDelta(from, c.leftAt);
        const float turn = c.piece == "HourHand" ? shortTurn - 360.0f : shortTurn;
        const Platform::Vec2 grab = GrabPoint(*piece) - pivot;
        const float grabAngle = std::atan2(grab.y, grab.x);
        Drag([&](float s) {
            const float a = grabAngle + Platform::MathF::Radians(turn * s);
            return pivot + Platform::Vec2(std::cos(a), std::sin(a)) * grab.Length();
        });
        EXPECT_NEAR(std::fabs(SignedDelta(t.EulerAngles().z, c.goal)), 0.0f, 0.05f) << "ended at " << t.EulerAngles().z;
    } else {
        const Platform::Vec2 a = piece->questLineDragger.InternalStartPos();
        const Platform::Vec2 b = piece->questLineDragger.InternalEndPos();
        const Platform::Vec2 leftAt = b + (a - b).Normalized() * c.leftAt;
        const Platform::Vec2 grab = GrabPoint(*piece);
        Drag([&](float s) { return grab + (leftAt - pivot) * s; });
        EXPECT_LT((t.Position().XY() - b).Length(), 1e-3f) << "ended at " << t.Position().x << ", " << t.Position().y;
    }
    EXPECT_EQ(piece->HasWon(), piece->IsWinCondition());
}

INSTANTIATE_TEST_SUITE_P(Content, GoalCapture,
                         ::testing::Values(
                             // The postbox flap looks open long before it hangs straight down.
                             CaptureCase{7, "PostboxFlap", 305.0f, 270.0f},
                             // The points blade a few degrees off the straight rail.
                             CaptureCase{8, "PointsBlade", 352.5f, 0.0f},
                             // The latch stands upright at -90 (its goal); left a little short of it.
                             CaptureCase{12, "Latch", 282.0f, 270.0f},
                             // The hour hand turned the long way, past twelve, to just short of three.
                             CaptureCase{2, "HourHand", 280.0f, 270.0f}, CaptureCase{9, "Telescope", 61.0f, 50.0f},
                             CaptureCase{11, "ShutterLeft", 12.0f, 0.0f},
                             CaptureCase{10, "CarouselCrank", 168.0f, 180.0f},
                             // Slid pieces left short of their line's end by eye (the lever is no goal of its own).
                             CaptureCase{4, "Sun", 0.5f, 0.0f}, CaptureCase{6, "WateringCan", 0.8f, 0.0f, true},
                             CaptureCase{8, "SignalLamp", 0.2f, 0.0f, true}, CaptureCase{3, "Lever", 0.2f, 0.0f, true}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                             return "Level" + std::to_string(info.param.level) + info.param.piece;
                         });

} // namespace
