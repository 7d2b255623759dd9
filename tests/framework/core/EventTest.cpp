#include "framework/core/Event.h"

#include "framework/core/EventArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tovanel::Framework {
namespace {

// Handlers that write their name into a shared trace and can run an action when called.
struct Probe {
    std::string name;
    std::vector<std::string>* trace;
    std::function<void()> action;
    void Call() {
        trace->push_back(name);
        // Probes built with {} hold an empty std::function, and calling one would throw.
        if (action) action();
    }
    // The apostrophe tells entries of this method from those of Call on the same target.
    void Other() { trace->push_back(name + "'"); }
};

TEST(EventTest, RaiseCallsHandlersInSubscriptionOrderAndOnlyWhenThereAreHandlers) {
    Event<> event;
    std::vector<std::string> trace;
    Probe a{"a", &trace, {}}, b{"b", &trace, {}};
    EXPECT_FALSE(event.HasHandlers());
    event.Raise(); // nothing to call, nothing breaks
    event.Add<&Probe::Call>(&a);
    event.Add<&Probe::Call>(&b);
    // A repeated target and method is kept as a separate entry, so a runs twice and Count gives 3.
    event.Add<&Probe::Call>(&a);
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(event.Count(), 3u);
}

TEST(EventTest, RemoveTakesTheMostRecentEqualHandlerAndMatchesTargetAndMethod) {
    Event<> event;
    std::vector<std::string> trace;
    Probe a{"a", &trace, {}}, b{"b", &trace, {}};
    // The list becomes a, b, a', a. Removing Call on a drops the fourth entry; dropping the first
    // would leave the trace b, a', a.
    event.Add<&Probe::Call>(&a);
    event.Add<&Probe::Call>(&b);
    event.Add<&Probe::Other>(&a);
    event.Add<&Probe::Call>(&a);
    event.Remove<&Probe::Call>(&a); // the last one, not the first
    event.Remove<&Probe::Other>(&b); // no such handler: nothing happens
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a'"}));
}

// Removals are swept out in batches: whatever the batch, the handlers left keep their order,
// and a handler added back after a sweep is found and removed again.
TEST(EventTest, ManyRemovalsInAnyOrderLeaveTheRestInSubscriptionOrder) {
    Event<> event;
    std::vector<std::string> trace;
    std::vector<Probe> probes;
    for (int i = 0; i < 300; ++i) probes.push_back({std::to_string(i), &trace, {}});
    for (Probe& p : probes) event.Add<&Probe::Call>(&p);
    for (Probe& p : probes) event.Add<&Probe::Other>(&p);
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) event.Remove<&Probe::Call>(&probes[static_cast<std::size_t>(i)]); // from the front
    }
    for (int i = 299; i >= 0; --i) {
        if (i % 5 == 0) event.Forget(&probes[static_cast<std::size_t>(i)]); // from the back
    }
    event.Add<&Probe::Call>(&probes[0]);
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 0 && i % 5 != 0) expected.push_back(std::to_string(i));
    }
    for (int i = 0; i < 300; ++i) {
        if (i % 5 != 0) expected.push_back(std::to_string(i) + "'");
    }
    expected.push_back("0");
    event.Raise();
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(event.Count(), expected.size());
    event.Remove<&Probe::Call>(&probes[0]);
    trace.clear();
    event.Raise();
    expected.pop_back();
    EXPECT_EQ(trace, expected);
}

