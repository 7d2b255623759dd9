// A piece that wants a card says which: in every level with one, the piece's thought shows the
// small picture of the card it waits for, and the thought goes once the card is given.

#include "game/puzzle/CardWish.h"

#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::CardWish;
using Tovanel::ILVO::QuestObjectView;

// The parameter is the number of the level to start; the level must hold at least one CARD_DROP
// piece.
class CardWishes : public ::testing::TestWithParam<int> {};

TEST_P(CardWishes, EveryPieceThatWantsACardShowsItsPictureUntilItIsGiven) {
    IlvoTest::HeadlessWorld world;
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    GameManagerView& manager = *GameManagerView::Instance();
    manager.ExternalStartLevel(GetParam());
    auto& machine = *manager.GameStateManager();
    ASSERT_TRUE(world.StepUntil(
        [&] { return manager.LevelObject() && machine.State().CurrentStateLoop == StateLoop::IN_STATE; }));
    machine.StartStateChange(GameState::MAIN_PHASE);
    world.Step(10);
    std::string error;
    // The catalogue is the independent source for the expected picture: it leads from the wanted
    // card's number to that level's preview.
    auto catalogue = world.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
    ASSERT_TRUE(catalogue) << error;

    int wanting = 0;
    for (QuestObjectView* piece : world.Engine().FindObjectsOfType<QuestObjectView>()) {
        if (piece->questType != QuestObjectView::Type::CARD_DROP) continue;
        ++wanting;
        SCOPED_TRACE(piece->Name());
        CardWish* wish = nullptr;
        for (CardWish* w : world.Engine().FindObjectsOfType<CardWish>()) {
            // The thought is matched by the piece it points to, not by name, so one belonging to
            // another piece can't stand in for it.
            if (w->Wisher() == piece) wish = w;
        }
        ASSERT_NE(wish, nullptr) << "no thought says which card it wants";
        const int wanted = piece->questCardDrop.cardWaitingFor;
        std::shared_ptr<Tovanel::ILVO::LevelContainer> level;
        // A card is known by the index of its level, so cardWaitingFor is looked up among the
        // level indices; empty catalogue entries are passed over.
        for (const auto& l : catalogue->allLevels) {
            if (l && l->levelIndex == wanted) level = l;
        }
        ASSERT_TRUE(level && level->cardPreview);
        EXPECT_LT(wanted, GetParam()) << "the wanted card is of a level played before";
        ASSERT_TRUE(wish->card && wish->card->GetSprite());
        // The expected path is derived from the preview's path, so a thought showing the full-size
        // preview fails too.
        EXPECT_EQ(wish->card->GetSprite()->Path(), Platform::Sprite::ThumbnailPathOf(level->cardPreview->Path()));

        piece->AwakeObject(true); // as the level's earlier goals wake it
        // The wrong card is 1 unless 1 is wanted, then 2: a piece waiting for 5 is offered 1. Both
        // drops land on the piece's own position, so only the number differs between them. The
        // wrong one comes first, while the wish is still open.
        EXPECT_FALSE(piece->DropCard(piece->GetTransform().Position().XY(), wanted == 1 ? 2 : 1));
        EXPECT_TRUE(wish->GetGameObject().IsActiveSelf()) << "a wrong card leaves the wish";
        EXPECT_TRUE(piece->DropCard(piece->GetTransform().Position().XY(), wanted));
        // The thought is switched off, not looked up again: the same object is asked before and
        // after the right card.
        EXPECT_FALSE(wish->GetGameObject().IsActiveSelf()) << "the thought goes once the card is given";
    }
    // Keeps the test from passing when the loop found no piece to check.
    EXPECT_GT(wanting, 0);
}

INSTANTIATE_TEST_SUITE_P(Content, CardWishes, ::testing::Values(7, 10, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
