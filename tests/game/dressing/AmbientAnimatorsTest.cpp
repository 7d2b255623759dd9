/*
 * Runs the small components that keep scenery moving and checks them against the engine's scaled
 * time. Make builds an object with its values set before its hooks run; the tests then step frames
 * and compare transforms, colours, line points and the components' drawn goals and times with
 * worked-out values. Random components share the engine's generator, which is seeded where the
 * draws matter, so a run repeats exactly. Several tests also set the time scale to 0 and expect
 * nothing to move.
 */
#include "game/dressing/AlwaysAlign.h"
#include "game/dressing/DampMover.h"
#include "game/dressing/LineRendererAligner.h"
#include "game/dressing/RandomAnimator.h"
#include "game/dressing/Rotator.h"
#include "game/dressing/SelfWorkingObject.h"
#include "game/dressing/SpriteFader.h"

#include "DressingWorld.h"
#include "platform/content/ContentJson.h"
#include "platform/engine/Quat.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace DressingTest {
namespace {

using Tovanel::ILVO::AlwaysAlign;
using Tovanel::ILVO::DampMover;
using Tovanel::ILVO::LineRendererAligner;
using Tovanel::ILVO::RandomAnimator;
using Tovanel::ILVO::Rotator;
using Tovanel::ILVO::RotatorType;
using Tovanel::ILVO::SelfWorkingObject;
using Tovanel::ILVO::SpriteFader;
using FadeState = SpriteFader::FadeState;

constexpr float kFrame = IlvoTest::HeadlessWorld::kFrameSeconds;

// The result is wrapped, so turns are measured with DeltaAngle: two directions 20 degrees apart on
// either side of the wrap point would differ by 340 in a plain subtraction.
float ZAngle(const Platform::Transform& t) { return Platform::MathF::WrapDegrees(t.EulerAngles().z); }

// An inactive object; `configure` sets the component's values before its creation hooks run.
template <class T>
T& Make(DressingWorld& w, const char* name, const std::function<void(Platform::GameObject&, T&)>& configure = {}) {
    Platform::GameObject& o = w.Engine().CreateGameObject(name);
    o.SetActive(false);
    T& c = o.AddComponent<T>();
    // The object is still inactive, so components that configure adds after c, such as a sprite
    // renderer, are in place when c's hooks run.
    if (configure) configure(o, c);
    o.SetActive(true);
    return c;
}

TEST(AmbientAnimators, TurnersFollowScaledTimeAndStandStillWhilePaused) {
    DressingWorld w;
    auto& selfWorking = Make<SelfWorkingObject>(w, "Wheel", [](auto&, auto& c) { c.rotationSpeed = 30; });
    auto& constant = Make<Rotator>(w, "Vane", [](auto&, auto& c) { c.rotationSpeed = -60; });
    w.Frame(); // the rotator takes its transform before its first frame
    const float wheelStart = ZAngle(selfWorking.GetTransform());
    const float vaneStart = ZAngle(constant.GetTransform());

    w.world.Step(30);
    // Thirty frames are half a second, so the wheel at 30 degrees per second turns by 15 and the
    // vane at -60 turns by -30. At half the time scale below, the wheel manages only 7.5 in as
    // many frames.
    EXPECT_NEAR(Platform::MathF::DeltaAngle(wheelStart, ZAngle(selfWorking.GetTransform())), 30 * 30 * kFrame, 1e-2f);
    EXPECT_NEAR(Platform::MathF::DeltaAngle(vaneStart, ZAngle(constant.GetTransform())), -60 * 30 * kFrame, 1e-2f);

    w.Engine().GetTime().SetTimeScale(0.5f);
    const float wheelHalf = ZAngle(selfWorking.GetTransform());
    w.world.Step(30);
    EXPECT_NEAR(Platform::MathF::DeltaAngle(wheelHalf, ZAngle(selfWorking.GetTransform())), 15 * 30 * kFrame, 1e-2f);

    w.Engine().GetTime().SetTimeScale(0.0f);
    const float wheelPaused = ZAngle(selfWorking.GetTransform());
    const float vanePaused = ZAngle(constant.GetTransform());
    w.world.Step(30);
    // Exact equality is meant here: with the time scale at 0 not even a rounding-sized turn may be
    // applied.
    EXPECT_EQ(ZAngle(selfWorking.GetTransform()), wheelPaused);
    EXPECT_EQ(ZAngle(constant.GetTransform()), vanePaused);
}

// Follows six goals in a row. For each it checks the drawn values against their ranges, then the
// wait, then how near the rotator comes before it draws the next goal.
TEST(AmbientAnimators, RandomRotatorDrawsInItsRangesAndStopsWithinOneStepOfItsGoal) {
    DressingWorld w;
    w.Engine().GetRandom().Seed(7);
    auto& rotator = Make<Rotator>(w, "Weathercock", [](auto&, auto& c) {
        c.myRotatorType = RotatorType::RANDOM;
        c.minSpeed = 40;
        c.maxSpeed = 90;
        c.minCooldown = 0.5f;
        c.maxCooldown = 1.5f;
        c.minRandomRot = 20;
        c.maxRandomRot = 160;
    });
    w.Frame();
    for (int goal = 0; goal < 6; ++goal) {
        SCOPED_TRACE(goal);
        const double now = w.Engine().GetTime().TimeSeconds();
        EXPECT_GE(rotator.nextRandomRotation.z, 20.0f);
        EXPECT_LE(rotator.nextRandomRotation.z, 160.0f);
        EXPECT_GE(rotator.nextStartTime - now, 0.5 - 1e-3);
        EXPECT_LE(rotator.nextStartTime - now, 1.5 + kFrame);
        EXPECT_GE(rotator.currentRandomSpeed, 40.0f);
        EXPECT_LE(rotator.currentRandomSpeed, 90.0f);

        // It waits for its cooldown, then turns until it is within one step of the goal.
        const float before = ZAngle(rotator.GetTransform());
        while (w.Engine().GetTime().TimeSeconds() + kFrame <= rotator.nextStartTime) w.Frame();
        // The loop above stops when one more frame would pass nextStartTime, so the rotator is
        // still waiting and its angle must be exactly the old one.
        EXPECT_EQ(ZAngle(rotator.GetTransform()), before);
        // Goal and speed are copied first, because reaching the goal draws new values over them.
        // The step is what one frame can turn, for example 1.5 degrees at 90 degrees per second.
        const float goalAngle = rotator.nextRandomRotation.z;
        const float step = rotator.currentRandomSpeed * kFrame;
        // A changed goal is the sign that the old one was reached. Even a full turn at the slowest
        // 40 degrees per second takes 9 s, or 540 frames, so 600 are enough once the cooldown is
        // over.
        ASSERT_TRUE(w.world.StepUntil([&] { return rotator.nextRandomRotation.z != goalAngle; }, 600));
        EXPECT_LE(std::fabs(Platform::MathF::DeltaAngle(ZAngle(rotator.GetTransform()), goalAngle)), step + 1e-3f);
    }
}

// With minimum and maximum equal, each draw has to give exactly that value, with no special case
// for an empty range.
TEST(AmbientAnimators, RandomRotatorWithEqualEndsRepeatsTheSameGoalAndCooldown) {
    DressingWorld w;
    auto& rotator = Make<Rotator>(w, "Pendulum", [](auto&, auto& c) {
        c.myRotatorType = RotatorType::RANDOM;
        c.minSpeed = c.maxSpeed = 50;
        c.minCooldown = c.maxCooldown = 0.25f;
        c.minRandomRot = c.maxRandomRot = 45;
    });
    w.Frame();
    for (int i = 0; i < 3; ++i) {
        const double drawnAt = w.Engine().GetTime().TimeSeconds();
        EXPECT_EQ(rotator.nextRandomRotation, Vec3(0, 0, 45));
        EXPECT_NEAR(rotator.nextStartTime - drawnAt, 0.25, 1e-6);
        EXPECT_EQ(rotator.currentRandomSpeed, 50.0f);
        const double start = rotator.nextStartTime;
        // The goal is the same after each draw, so the new start time is what shows that a round
        // has ended.
        ASSERT_TRUE(w.world.StepUntil([&] { return rotator.nextStartTime != start; }, 600));
    }
}

TEST(AmbientAnimators, SpriteFaderLoopsStopsFreezesAndStartsRandomly) {
    // One fade to run from a known alpha and state. isRandom is false in each row, since the
    // random start has a test of its own below.
    struct Case {
        const char* what;
        bool isRandom;
        bool looping;
        FadeState setState; // NONE: left alone
        float startAlpha;
        int frames;
        FadeState expectedState;
        float expectedAlpha;
    };
    // fadeSpeed 0.5 per second: 2 s for a whole fade, 120 frames.
    const Case cases[] = {
        {"untouched until its state is set", false, true, FadeState::NONE, 0.8f, 60, FadeState::NONE, 0.8f},
        {"fades out half way", false, false, FadeState::FADING, 1.0f, 60, FadeState::FADING, 0.5f},
        {"a fade ends when not looping", false, false, FadeState::FADING, 1.0f, 130, FadeState::FINISHED_FADING, 0.0f},
        {"an appearance ends when not looping", false, false, FadeState::APPEARING, 0.0f, 130,
         FadeState::FINISHED_APPEARING, 1.0f},
        {"a looping fade turns round at 0", false, true, FadeState::FADING, 0.25f, 60, FadeState::APPEARING, 0.25f},
    };
    // In the looping row alpha falls from 0.25 to 0 in 30 frames and climbs back to 0.25 in the
    // other 30. The rows that must finish get 130 frames, ten more than a whole fade needs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DressingWorld w;
        auto& fader = Make<SpriteFader>(w, "Glow", [&](Platform::GameObject& o, SpriteFader& f) {
            auto& sprite = o.AddComponent<Platform::SpriteRenderer>();
            sprite.SetColor({0.2f, 0.4f, 0.6f, c.startAlpha});
            f.isRandom = c.isRandom;
            f.looping = c.looping;
            f.fadeSpeed = 0.5f;
        });
        // Setting the state is what starts a fade; the row with NONE skips it to show that a fader
        // left alone keeps its alpha even when looping is on.
        if (c.setState != FadeState::NONE) fader.MyState = c.setState;
        w.world.Step(c.frames);
        EXPECT_EQ(fader.MyState, c.expectedState);
        const Platform::Rgba color = fader.myRenderer->GetColor();
        // One frame changes alpha by 0.5 / 60, about 0.0083, so this tolerance forgives being a
        // single frame early or late.
        EXPECT_NEAR(color.a, c.expectedAlpha, 0.01f);
        EXPECT_EQ(color.r, 0.2f); // the colour is kept
    }