TEST(EventTest, ChangesDuringARaiseFollowTheSnapshotRules) {
    Event<> event;
    std::vector<std::string> trace;
    Probe late{"late", &trace, {}};
    Probe removed{"removed", &trace, {}};
    Probe first{"first", &trace, {}};
    first.action = [&] {
        event.Add<&Probe::Call>(&late); // added during the raise: next raise
        event.Remove<&Probe::Call>(&removed); // removed before being reached: still called now
    };
    event.Add<&Probe::Call>(&first);
    // Stands behind first in the list, so it is still waiting when the action of first removes it.
    event.Add<&Probe::Call>(&removed);
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "removed"}));
    trace.clear();
    first.action = nullptr;
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, ANestedRaiseSeesRemovalsAndAdditionsMadeBeforeItBegan) {
    Event<int> event;
    std::vector<std::string> trace;
    struct Node {
        std::string name;
        std::vector<std::string>* trace;
        std::function<void(int)> action;
        void Call(int depth) {
            trace->push_back(name + std::to_string(depth));
            if (action) action(depth);
        }
    };
    Node a{"a", &trace, {}}, b{"b", &trace, {}}, c{"c", &trace, {}};
    a.action = [&](int depth) {
        // Only the outer raise changes the list. Without this exit a would raise the event again
        // from every nested call, without end.
        if (depth != 0) return;
        event.Remove<&Node::Call>(&b);
        event.Add<&Node::Call>(&c);
        // Runs to its end while the outer raise is still at a, so a1 and c1 are traced before b0.
        event.Raise(1);
    };
    event.Add<&Node::Call>(&a);
    event.Add<&Node::Call>(&b);
    event.Raise(0);
    // Inner raise: b is gone, c is there. Outer raise: b still called, c not yet.
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "a1", "c1", "b0"}));
    trace.clear();
    event.Raise(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "c2"}));
}

TEST(EventTest, ForgetStopsEvenTheRunningRaiseFromCallingTheTarget) {
    Event<> event;
    std::vector<std::string> trace;
    Probe victim{"victim", &trace, {}};
    Probe killer{"killer", &trace, [&] { event.Forget(&victim); }};
    // Must be subscribed before victim, so that Forget runs while both victim handlers are still
    // to come.
    event.Add<&Probe::Call>(&killer);
    event.Add<&Probe::Call>(&victim);
    event.Add<&Probe::Other>(&victim);
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"killer"}));
    // Forget goes by target alone: it takes both Call and Other of victim, and the count falls
    // from 3 to 1.
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, CallablesAreIdentifiedByTheirKey) {
    Event<const void*, const EventArgs<int, std::string>&> event;
    std::vector<std::string> trace;
    // Only the addresses serve as keys; both values are 0, yet removing keyA leaves the handler of
    // keyB in place.
    int keyA = 0, keyB = 0;
    event.Add(&keyA, [&](const void* sender, const EventArgs<int, std::string>& e) {
        EXPECT_EQ(sender, &trace);
        trace.push_back("A" + std::to_string(e.Value()) + e.Value2());
    });
    event.Add(&keyB, [&](const void*, const EventArgs<int, std::string>&) { trace.push_back("B"); });
    const EventArgs<int, std::string> args(7, "x");
    event.Raise(&trace, args);
    event.Remove(&keyA);
    event.Raise(&trace, args);
    EXPECT_EQ(trace, (std::vector<std::string>{"A7x", "B", "B"}));
}

// Every handler of one raise is handed the publisher's own payload (never a copy per handler), with
// its two values in order even when they share a type, and a payload takes its value without
// copying it.
TEST(EventTest, HandlersShareThePublishersPayloadAndItsValuesInOrder) {
    Event<const void*, const EventArgs<int, int>&> event;
    const int publisher = 0;
    const EventArgs<int, int> args(1, 2);
    std::vector<const void*> seen;
    std::vector<std::pair<int, int>> values;
    int keys[3];
    for (int& key : keys) {
        event.Add(&key, [&](const void* sender, const EventArgs<int, int>& e) {
            EXPECT_EQ(sender, &publisher);
            seen.push_back(&e);
            values.emplace_back(e.Value(), e.Value2());
        });
    }
    event.Raise(&publisher, args);
    EXPECT_EQ(seen, (std::vector<const void*>(3, &args)));
    EXPECT_EQ(values, (std::vector<std::pair<int, int>>(3, {1, 2})));

    std::vector<int> big(1000, 7);
    const int* storage = big.data();
    const EventArgs<std::vector<int>, std::string> moved(std::move(big), "tail");
    EXPECT_EQ(moved.Value().data(), storage);
    EXPECT_EQ(moved.Value2(), "tail");
}

} // namespace
} // namespace Tovanel::Framework
