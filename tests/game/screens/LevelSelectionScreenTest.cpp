// The collection of every level's card: locks follow the progress each time the screen opens,
// a locked card does nothing, an unlocked one opens and closes the close-up with its picture
// and translated name, and back leaves for the menu.

#include "game/screens/LevelSelectionScreen.h"

#include "game/levels/CardProgress.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/CardButtonUI.h"

#include "framework/core/PrefabManager.h"

#include "tests/game/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tovanel::Framework::GameState;
using Tovanel::ILVO::LevelContainer;
using Tovanel::ILVO::UI::CardButtonUI;
using Tovanel::ILVO::UI::LevelSelectionScreen;

// Adds shortcuts to the screen fixture. They look everything up afresh on each call, so a test can
// change state in between and still read the present cards, locks and panel.
class LevelSelectionScreenTest : public IlvoTest::ScreenFixture {
protected:
    LevelSelectionScreen& Screen() { return Find<LevelSelectionScreen>("LevelSelection"); }
    // The flag includes inactive objects, so the cards do not have to be visible to be found.
    std::vector<CardButtonUI*> Cards() { return world.Engine().FindObjectsOfType<CardButtonUI>(true); }
    // One entry per card, in the order Cards() returns them; true means the lock image is on.
    std::vector<bool> Locks() {
        std::vector<bool> locks;
        for (CardButtonUI* card : Cards()) locks.push_back(card->lockedImage->IsActiveSelf());
        return locks;
    }
    // The position counts from 0 while levelIndex counts from 1, so Preview(0) is the picture of
    // level 1.
    std::shared_ptr<Platform::Sprite> Preview(int position) {
        return LevelContainer::From(Tovanel::Framework::PrefabManager::Instance()->GetLevel(position))->cardPreview;
    }
    bool CloseupShown() { return Screen().startLevelPanel->IsActiveSelf(); }
};

TEST_F(LevelSelectionScreenTest, EveryLevelHasACardInCatalogueOrderAndTheLocksFollowProgress) {
    ChangeTo(GameState::LEVEL_SELECTION);
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    const int levels = registry->NumberOfLevels();
    ASSERT_EQ(static_cast<int>(Cards().size()), levels);
    for (int i = 0; i < levels; ++i) {
        // This ties list order to catalogue order, which the tests below rely on when they pick a
        // card by its place.
        EXPECT_EQ(Cards()[static_cast<std::size_t>(i)]->levelContainer->levelIndex, i + 1);
        const auto& shown = Cards()[static_cast<std::size_t>(i)]->myImage->GetSprite();
        ASSERT_TRUE(shown && Preview(i));
        // The grid shows the small copy made at build time, never the full card picture.
        EXPECT_EQ(shown->Path(), Platform::Sprite::ThumbnailPathOf(Preview(i)->Path()));
    }
    EXPECT_EQ(Locks(), std::vector<bool>(static_cast<std::size_t>(levels), true)) << "a fresh install: all face down";

    // Clearing the tutorial unlocks level 1; the card shows it the next time the screen opens.
    ChangeTo(GameState::START_MENU);
    // Sets the record's flag directly instead of playing. The screen is closed meanwhile, so the
    // lock can only come off if opening reads the progress again.
    registry->GetLevel(0)->SetUnlocked(true);
    ChangeTo(GameState::LEVEL_SELECTION);
    std::vector<bool> expected(static_cast<std::size_t>(levels), true);
    expected[0] = false;
    EXPECT_EQ(Locks(), expected);

    // A hard reset puts every card face down again.
    ChangeTo(GameState::START_MENU);
    // Also done from the menu, so the card unlocked above must be locked again by the next
    // opening.
    Manager().ClearSaveFile();
    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_EQ(Locks(), std::vector<bool>(static_cast<std::size_t>(levels), true));
}