    // An inactive fader keeps both its alpha and the state it was given, so the fade is held back
    // and not lost.
    DressingWorld w;
    auto& frozen = Make<SpriteFader>(w, "Frozen", [](Platform::GameObject& o, SpriteFader& f) {
        o.AddComponent<Platform::SpriteRenderer>();
        f.isActive = false;
    });
    frozen.MyState = FadeState::FADING;
    w.world.Step(60);
    EXPECT_EQ(frozen.myRenderer->GetColor().a, 1.0f);
    EXPECT_EQ(frozen.MyState, FadeState::FADING);
    // Going through APPEARING makes the later assignment of FADING a real change of state again.
    frozen.MyState = FadeState::APPEARING;
    w.Engine().GetTime().SetTimeScale(0.0f);
    frozen.isActive = true;
    frozen.MyState = FadeState::FADING;
    w.world.Step(60);
    EXPECT_EQ(frozen.myRenderer->GetColor().a, 1.0f); // paused time: no fading either
}

TEST(AmbientAnimators, RandomFaderDrawsItsStartFromTheSharedGenerator) {
    int appearing = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        DressingWorld w;
        w.Engine().GetRandom().Seed(seed);
        // A second generator with the same seed foretells the draw. This holds only while the
        // fader's start is the first value taken from the engine's generator after seeding.
        Platform::Random expected(seed);
        const float drawn = expected.Value();
        auto& fader = Make<SpriteFader>(w, "Star", [](Platform::GameObject& o, SpriteFader& f) {
            o.AddComponent<Platform::SpriteRenderer>();
            f.isRandom = true;
        });
        EXPECT_FLOAT_EQ(fader.myRenderer->GetColor().a, drawn);
        // The drawn value serves twice: it is the starting alpha, and it picks the direction, so
        // 0.7 goes on appearing while 0.3 goes on fading.
        EXPECT_EQ(fader.MyState, drawn >= 0.5f ? FadeState::APPEARING : FadeState::FADING);
        appearing += fader.MyState == FadeState::APPEARING;
    }
    // Forty seeds should split about evenly, so the wide bounds fail only if one direction hardly
    // ever comes up.
    EXPECT_GT(appearing, 5); // both starts occur
    EXPECT_LT(appearing, 35);
}

