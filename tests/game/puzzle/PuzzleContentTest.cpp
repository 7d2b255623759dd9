// Level designers write pieces in scene files with these names; a scene with all of them loads.
#include "game/puzzle/ExternalObjectListener.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Tovanel::ILVO::ExternalObjectListener;
using Tovanel::ILVO::GoalObjectView;
using Tovanel::ILVO::QuestObjectView;

TEST(PuzzleContent, SceneFieldsReachThePiecesAndTheirNestedRecords) {
    IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "puzzle");
    ASSERT_TRUE(world.LoadSceneNow("ContentPieces"));
    Platform::Engine& engine = world.Engine();
    auto* egg = engine.Find("egg")->GetComponent<QuestObjectView>();
    auto* dial = engine.Find("dial")->GetComponent<QuestObjectView>();
    auto* nest = engine.Find("nest")->GetComponent<GoalObjectView>();
    auto* reaction = engine.Find("reaction")->GetComponent<ExternalObjectListener>();
    ASSERT_TRUE(egg && dial && nest && reaction);

    EXPECT_EQ(egg->questType, QuestObjectView::Type::DRAG_N_DROP);
    EXPECT_TRUE(egg->IsInteractive() && egg->IsWinCondition() && egg->IsWinGroup() && egg->lockOnGoal);
    EXPECT_EQ(egg->WinGroupNumber(), 2);
    EXPECT_EQ(egg->objectEventLayer, 3);
    ASSERT_EQ(egg->endPositions.size(), 1u);
    EXPECT_EQ(egg->endPositions[0].goalObject.Get(), &nest->GetTransform());
    EXPECT_EQ(egg->endPositions[0].goalLayer, 4);
    ASSERT_NE(egg->Dragger(), nullptr);
    EXPECT_EQ(egg->Dragger()->startParentObject.Get(), &engine.Find("table")->GetTransform());
    EXPECT_EQ(egg->questListener.eventListeningLayer, 6);
    EXPECT_EQ(egg->questListener.totalTransDir, Platform::Vec3(1, 0, 0)); // started up
    EXPECT_EQ(egg->questListener.goalColor, Platform::Rgba(1, 0, 0, 1));
    EXPECT_TRUE(nest->allowMultipleGoalChildren);
    EXPECT_EQ(nest->GetGameObject().Layer(), 8);

    EXPECT_EQ(dial->questRotator.minRotation, -60.0f); // normalised by the creation step
    EXPECT_EQ(dial->questRotator.snappingAngle, 8.0f);
    EXPECT_EQ(dial->questRotator.timeToRotate, 0.2f);
    EXPECT_EQ(dial->questRotator.snappingSpeed, 5.0f);
    EXPECT_EQ(dial->goalRotations[0].goalRotation, 90.0f);
    EXPECT_TRUE(dial->questLineDragger.useLocalCdnts);
    EXPECT_EQ(dial->questLineDragger.lineSnappingSpeed, 4.0f);
    EXPECT_EQ(dial->questCardDrop.cardWaitingFor, 7);
    EXPECT_EQ(dial->questButton.goalLayer, 2);
    EXPECT_EQ(dial->objectsToMeet.size(), 1u);
    EXPECT_EQ(dial->HintTransform(), &engine.Find("table")->GetTransform());
    EXPECT_FALSE(dial->IsAwake()); // put to sleep by the reaction, which runs after the pieces

    EXPECT_EQ(reaction->listenerType, ExternalObjectListener::Type::GROUP_WIN);
    EXPECT_EQ(reaction->sleepObj[0].Get(), egg);
    EXPECT_EQ(engine.Find("table")->GetTransform().LocalPosition(), Platform::Vec3(0, 1, 0));
}

TEST(PuzzleContent, WrongFieldsAreRefusedWithTheirPlace) {
    IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "puzzle");
    EXPECT_FALSE(world.LoadSceneNow("BrokenPieces"));
    EXPECT_TRUE(world.Log().Contains("/objects/0/components/0/questRotator/snapAngle: unknown field"));
    EXPECT_TRUE(world.Log().Contains("/objects/0/components/0/questType"));
}

} // namespace
