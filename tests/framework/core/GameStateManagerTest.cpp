#include "framework/core/GameStateManagerView.h"
#include "framework/core/TimeMaster.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tovanel::Framework {
namespace {

// Every announcement as "STATE/PHASE", with the model values the handler saw.
struct Announcement {
    GameState state;
    StateLoop loop;
    GameState current;
    GameState next;
    bool operator==(const Announcement&) const = default;
};

class GameStateManagerTest : public ::testing::Test {
protected:
    GameStateManagerTest() {
        world.Engine().CreateGameObject("Dispatcher").AddComponent<TimeMaster>();
        GameStateManagerView::OnGameStateChanged.Add(this, [this](const void* sender, const GameStateEventArgs& e) {
            EXPECT_EQ(sender, &machine);
            seen.push_back({e.Value(), e.Value2(), machine.State().CurrentGameState, machine.State().NextGameState});
            EXPECT_EQ(machine.State().CurrentStateLoop, e.Value2());
            if (onAnnouncement) onAnnouncement(e);
        });
    }
    ~GameStateManagerTest() override { GameStateManagerView::OnGameStateChanged.Forget(this); }

    /// Log lines of the machine, in order.
    std::vector<std::string> StateLines() {
        std::vector<std::string> out;
        for (const auto& m : world.Log().Messages()) {
            if (m.rfind("Changing Gamestate to", 0) == 0) out.push_back(m);
        }
        return out;
    }
    /// Brings the machine to (state, IN_STATE) and forgets what was seen so far.
    void Reach(GameState state) {
        machine.StartStateChange(state);
        world.Step();
        ASSERT_EQ(machine.State().CurrentStateLoop, StateLoop::IN_STATE);
        seen.clear();
        world.Log().Clear();
    }

    IlvoTest::HeadlessWorld world;
    GameStateManagerView machine;
    std::vector<Announcement> seen;
    std::function<void(const GameStateEventArgs&)> onAnnouncement;
};

using S = GameState;
using L = StateLoop;

TEST_F(GameStateManagerTest, TheFirstRequestAnnouncesThreePhasesWithTheirLogLines) {
    machine.StartStateChange(S::START_MENU);
    EXPECT_EQ(seen, (std::vector<Announcement>{{S::NONE, L::POST_STATE, S::NONE, S::START_MENU},
                                               {S::START_MENU, L::PRE_STATE, S::START_MENU, S::NONE}}));
    world.Step();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], (Announcement{S::START_MENU, L::IN_STATE, S::START_MENU, S::NONE}));
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"Changing Gamestate to 'NONE'/'POST_STATE'",
                                                      "Changing Gamestate to 'START_MENU'/'PRE_STATE'",
                                                      "Changing Gamestate to 'START_MENU'/'IN_STATE'"}));
}

TEST_F(GameStateManagerTest, RequestsDuringAChangeLeaveNoTraceAndTheSameStateRunsAllPhases) {
    machine.StartStateChange(S::START_MENU);
    seen.clear();
    world.Log().Clear();
    machine.StartStateChange(S::CREDITS); // in PRE_STATE: refused
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(world.Log().Lines().empty());
    EXPECT_EQ(machine.State().NextGameState, S::NONE);
    world.Step();
    seen.clear();
    machine.StartStateChange(S::START_MENU); // again the current state: a full change
    world.Step();
    EXPECT_EQ(seen, (std::vector<Announcement>{{S::START_MENU, L::POST_STATE, S::START_MENU, S::START_MENU},
                                               {S::START_MENU, L::PRE_STATE, S::START_MENU, S::NONE},
                                               {S::START_MENU, L::IN_STATE, S::START_MENU, S::NONE}}));
    seen.clear();
    machine.EndPreState(); // in IN_STATE: nothing
    EXPECT_TRUE(seen.empty());
}

// The four announcement orders: with or without a routine, with or without an outside
// finisher (declared from a PRE_STATE handler, or by the requester after the request).
struct OrderCase {
    const char* name;
    int routineFrames; // 0: no routine
    bool finisherInHandler; // declared by a PRE_STATE handler
    bool finisherAfter; // declared by the requester right after StartStateChange (no routine)
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class AnnouncementOrder : public GameStateManagerTest, public ::testing::WithParamInterface<OrderCase> {};

Platform::Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await Platform::NextFrame{};
}