TEST(AmbientAnimators, RandomAnimatorFiresItsTriggerAfterEachDrawnWait) {
    DressingWorld w;
    w.Engine().GetRandom().Seed(3);
    std::string error;
    Platform::ContentReport report;
    Platform::ContentValue controller = Platform::ParseContentJson(R"({"defaultState": "Idle",
        "states": [{"name": "Idle"}, {"name": "Flap"}],
        "transitions": [{"from": "*", "to": "Flap", "trigger": "Flap"}], "clips": {}})",
                                                                   "test", report)
                                            .value();
    auto parsed = Platform::AnimatorController::Parse(controller, "test", report);
    ASSERT_TRUE(parsed);
    auto& random = Make<RandomAnimator>(w, "Gull", [&](Platform::GameObject& o, RandomAnimator& r) {
        o.AddComponent<Platform::Animator>().SetController(parsed);
        r.minWait = 0.5f;
        r.maxWait = 1.0f;
        r.triggerName = "Flap";
    });
    Platform::Animator& animator = *random.myAnimator;
    int fired = 0;
    // The first wait was drawn while Make activated the object, and no frame has run since, so the
    // current time is the time of that draw.
    double lastDraw = w.Engine().GetTime().TimeSeconds();
    for (int frame = 0; frame < 600; ++frame) {
        const double next = random.nextStartTime;
        EXPECT_GE(next - lastDraw, 0.5 - 1e-6);
        EXPECT_LE(next - lastDraw, 1.0 + 1e-6);
        w.Frame();
        // A new nextStartTime is the sign that the trigger fired, because the next wait is drawn
        // at the same moment.
        if (random.nextStartTime != next) {
            ++fired;
            EXPECT_GT(w.Engine().GetTime().TimeSeconds(), next); // strictly after the drawn time
            // The trigger may still be pending or may already have moved the animator to Flap,
            // depending on which of the two updates first; either counts.
            EXPECT_TRUE(animator.IsTriggerSet("Flap") || animator.IsInState("Flap"));
            // Back to Idle with the trigger cleared, so that the check at the next firing cannot
            // pass on what this one left behind.
            animator.Play("Idle");
            animator.ResetTrigger("Flap");
            lastDraw = w.Engine().GetTime().TimeSeconds();
        }
    }
    EXPECT_GE(fired, 10); // 10 s with waits of 0.5..1 s
    EXPECT_LE(fired, 20);

    w.Engine().GetTime().SetTimeScale(0.0f);
    const double paused = random.nextStartTime;
    // These 600 frames would be 10 s of running time, many times the longest wait, yet no new time
    // may be drawn.
    w.world.Step(600);
    EXPECT_EQ(random.nextStartTime, paused);
}

