#include "ScreensWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using IlvoTest::ScreensWorld;
using Tovanel::Framework::GameState;

// Clears the level with this number as its registry would once every goal holds.
void PlayAndClear(ScreensWorld& w, int levelIndex) {
    w.StartStory(levelIndex);
    w.Story().ButtonStartLevel();
    w.RunUntilIn(GameState::MAIN_PHASE);
    w.Manager().LevelCleared();
    w.RunUntilIn(GameState::LEVEL_CLEARED);
}

TEST(LevelClearedScreen, ShowsTheClearedLevelOrLevelZeroWithoutOne) {
    struct Case {
        int cleared; // < 0: none cleared yet
        const char* number;
        const char* name;
    };
    for (const Case& c : {Case{-1, "0", "The Window"}, Case{1, "1", "Morning Tea"}, Case{2, "2", "The Clock Tower"}}) {
        ScreensWorld w;
        if (c.cleared >= 0) {
            PlayAndClear(w, c.cleared);
        } else {
            w.Machine().StartStateChange(GameState::LEVEL_CLEARED);
            w.RunUntilIn(GameState::LEVEL_CLEARED);
        }
        auto& screen = w.Cleared();
        ASSERT_TRUE(screen.GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(screen.levelNumberText->GetText(), c.number);
        EXPECT_EQ(screen.levelNameText->GetText(), c.name);
        EXPECT_FALSE(w.Card().GetGameObject().IsActiveSelf()) << "the card leaves with the level";
    }
}

TEST(LevelClearedScreen, NextGoesOnToTheFollowingStory) {
    ScreensWorld w;
    PlayAndClear(w, 1);
    w.Cleared().ButtonNext();
    w.RunUntilIn(GameState::STORY_SCREEN);
    EXPECT_EQ(w.Story().levelNumberText->GetText(), "2");
    EXPECT_FALSE(w.Cleared().GetGameObject().IsActiveSelf());
}

TEST(LevelClearedScreen, NextAfterTheLastLevelEndsTheGame) {
    ScreensWorld w;
    PlayAndClear(w, 3);
    ASSERT_TRUE(w.Manager().ShowGameOver());
    w.Cleared().ButtonNext();
    // The second Continue finds the last level still current and loads it once more while the
    // end of the game prepares; the end comes when that load is over.
    EXPECT_EQ(w.State(), GameState::GAME_WON);
    w.RunUntilIn(GameState::GAME_WON);
    EXPECT_FALSE(w.Manager().ShowGameOver());
}

TEST(LevelClearedScreen, MainMenuAndEscapeLeaveForTheMenu) {
    for (bool escape : {false, true}) {
        ScreensWorld w;
        PlayAndClear(w, 1);
        if (escape) {
            EXPECT_TRUE(w.Cleared().ButtonBack());
        } else {
            w.Cleared().ButtonMainMenu();
        }
        w.RunUntilIn(GameState::START_MENU);
    }
}

} // namespace