TEST_P(AnnouncementOrder, FollowsTheTable) {
    const OrderCase c = GetParam();
    Reach(S::START_MENU);
    if (c.finisherInHandler) {
        onAnnouncement = [this](const GameStateEventArgs& e) {
            if (e.Value2() == L::PRE_STATE) machine.RegisterExternalFinisher();
        };
    }
    const bool finisher = c.finisherInHandler || c.finisherAfter;
    machine.StartStateChange(S::MAIN_PHASE, c.routineFrames > 0 ? WaitFrames(c.routineFrames) : Platform::Routine{});
    if (c.finisherAfter && c.routineFrames == 0) machine.RegisterExternalFinisher();

    const std::size_t atRequest = c.routineFrames > 0 ? 1u : 2u;
    ASSERT_EQ(seen.size(), atRequest);
    EXPECT_EQ(seen[0], (Announcement{S::START_MENU, L::POST_STATE, S::START_MENU, S::MAIN_PHASE}));
    for (int frame = 1; frame < c.routineFrames; ++frame) {
        world.Step();
        EXPECT_EQ(seen.size(), 1u) << "frame " << frame;
        // Meanwhile requests are refused, the model still reads the old state and the next one.
        machine.StartStateChange(S::CREDITS);
        EXPECT_EQ(machine.CurrentGameState(), S::START_MENU);
        EXPECT_EQ(machine.State().NextGameState, S::MAIN_PHASE);
    }
    world.Step(); // with a routine: it ends in this frame, and PRE_STATE comes now
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Announcement{S::MAIN_PHASE, L::PRE_STATE, S::MAIN_PHASE, S::NONE}));
    if (!finisher) {
        ASSERT_EQ(seen.size(), 3u) << "IN_STATE at the end of the PRE_STATE frame";
        EXPECT_EQ(seen[2].loop, L::IN_STATE);
        return;
    }
    EXPECT_EQ(seen.size(), 2u);
    world.Step(3);
    EXPECT_EQ(seen.size(), 2u) << "the declared finisher keeps PRE_STATE open";
    machine.EndPreState();
    machine.EndPreState();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], (Announcement{S::MAIN_PHASE, L::IN_STATE, S::MAIN_PHASE, S::NONE}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnouncementOrder,
                         ::testing::Values(OrderCase{"Plain", 0, false, false},
                                           OrderCase{"FinisherFromHandler", 0, true, false},
                                           OrderCase{"FinisherAfterRequest", 0, false, true},
                                           OrderCase{"RoutineThreeFrames", 3, false, false},
                                           OrderCase{"RoutineAndFinisher", 3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStateManagerTest, RequestsFromHandlersAreRefusedExceptFromInState) {
    Reach(S::START_MENU);
    onAnnouncement = [this](const GameStateEventArgs& e) {
        if (e.Value() == S::MAIN_PHASE && e.Value2() != L::IN_STATE) machine.StartStateChange(S::CREDITS); // refused
        if (e.Value() == S::LEVEL_SELECTION && e.Value2() == L::IN_STATE) machine.StartStateChange(S::CREDITS);
    };
    machine.StartStateChange(S::MAIN_PHASE);
    world.Step();
    EXPECT_EQ(machine.CurrentGameState(), S::MAIN_PHASE);
    EXPECT_EQ(seen.size(), 3u);

    // A second subscriber shows that the nested change is announced before it sees IN_STATE.
    std::vector<std::string> second;
    int key = 0;
    GameStateManagerView::OnGameStateChanged.Add(&key, [&](const void*, const GameStateEventArgs& e) {
        second.push_back(std::string(GameStateName(e.Value())) + "/" + StateLoopName(e.Value2()));
    });
    machine.StartStateChange(S::LEVEL_SELECTION);
    second.clear();
    world.Step();
    GameStateManagerView::OnGameStateChanged.Forget(&key);
    // The nested change began at the end of the frame and completes at the end of that frame.
    EXPECT_EQ(second, (std::vector<std::string>{"LEVEL_SELECTION/POST_STATE", "CREDITS/PRE_STATE",
                                                "LEVEL_SELECTION/IN_STATE", "CREDITS/IN_STATE"}));
    EXPECT_EQ(machine.CurrentGameState(), S::CREDITS);
    EXPECT_EQ(machine.State().CurrentStateLoop, L::IN_STATE);
}

TEST_F(GameStateManagerTest, AChangeRequestedAtTheEndOfAFrameIsInStateByTheEndOfThatFrame) {
    Reach(S::START_MENU);
    // A routine that waits for the end of the frame and then asks for a change, as a screen's
    // delayed button does: the very next request must be accepted.
    auto requestAtEndOfFrame = [](GameStateManagerView& m) -> Platform::Routine {
        co_await Platform::EndOfFrame{};
        m.StartStateChange(S::LEVEL_SELECTION);
    };
    TimeMaster::Instance()->RunCoroutine(requestAtEndOfFrame(machine));
    world.Step();
    EXPECT_EQ(machine.CurrentGameState(), S::LEVEL_SELECTION);
    EXPECT_EQ(machine.State().CurrentStateLoop, L::IN_STATE);
    machine.StartStateChange(S::MAIN_PHASE);
    EXPECT_EQ(machine.CurrentGameState(), S::MAIN_PHASE) << "a request in the next frame is not refused";
}

TEST_F(GameStateManagerTest, AFinisherDeclaredOutsidePreStateHasNoEffectOnTheNextChange) {
    Reach(S::START_MENU);
    machine.RegisterExternalFinisher(); // in IN_STATE: the next change clears it
    machine.StartStateChange(S::MAIN_PHASE);
    world.Step();
    EXPECT_EQ(machine.State().CurrentStateLoop, L::IN_STATE);
}

} // namespace
} // namespace Tovanel::Framework
