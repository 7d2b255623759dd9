// The order of one frame, as game code relies on it: polling, fixed steps, Update, routines
// waiting for the next frame or for time, LateUpdate, deferred destroys, render, end-of-frame
// routines.

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

struct Probe : Component {
    std::vector<std::string>* calls = nullptr;
    void Update() override { calls->push_back("Update"); }
    void LateUpdate() override { calls->push_back("LateUpdate"); }
    void FixedUpdate() override { calls->push_back("FixedUpdate"); }
    void OnDestroy() override { calls->push_back("OnDestroy"); }
};

Routine EveryPoint(std::vector<std::string>& calls) {
    co_await NextFrame{};
    calls.push_back("next-frame routine");
    co_await WaitSeconds(0.01f);
    calls.push_back("timed routine");
    co_await EndOfFrame{};
    calls.push_back("end-of-frame routine");
}

TEST(FrameOrder, RoutinesResumeAfterUpdateAndBeforeLateUpdateDestroysAndRender) {
    std::vector<std::string> calls; // outlives the engine: the probes record their OnDestroy
    Engine engine;
    engine.SetPollEvents([&] { calls.push_back("poll"); });
    engine.SetRender([&] { calls.push_back("render"); });
    auto& probe = engine.CreateGameObject("probe").AddComponent<Probe>();
    probe.calls = &calls;
    auto& doomed = engine.CreateGameObject("doomed").AddComponent<Probe>();
    doomed.calls = &calls;
    probe.StartRoutine(EveryPoint(calls));
    engine.Step(0.02f); // one fixed step is due; the next-frame wait resumes
    calls.clear();

    engine.Destroy(doomed.GetGameObject());
    engine.Step(0.02f); // the timed wait of 0.01 s has passed: it resumes, then waits for the end
    EXPECT_EQ(calls,
              (std::vector<std::string>{"poll", "FixedUpdate", "FixedUpdate", "Update", "Update", "timed routine",
                                        "LateUpdate", "LateUpdate", "OnDestroy", "render", "end-of-frame routine"}));
}

// An override that calls its base, as a newcomer may write it, keeps being called; a type
// without the hook is skipped by the frame loop.
struct CallsItsBase : Component {
    int updates = 0;
    void Update() override {
        Component::Update();
        ++updates;
    }
};
struct Quiet : Component {};

TEST(FrameOrder, AnUpdateThatCallsItsBaseIsStillCalledEveryFrame) {
    Engine engine;
    auto& polite = engine.CreateGameObject("polite").AddComponent<CallsItsBase>();
    engine.CreateGameObject("quiet").AddComponent<Quiet>();
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(polite.updates, 3);
}

} // namespace
