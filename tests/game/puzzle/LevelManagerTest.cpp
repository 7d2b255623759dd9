/*
 * Checks how a registry of win conditions decides that a numbered group or a whole level is
 * complete, and which objects still count as unfinished. The tests create fake conditions in a
 * headless world, register them by pointer, set their state fields by hand and then call the
 * registry. Outcomes are read from return values, from log lines and from two static events that a
 * probe collects. A fake raises nothing by itself, so a changed field has no effect until the test
 * reports the object or asks for a check.
 */
#include "game/puzzle/LevelManager.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Tovanel::Framework::EventArgs;
using Tovanel::ILVO::IQuestObject;
using Tovanel::ILVO::LevelManager;

namespace {

// A win condition whose reported state the test sets directly.
struct FakeCondition final : Platform::Component, IQuestObject {
    // The defaults describe an awake, ungrouped win condition on layer 0 that has not won yet, so
    // a test sets only the fields it is about.
    bool winCondition = true;
    bool won = false;
    int goalLayer = 0;
    bool group = false;
    int groupNumber = 0;
    bool awake = true;

    void Activate(Platform::Vec2) override {}
    void Move(Platform::Vec2, Platform::Vec2) override {}
    void Release(Platform::Vec2) override {}
    void AwakeObject(bool doesAwake) override { awake = doesAwake; }
    bool IsWinCondition() const override { return winCondition; }
    int CurrentGoalLayer() const override { return goalLayer; }
    Platform::Vec3 WinPosition() const override { return {}; }
    bool IsAwake() const override { return awake; }
    bool IsInteractive() const override { return true; }
    bool IsWinGroup() const override { return group; }
    int WinGroupNumber() const override { return groupNumber; }
    bool HasWon() const override { return won; }
    std::string LogName() const override { return Name(); }
    bool IsHinting() override { return awake && !won; }
    Platform::Transform* HintTransform() override { return &GetTransform(); }
};

// Records both static LevelManager events while it lives. The handlers are bound to this object's
// address, so the destructor has to remove each one that the constructor added; otherwise a later
// test would raise events into a dead probe.
struct GroupProbe {
    std::vector<std::pair<int, bool>> reports;
    int cleared = 0;
    void OnGroup(const void*, const EventArgs<int, bool>& e) { reports.emplace_back(e.Value(), e.Value2()); }
    void OnCleared() { ++cleared; }
    GroupProbe() {
        LevelManager::OnGroupGoalChanged.Add<&GroupProbe::OnGroup>(this);
        LevelManager::OnLevelCleared.Add<&GroupProbe::OnCleared>(this);
    }
    ~GroupProbe() {
        LevelManager::OnGroupGoalChanged.Remove<&GroupProbe::OnGroup>(this);
        LevelManager::OnLevelCleared.Remove<&GroupProbe::OnCleared>(this);
    }
};

class LevelManagerTest : public ::testing::Test {
protected:
    // The name matters beyond lookup: LogName returns it, and the tests search the registry's log
    // lines for it, as in "3/c2".
    FakeCondition& Condition(const std::string& name) {
        return world.Engine().CreateGameObject(name).AddComponent<FakeCondition>();
    }
    // Declared before the registry so that it is destroyed after it: the objects behind the
    // registered raw pointers outlive the registry.
    IlvoTest::HeadlessWorld world{std::filesystem::path(ILVO_TEST_DATA_DIR) / "puzzle"};
    LevelManager registry;
};

TEST_F(LevelManagerTest, LevelRuleAcceptsOneGoalLayerWhereMinusOneFitsEveryLayer) {
    struct Case {
        std::vector<int> layers;
        bool cleared;
        std::optional<std::string> wrongLine;
    };
    // All conditions have won here, so only the layers decide. In {-1, 2, 3} the first entry fits
    // anything, the second fixes layer 2, and the third is named as wrong with 3. In {2, -1, 0}
    // the last entry fails too: 0 is a real layer, and only -1 is the wildcard.
    const Case cases[] = {
        {{-1, 2, 2}, true, std::nullopt},
        {{-1, 2, 3}, false, "goal layer wrong: 3/c2"},
        {{-1, -1, -1}, true, std::nullopt},
        {{0, -1, 0}, true, std::nullopt},
        {{2, -1, 0}, false, "goal layer wrong: 0/c2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.layers));
        // A fresh registry per case keeps the conditions of earlier cases, which still exist in
        // the world, out of this check.
        LevelManager level;
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            FakeCondition& f = Condition("c" + std::to_string(i));
            f.won = true;
            f.goalLayer = c.layers[i];
            level.RegisterWinCondition(&f);
        }
        // Without this, a "Level cleared!" line left by an earlier case would satisfy or spoil the
        // log checks below.
        world.Log().Clear();
        EXPECT_EQ(level.CheckForLevelClear(), c.cleared);
        EXPECT_EQ(world.Log().Contains("Level cleared!", Platform::LogType::Warning), c.cleared);
        if (c.wrongLine) {
            EXPECT_TRUE(world.Log().Contains(*c.wrongLine, Platform::LogType::Info));
        }
    }
}

TEST_F(LevelManagerTest, LevelCheckStopsAtTheFirstUnfinishedConditionAndDuplicatesCountOnce) {
    FakeCondition& a = Condition("a");
    FakeCondition& b = Condition("b");
    FakeCondition& c = Condition("c");
    registry.RegisterWinCondition(&a);
    registry.RegisterWinCondition(&b);
    // Registering the same pointer again is accepted but adds no entry, so four calls leave three
    // conditions.
    registry.RegisterWinCondition(&a);
    registry.RegisterWinCondition(&c);
    EXPECT_EQ(registry.WinConditions().size(), 3u);
    // Only the first condition has won. The check passes a, reports b and ends there, which is why
    // c never shows up in the log although it is open as well.
    a.won = true;
    world.Log().Clear();
    EXPECT_FALSE(registry.CheckForLevelClear());
    const auto lines = world.Log().Messages(Platform::LogType::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Item not reached goal: b"), 1);
    EXPECT_FALSE(world.Log().Contains("Item not reached goal: c"));
    EXPECT_TRUE(world.Log().Contains("first is on goal layer: 0/a"));
}

TEST_F(LevelManagerTest, EveryReportOfAWinConditionChecksItsGroupNumber) {
    GroupProbe probe;
    FakeCondition& m1 = Condition("m1");
    FakeCondition& m2 = Condition("m2");
    FakeCondition& loner = Condition("loner"); // not a member, but carries number 4
    FakeCondition& other = Condition("other");
    for (FakeCondition* f : {&m1, &m2}) {
        f->group = true;
        f->groupNumber = 4;
    }
    // The number alone does not make a member, because group stays false. The loner must not keep
    // group 4 from being complete, yet its own report still triggers a check of group 4.
    loner.groupNumber = 4;
    other.winCondition = false;
    other.groupNumber = 4;
    for (FakeCondition* f : {&m1, &m2, &loner}) registry.RegisterWinCondition(f);

    m1.won = true;
    world.Log().Clear();
    registry.ChangeWinCondition(&m1);
    EXPECT_TRUE(world.Log().Contains("Not won jet: m2"));
    EXPECT_TRUE(world.Log().Contains("All won: False had group members: True"));
    m2.won = true;
    registry.ChangeWinCondition(&m2);
    registry.ChangeWinCondition(&loner); // the group is still complete: reported again
    m2.won = false;
    registry.ChangeWinCondition(&m2);
    const std::size_t before = probe.reports.size();
    registry.ChangeWinCondition(&other); // not a win condition: nothing at all
    EXPECT_EQ(probe.reports.size(), before);

    // In order: m1 wins while m2 is open (false), m2 wins (true), the loner reports with the group
    // unchanged (true again), m2 is reopened (false).
    const std::vector<std::pair<int, bool>> expected = {{4, false}, {4, true}, {4, true}, {4, false}};
    EXPECT_EQ(probe.reports, expected);
    // Even while group 4 was complete the loner had not won, so the level as a whole stayed open.
    EXPECT_EQ(probe.cleared, 0);

    world.Log().Clear();
    // No condition carries number 9. "All won" holds trivially for an empty group, so the check
    // also needs at least one member before it returns true.
    EXPECT_FALSE(registry.CheckForGroupClear(9));
    EXPECT_TRUE(world.Log().Contains("All won: True had group members: False"));
}

TEST_F(LevelManagerTest, ClearedLevelRaisesOnLevelClearedOnce) {
    GroupProbe probe;
    FakeCondition& a = Condition("a");
    registry.RegisterWinCondition(&a);
    // A report from a condition that has not won must not raise the event; only the second report,
    // after the win, does.
    registry.ChangeWinCondition(&a);
    EXPECT_EQ(probe.cleared, 0);
    a.won = true;
    registry.ChangeWinCondition(&a);
    EXPECT_EQ(probe.cleared, 1);
}

TEST_F(LevelManagerTest, UnfinishedObjectsAreAwakeAndNotWonAndRandomPickIsOneOfThem) {
    FakeCondition& won = Condition("won");
    FakeCondition& asleep = Condition("asleep");
    FakeCondition& open1 = Condition("open1");
    FakeCondition& open2 = Condition("open2");
    won.won = true;
    asleep.awake = false;
    for (FakeCondition* f : {&won, &asleep, &open1, &open2}) registry.RegisterWinCondition(f);

    // The order matters in this comparison: unfinished objects come back in the order they were
    // registered.
    const std::vector<IQuestObject*> expected = {&open1, &open2};
    EXPECT_EQ(registry.GetUnfinishedObjs(), expected);
    bool sawFirst = false;
    bool sawSecond = false;
    // If both open objects are equally likely, 50 picks miss one of them with a chance of 2 in
    // 2^50, so the check below does not fail by bad luck in practice.
    for (int i = 0; i < 50; ++i) {
        IQuestObject* pick = registry.GetRandomObj();
        ASSERT_TRUE(pick == &open1 || pick == &open2);
        sawFirst = sawFirst || pick == &open1;
        sawSecond = sawSecond || pick == &open2;
    }
    EXPECT_TRUE(sawFirst && sawSecond);

    open1.won = true;
    open2.won = true;
    // The sleeping object is still registered and has not won, but it is no candidate, so the pick
    // is null and callers have to expect that.
    EXPECT_EQ(registry.GetRandomObj(), nullptr);
    registry.Reset();
    EXPECT_TRUE(registry.WinConditions().empty());
}

} // namespace
