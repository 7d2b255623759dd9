/*
 * Checks the dispatcher that passes engine frames on to listeners. Listeners register for its
 * events, the world is stepped frame by frame, and counters on the listeners show which calls
 * arrived. The handler lists are static and shared by all dispatchers, so some tests also read
 * their Count to see that no entry stays behind. Further cases replace one dispatcher with another
 * and run routines on it, recording the order of steps, callbacks and returns in a trace.
 */
#include "framework/core/TimeMaster.h"

#include "framework/core/GameStateManagerView.h"
#include "framework/core/MonoListener.h"
#include "framework/core/NonMonoListener.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tovanel::Framework {
namespace {

// A listener that counts what reaches its overrides.
class CountingListener : public MonoListener {
public:
    int updates = 0, fixedUpdates = 0, lateUpdates = 0, stateChanges = 0;
    // Optional action run inside OnUpdate, after the counter has gone up.
    std::function<void()> onTick;
    void OnUpdate() override {
        ++updates;
        if (onTick) onTick();
    }
    void OnFixedUpdate() override { ++fixedUpdates; }
    void OnLateUpdate() override { ++lateUpdates; }
    void OnGameStateChanged(const void*, const GameStateEventArgs&) override { ++stateChanges; }
};

// Not a component: the tests own it as a local variable, so its lifetime ends with its scope and
// not with a game object.
class PlainListener : public NonMonoListener {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

class TimeMasterTest : public ::testing::Test {
protected:
    IlvoTest::HeadlessWorld world;
    // Must stay declared after world, because members are initialised in that order and the
    // dispatcher is created in that engine.
    TimeMaster& master = world.Engine().CreateGameObject("Dispatcher").AddComponent<TimeMaster>();