// A card shows its picture only once its level is cleared (the next level unlocked, or for the
// last level the game won); until then an unlocked card shows its back with its number and name.
TEST_F(LevelSelectionScreenTest, AnUnlockedCardShowsItsBackUntilItsLevelIsCleared) {
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    const int levels = registry->NumberOfLevels();
    auto faceDown = [&] {
        std::vector<bool> backs;
        for (CardButtonUI* card : Cards()) backs.push_back(card->faceDown->IsActiveSelf());
        return backs;
    };
    for (int i = 0; i < 3; ++i) registry->GetLevel(i)->SetUnlocked(true); // levels 1-2 cleared, 3 reached
    ChangeTo(GameState::LEVEL_SELECTION);
    std::vector<bool> expected(static_cast<std::size_t>(levels), false);
    expected[2] = true;
    EXPECT_EQ(faceDown(), expected);
    EXPECT_EQ(Cards()[2]->faceDownNumber->GetText(), "3");
    EXPECT_EQ(Cards()[2]->faceDownName->GetText(), "The Drawbridge");
    EXPECT_FALSE(Cards()[3]->faceDown->IsActiveSelf()) << "a locked card shows its lock, not its back";
    EXPECT_TRUE(Cards()[3]->lockedImage->IsActiveSelf());

    // The last card: reached but not won shows its back; the game won shows its picture.
    ChangeTo(GameState::START_MENU);
    for (int i = 0; i < levels; ++i) registry->GetLevel(i)->SetUnlocked(true);
    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_TRUE(faceDown().back());
    ChangeTo(GameState::START_MENU);
    Tovanel::ILVO::CardProgress::RecordGameWon();
    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_EQ(faceDown(), std::vector<bool>(static_cast<std::size_t>(levels), false));
    Tovanel::ILVO::CardProgress::ForgetGameWon();
}

TEST_F(LevelSelectionScreenTest, TappingCardsOpensAndClosesTheCloseup) {
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    registry->GetLevel(0)->SetUnlocked(true);
    registry->GetLevel(1)->SetUnlocked(true);
    ChangeTo(GameState::LEVEL_SELECTION);
    LevelSelectionScreen& screen = Screen();
    CardButtonUI& first = *Cards()[0];
    CardButtonUI& second = *Cards()[1];
    CardButtonUI& locked = *Cards()[2];

    locked.ButtonStartLevel();
    EXPECT_FALSE(CloseupShown()) << "a locked card does nothing";
    EXPECT_EQ(screen.currentlySelectedCard, nullptr);

    Click(first.GetGameObject());
    ASSERT_TRUE(CloseupShown()) << "a tap on an unlocked card opens its close-up";
    EXPECT_EQ(screen.detailPreviewImage->GetSprite(), Preview(0));
    EXPECT_EQ(screen.cardNameText->GetText(), "Morning Tea");

    second.ButtonStartLevel();
    EXPECT_FALSE(CloseupShown()) << "another card while the close-up is open selects it and closes";
    EXPECT_EQ(screen.currentlySelectedCard->levelIndex, 2);
    second.ButtonStartLevel();
    EXPECT_TRUE(CloseupShown());
    EXPECT_EQ(screen.cardNameText->GetText(), "The Clock Tower");
    ASSERT_NE(screen.cardBackPicture, nullptr);
    EXPECT_EQ(screen.detailPreviewImage->GetSprite(), screen.cardBackPicture) << "level 2 is not cleared yet";

    EXPECT_TRUE(screen.ButtonBack()) << "back closes the close-up first";
    EXPECT_FALSE(CloseupShown());
    EXPECT_TRUE(screen.ButtonBack());
    world.Step(2);
    EXPECT_EQ(State(), GameState::START_MENU);
}

TEST_F(LevelSelectionScreenTest, OpeningTheScreenShowsTheTopOfTheListWithTheCloseupClosed) {
    Tovanel::Framework::PrefabManager::Instance()->GetLevel(0)->SetUnlocked(true);
    ChangeTo(GameState::LEVEL_SELECTION);
    Cards()[0]->ButtonStartLevel();
    // Together with the open close-up, this leaves the screen in a condition that must not survive
    // reopening: 0 is the bottom of the list and 1 the top.
    Screen().myScrollRect->SetVerticalNormalizedPosition(0.0f);
    ChangeTo(GameState::START_MENU);
    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_FALSE(CloseupShown());
    EXPECT_FLOAT_EQ(Screen().myScrollRect->VerticalNormalizedPosition(), 1.0f);
}

TEST_F(LevelSelectionScreenTest, StartStartsTheChosenCardsLevelWithItsStory) {
    Tovanel::Framework::PrefabManager::Instance()->GetLevel(1)->SetUnlocked(true);
    ChangeTo(GameState::LEVEL_SELECTION);
    // The tap both selects the card and opens its close-up; the start button then takes its level
    // from that selection.
    Cards()[1]->ButtonStartLevel();
    Screen().ButtonStartLevel();
    ASSERT_NE(Manager().CurrentLevel(), nullptr);
    // Place 1 in the list is level 2. The level and the story state are checked without stepping a
    // frame.
    EXPECT_EQ(Manager().CurrentLevel()->LevelIndex(), 2);
    EXPECT_EQ(State(), GameState::STORY_SCREEN);
}

} // namespace