TEST(AmbientAnimators, FollowersAlignersAndLinesTrackTheirTargets) {
    DressingWorld w;
    Platform::GameObject& target = w.Engine().CreateGameObject("Target");
    target.GetTransform().SetPosition({4, 2, 0});
    auto& mover = Make<DampMover>(w, "Butterfly", [&](auto&, DampMover& m) {
        m.objectToFollow = Platform::Handle<Platform::Transform>::FromOwner(&target, &target.GetTransform());
        m.smoothTime = 0.3f;
    });
    // Six frames are 0.1 s, a third of the smoothing time, so the mover has set off but cannot
    // have arrived.
    w.world.Step(6);
    const Vec3 early = mover.GetTransform().Position();
    EXPECT_GT(early.x, 0.1f);
    EXPECT_LT(early.x, 4.0f); // on its way, not there at once
    w.Engine().GetTime().SetTimeScale(0.0f);
    w.world.Step(30);
    EXPECT_EQ(mover.GetTransform().Position(), early);
    w.Engine().GetTime().SetTimeScale(1.0f);
    // Three seconds are ten smoothing times, enough to settle within 0.01 of the target.
    w.world.Step(180);
    EXPECT_NEAR(mover.GetTransform().Position().x, 4.0f, 1e-2f);
    EXPECT_NEAR(mover.GetTransform().Position().y, 2.0f, 1e-2f);

    Platform::GameObject& wheel = w.Engine().CreateGameObject("Wheel");
    Platform::GameObject& gondola = w.Engine().CreateGameObject("Gondola", &wheel.GetTransform());
    gondola.GetTransform().SetLocalPosition({1, 0, 0});
    auto& align = gondola.AddComponent<AlwaysAlign>();
    align.keepRotationZ = 10;
    // As a child of the wheel the gondola would be turned by 75 degrees too; the component has to
    // hold its world angle at 10 instead.
    wheel.GetTransform().SetEulerAngles({0, 0, 75});
    w.Frame();
    EXPECT_NEAR(ZAngle(gondola.GetTransform()), 10.0f, 1e-3f);

    Platform::GameObject& rope = w.Engine().CreateGameObject("Rope");
    // Kept inactive until the list of objects is filled, so the aligner's hooks do not run with an
    // empty one.
    rope.SetActive(false);
    auto& line = rope.AddComponent<Platform::LineRenderer>();
    auto& aligner = rope.AddComponent<LineRendererAligner>();
    aligner.lineObjects = {Platform::Handle<Platform::Transform>::FromOwner(&target, &target.GetTransform()),
                           Platform::Handle<Platform::Transform>::FromOwner(&gondola, &gondola.GetTransform())};
    rope.SetActive(true);
    w.Frame();
    // The line gets one point per listed object, in the order of the list.
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_EQ(line.GetPosition(0), Vec3(4, 2, 0));
    target.GetTransform().SetPosition({-1, -1, 0});
    w.Frame();
    EXPECT_EQ(line.GetPosition(0), Vec3(-1, -1, 0));
    // The gondola sits 1 unit out on a wheel turned by 75 degrees, so its x is about 0.26 in the
    // world and not its local 1.
    EXPECT_NEAR(line.GetPosition(1).x, gondola.GetTransform().Position().x, 1e-5f);
}

} // namespace
} // namespace DressingTest
