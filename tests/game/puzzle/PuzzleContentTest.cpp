// Level designers write pieces in scene files; a level written that way must play as its fields
// say: references reach the right objects, nested records reach the piece's parts, and the
// reaction's preparation runs after the pieces' creation step.
#include "game/levels/LevelContainer.h"

#include "PuzzleWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using PuzzleTest::PuzzleWorld;
using PuzzleTest::Vec2;
using PuzzleTest::Vec3;
using Tovanel::ILVO::GoalObjectView;
using Tovanel::ILVO::LevelContainer;
using Tovanel::ILVO::QuestObjectView;

template <class T>
T* Find(PuzzleWorld& w, const char* name) {
    Platform::GameObject* object = w.Engine().Find(name);
    return object ? object->GetComponent<T>() : nullptr;
}

TEST(PuzzleContent, ALevelWrittenInContentPlaysAsItsFieldsSay) {
    PuzzleWorld w;
    auto level = std::make_shared<LevelContainer>();
    level->sceneName = "ContentPieces";
    level->levelIndex = 7;
    level->isUnlocked = true;
    w.Log().Clear();
    w.StartLevel(level);
    QuestObjectView* eggPiece = Find<QuestObjectView>(w, "egg");
    QuestObjectView* dialPiece = Find<QuestObjectView>(w, "dial");
    GoalObjectView* nestSpot = Find<GoalObjectView>(w, "nest");
    Platform::GameObject* tableObject = w.Engine().Find("table");
    ASSERT_TRUE(eggPiece && dialPiece && nestSpot && tableObject);
    QuestObjectView& egg = *eggPiece;
    QuestObjectView& dial = *dialPiece;
    GoalObjectView& nest = *nestSpot;
    Platform::GameObject& table = *tableObject;
    ASSERT_EQ(w.Log().Messages(Platform::LogType::Error), std::vector<std::string>{});
    EXPECT_EQ(w.Registry()->WinConditions().size(), 2u);
    EXPECT_TRUE(egg.IsAwake());
    EXPECT_FALSE(dial.IsAwake()) << "the reaction prepares after the pieces and puts the piece it wakes to sleep";

    // The player drags the egg onto the nest: it lands on its goal position, on the nest.
    w.Drag({-2, -3}, {2, 3}, 60);
    w.Step(120);
    EXPECT_TRUE(egg.HasWon());
    EXPECT_EQ(egg.CurrentGoalLayer(), 4);
    EXPECT_EQ(egg.GetTransform().Parent(), &nest.GetTransform());
    EXPECT_NEAR(egg.GetTransform().Position().y, 3.5f, 1e-4f);

    // Its group (2) is complete, so the reaction ran: table off and glided to its end, dial awake, egg asleep.
    EXPECT_FALSE(table.IsActiveSelf());
    EXPECT_TRUE(dial.IsAwake());
    EXPECT_FALSE(egg.IsAwake());
    EXPECT_NEAR(table.GetTransform().LocalPosition().y, 2.0f, 1e-4f);

    // The woken dial turns with the finger but stops at its largest rotation (its bounds were 300..60).
    auto at = [](float degrees) {
        return Vec2(std::cos(degrees * Platform::MathF::kDegToRad), std::sin(degrees * Platform::MathF::kDegToRad)) *
               1.5f;
    };
    w.Down(at(0));
    for (int i = 1; i <= 30; ++i) w.MoveTo(at(4.0f * static_cast<float>(i)));
    w.Up(at(120));
    w.Step(60);
    const float z = dial.GetTransform().EulerAngles().z;
    EXPECT_NEAR(z > 180.0f ? z - 360.0f : z, 60.0f, 1e-3f);
    EXPECT_FALSE(dial.HasWon()) << "its goal of 90 degrees lies beyond the bound";
    EXPECT_EQ(w.Manager().GameStateManager()->CurrentGameState(), PuzzleTest::GameState::MAIN_PHASE);
}

TEST(PuzzleContent, WrongFieldsAreRefusedWithTheirPlace) {
    IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "puzzle");
    EXPECT_FALSE(world.LoadSceneNow("BrokenPieces"));
    EXPECT_TRUE(world.Log().Contains("/objects/0/components/0/questRotator/snapAngle: unknown field"));
    EXPECT_TRUE(world.Log().Contains("/objects/0/components/0/questType"));
}

} // namespace