    CountingListener& MakeListener(const std::string& name = "listener") {
        return world.Engine().CreateGameObject(name).AddComponent<CountingListener>();
    }
};

TEST_F(TimeMasterTest, RegisteringThreeTimesGivesOneTickPerFrameAndOneUnregisterStopsIt) {
    EXPECT_EQ(TimeMaster::Instance(), &master);
    CountingListener& l = MakeListener();
    l.RegisterUpdate();
    // Repeated registrations add nothing: three frames give 3 updates, not 9.
    l.RegisterUpdate();
    l.RegisterUpdate();
    l.RegisterLateUpdate();
    l.RegisterFixedUpdate();
    world.Step(3);
    EXPECT_EQ(l.updates, 3);
    EXPECT_EQ(l.lateUpdates, 3);
    EXPECT_GT(l.fixedUpdates, 0); // 3 frames of 1/60 s hold two 0.02 s physics steps
    l.UnregisterUpdate();
    l.UnregisterUpdate(); // not registered any more: nothing happens
    world.Step();
    EXPECT_EQ(l.updates, 3);
    // Late updates are registered separately, so they go on after UnregisterUpdate and reach 4.
    EXPECT_EQ(l.lateUpdates, 4);
}

TEST_F(TimeMasterTest, ADestroyedListenerGetsNoTicksAndNoStateAnnouncements) {
    CountingListener& gone = MakeListener("gone");
    CountingListener& stays = MakeListener("stays");
    int goneTicks = 0;
    gone.onTick = [&goneTicks] { ++goneTicks; }; // counted outside: the listener's memory goes
    for (CountingListener* l : {&gone, &stays}) {
        l->RegisterUpdate();
        l->RegisterGameState();
    }
    world.Engine().Destroy(gone.GetGameObject());
    world.Step(); // the destroy happens at the end of this frame, after the tick
    EXPECT_EQ(goneTicks, 1);
    // From here on gone refers to a destroyed component, so only the outside counter may be read.
    world.Step();
    EXPECT_EQ(goneTicks, 1);
    GameStateManagerView machine;
    machine.StartStateChange(GameState::START_MENU);
    EXPECT_EQ(stays.updates, 2);
    // The request itself announces POST_STATE and PRE_STATE; IN_STATE would need another step, so
    // the count is 2.
    EXPECT_EQ(stays.stateChanges, 2);
    EXPECT_EQ(TimeMaster::OnUpdate.Count(), 1u);
    EXPECT_EQ(GameStateManagerView::OnGameStateChanged.Count(), 1u);
}

TEST_F(TimeMasterTest, ASecondDispatcherRemovesItselfAndEveryHandlerRunsOncePerFrame) {
    Platform::GameObject& other = world.Engine().CreateGameObject("Second");
    TimeMaster& second = other.AddComponent<TimeMaster>();
    EXPECT_TRUE(second.SelfDestroy());
    EXPECT_EQ(other.GetComponent<TimeMaster>(), nullptr); // the component went, the object stays
    EXPECT_TRUE(other.IsAlive());
    EXPECT_EQ(TimeMaster::Instance(), &master);
    CountingListener& l = MakeListener();
    l.RegisterUpdate();
    world.Step(2);
    // One tick per frame; a second active dispatcher would have made it 4.
    EXPECT_EQ(l.updates, 2);
}

TEST_F(TimeMasterTest, ANewDispatcherTakesOverOnceTheOldOneIsDestroyed) {
    // Takes effect within the call, without a step. The fixture's master reference must not be
    // used after it.
    world.Engine().DestroyImmediate(master.GetGameObject());
    EXPECT_EQ(TimeMaster::Instance(), nullptr);
    TimeMaster& next = world.Engine().CreateGameObject("Next").AddComponent<TimeMaster>();
    EXPECT_FALSE(next.SelfDestroy());
    EXPECT_EQ(TimeMaster::Instance(), &next);
}

TEST_F(TimeMasterTest, AHandlerSubscribedDuringATickIsFirstCalledOnTheNextFrame) {
    CountingListener& first = MakeListener("first");
    CountingListener& late = MakeListener("late");
    // Registers late again on each tick of first, which is harmless because repeats add nothing;
    // late therefore stands at 1 after the second frame.
    first.onTick = [&] { late.RegisterUpdate(); };
    first.RegisterUpdate();
    world.Step();
    EXPECT_EQ(late.updates, 0);
    world.Step();
    EXPECT_EQ(late.updates, 1);
}

TEST_F(TimeMasterTest, PlainListenersTickUntilTornDown) {
    PlainListener plain;
    plain.RegisterUpdate();
    world.Step(2);
    plain.Teardown();
    world.Step();
    EXPECT_EQ(plain.updates, 2);
    {
        PlainListener forgotten; // its owner never tears it down
        forgotten.RegisterUpdate();
    }
    world.Step(); // the handler went with the object
    // Neither the listener torn down by hand nor the one that left its scope has left an entry.
    EXPECT_EQ(TimeMaster::OnUpdate.Count(), 0u);
}

// The suspended routine keeps the reference to the trace, so the vector must outlive it. Each pass
// waits before it records, so step0 appears in the first frame after the start.
Platform::Routine Frames(int frames, std::vector<std::string>& trace) {
    for (int i = 0; i < frames; ++i) {
        co_await Platform::NextFrame{};
        trace.push_back("step" + std::to_string(i));
    }
}

Platform::Routine Immediate(std::vector<std::string>& trace) {
    trace.push_back("ran");
    // Makes the function a coroutine although it never waits; its body finishes within the
    // RunCoroutine call.
    co_return;
}

TEST_F(TimeMasterTest, RunCoroutineCallsBackOnceAfterTheLastStepAndNeverBeforeItReturns) {
    std::vector<std::string> trace;
    int calls = 0;
    master.RunCoroutine(Frames(2, trace), [&] {
        ++calls;
        trace.push_back("callback@" + std::to_string(world.Engine().GetTime().FrameCount()));
    });
    trace.push_back("returned");
    world.Step(4);
    EXPECT_EQ(calls, 1);
    // The callback follows in the same frame as the last step, frame 2, and not one frame later.
    EXPECT_EQ(trace, (std::vector<std::string>{"returned", "step0", "step1", "callback@2"}));

    trace.clear();
    master.RunCoroutine(Immediate(trace), [&] { trace.push_back("callback"); });
    trace.push_back("returned");
    world.Step();
    // Even a routine that is already finished has its callback held back until the next step, so a
    // caller can complete its own set-up first.
    EXPECT_EQ(trace, (std::vector<std::string>{"ran", "returned", "callback"}));
}

TEST_F(TimeMasterTest, RoutinesOnTheDispatcherOutliveTheirStarterAndStopByHandle) {
    std::vector<std::string> trace;
    CountingListener& starter = MakeListener("starter");
    Platform::RoutineHandle handle = master.RunCoroutine(Frames(5, trace));
    world.Engine().DestroyImmediate(starter.GetGameObject());
    world.Step(2);
    EXPECT_EQ(trace.size(), 2u);
    // Two of the five steps have run. Without the stop, the next two frames would bring the trace
    // to 4 entries.
    master.StopRoutine(handle);
    world.Step(2);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_FALSE(handle.IsRunning());
}

} // namespace
} // namespace Tovanel::Framework
