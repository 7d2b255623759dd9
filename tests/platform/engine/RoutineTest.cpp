/*
 * Runs coroutines on an Engine and checks in which frame, and at which point of it, each one
 * resumes. Starting a routine runs it at once up to its first wait; after that Engine::Step
 * resumes those that are due. The coroutines write to a log or a counter passed by reference,
 * which has to outlive them, and the tests compare it between steps.
 */
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Host : Component {
    std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame{};
    log.push_back("second");
    co_await EndOfFrame{};
    log.push_back("end-of-frame");
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
}

// The co_await hands control to Inner and continues only once Inner has ended.
Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer resumed");
}

Routine Immediate(std::vector<std::string>& log) {
    log.push_back("immediate");
    co_return;
}

Routine OuterOfImmediate(std::vector<std::string>& log) {
    co_await Immediate(log);
    log.push_back("after immediate");
}

Routine Timed(std::vector<std::string>& log, float seconds) {
    co_await WaitSeconds(seconds);
    log.push_back("timed");
}

// Counts before it waits, so the start itself already gives the first tick.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

} // namespace

TEST(Routine, FirstStepRunsInsideStartThenFramePoints) {
    Engine engine;
    Host& h = engine.CreateGameObject("h").AddComponent<Host>();
    h.StartRoutine(Steps(h.log));
    EXPECT_EQ(h.log, (std::vector<std::string>{"first"}));
    // One step passes both points: NextFrame resumes first, and the EndOfFrame wait it then begins
    // is met in the same step.
    engine.Step(kFrame);
    EXPECT_EQ(h.log, (std::vector<std::string>{"first", "second", "end-of-frame"}));
}

TEST(Routine, NestedRoutineResumesParentInTheFrameItEnds) {
    Engine engine;
    Host& h = engine.CreateGameObject("h").AddComponent<Host>();
    h.StartRoutine(Outer(h.log));
    EXPECT_EQ(h.log, (std::vector<std::string>{"outer start", "inner start"}));
    engine.Step(kFrame);
    EXPECT_EQ(h.log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer resumed"}));
    h.log.clear();
    // Immediate never suspends, so its parent runs on to its own end inside StartRoutine and
    // nothing is left running.
    h.StartRoutine(OuterOfImmediate(h.log));
    EXPECT_EQ(h.log, (std::vector<std::string>{"immediate", "after immediate"}));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST(Routine, ScaledSecondsStandStillAtTimeScaleZero) {
    Engine engine;
    Host& h = engine.CreateGameObject("h").AddComponent<Host>();
    h.StartRoutine(Timed(h.log, 0.5f));
    // 29 frames make 29 / 60 = 0.483 s, just short of 0.5.
    for (int i = 0; i < 29; ++i) engine.Step(kFrame);
    EXPECT_TRUE(h.log.empty());
    engine.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) engine.Step(kFrame);
    EXPECT_TRUE(h.log.empty());
    engine.GetTime().SetTimeScale(1.0f);
    // Scaled time goes on from 29 frames; two more reach 31 / 60 = 0.517 s, past the limit even if
    // the sum of 30 frames rounds to just under 0.5.
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(h.log, (std::vector<std::string>{"timed"}));
}

TEST(Routine, StopByHandleDeactivationAndDestroy) {
    Engine engine;
    struct Case {
        const char* how;
    };
    for (const char* how : {"handle", "deactivate", "destroy", "stop-all"}) {
        GameObject& o = engine.CreateGameObject(how);
        Host& h = o.AddComponent<Host>();
        int ticks = 0;
        RoutineHandle r = h.StartRoutine(Forever(ticks));
        engine.Step(kFrame);
        // One tick from the start and one from the step; each way of stopping must hold the count
        // there.
        EXPECT_EQ(ticks, 2) << how;
        std::string what = how;
        if (what == "handle") h.StopRoutine(r);
        if (what == "deactivate") o.SetActive(false);
        if (what == "destroy") engine.DestroyImmediate(o);
        if (what == "stop-all") h.StopAllRoutines();
        // The handle may still be asked after its host was destroyed.
        EXPECT_FALSE(r.IsRunning()) << how;
        engine.Step(kFrame);
        EXPECT_EQ(ticks, 2) << how;
    }
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST(Routine, StoppingANestedRoutineStopsItsWaiter) {
    Engine engine;
    std::vector<std::string> log;
    int ticks = 0;
    RoutineHandle inner = engine.Routines().Start(Forever(ticks));
    // The target and log come in as parameters, which live in the coroutine's frame; captures
    // would live in the lambda object instead.
    auto waiter = [](RoutineHandle target, std::vector<std::string>& out) -> Routine {
        co_await WaitFor(target);
        out.push_back("callback");
    };
    RoutineHandle outer = engine.Routines().Start(waiter(inner, log));
    // The waiter ends without resuming, so no callback is logged.
    engine.Routines().Stop(inner);
    engine.Step(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(outer.IsRunning());
}

TEST(Routine, WaitUntilTestsOncePerFrame) {
    Engine engine;
    int polls = 0;
    bool flag = false;
    bool done = false;
    auto r = [](int& p, bool& f, bool& d) -> Routine {
        // These references name the coroutine's own parameters, which stay alive in its frame
        // while it is suspended.
        co_await WaitUntil([&] {
            ++p;
            return f;
        });
        d = true;
    };
    engine.Routines().Start(r(polls, flag, done));
    engine.Step(kFrame);
    engine.Step(kFrame);
    // Each step polls once and the start not at all.
    EXPECT_EQ(polls, 2);
    flag = true;
    engine.Step(kFrame);
    EXPECT_TRUE(done);
}

namespace {
Routine EveryEndOfFrame(std::vector<std::string>& log, int times) {
    for (int i = 0; i < times; ++i) {
        co_await EndOfFrame{};
        log.push_back("tick");
    }
}

// Wakes at the end of a frame and starts another routine that waits for the end of the frame.
Routine StartsAnEndOfFrameWait(Host& host) {
    co_await EndOfFrame{};
    host.log.push_back("starter");
    host.StartRoutine(EveryEndOfFrame(host.log, 1));
}
} // namespace

TEST(Routine, AnEndOfFrameWaitBegunDuringTheEndOfFramePassResumesInThatPass) {
    Engine engine;
    Host& h = engine.CreateGameObject("h").AddComponent<Host>();
    h.StartRoutine(StartsAnEndOfFrameWait(h));
    engine.Step(kFrame);
    EXPECT_EQ(h.log, (std::vector<std::string>{"starter", "tick"}));

    // A routine that wakes at the end of a frame and waits again is due at the next frame's end.
    h.log.clear();
    h.StartRoutine(EveryEndOfFrame(h.log, 3));
    // Only one of the three waits is met per step, because the next begins while this frame's end
    // is being handled.
    engine.Step(kFrame);
    EXPECT_EQ(h.log.size(), 1u);
    engine.Step(kFrame);
    EXPECT_EQ(h.log.size(), 2u);
}
