/*
 * Checks the card that turns between its text side (0 degrees about y) and its picture side (180),
 * and how its turns drive the game state. ButtonTurnCard starts a turn that runs on over the
 * following frames; a turn to the picture asks for MAIN_PHASE when it ends, a turn to the text
 * asks for STORY_SCREEN when it starts. The tests therefore look at the state in the middle of a
 * turn as well as after it. In the credits the card turns without any state change.
 */
#include "ScreensWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using IlvoTest::ScreensWorld;
using Tovanel::Framework::GameState;
using Tovanel::ILVO::CardTurningUI;

float CardAngle(const CardTurningUI& card) { return card.cardParent->LocalEulerAngles().y; }

// Steps until the running turn ends; returns the frames it took.
int RunTurn(ScreensWorld& w, CardTurningUI& card) {
    int frames = 0;
    // The limit of 600 frames keeps a turn that does not end from hanging the test; the angle
    // checks after the call then fail instead. With no turn running the result is 0.
    while (card.IsTurning() && frames < 600) {
        w.world.Step();
        ++frames;
    }
    return frames;
}

TEST(CardTurningUI, ATurnToThePictureTakesOneSecondShrinksMidwayAndStartsPlay) {
    ScreensWorld w;
    w.StartStory(1);
    CardTurningUI& card = w.Card();
    ASSERT_TRUE(card.GetGameObject().IsActiveInHierarchy());
    const Platform::Vec3 startScale = card.CardParentStartScale();
    EXPECT_EQ(startScale, (Platform::Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(CardAngle(card), 0.0f) << "the story state shows the text side";

    card.ButtonTurnCard(false);
    ASSERT_TRUE(card.IsTurning());
    // With the step made in the press this comes to 30 of about 60 frames, half of the turn: 90
    // degrees, and the scale down from 2 to 2 / 1.05, about 1.905.
    w.world.Step(29); // the turn's first step ran in the press
    EXPECT_NEAR(CardAngle(card), 90.0f, 0.5f);
    EXPECT_NEAR(card.cardParent->LocalScale().x, 2.0f / 1.05f, 1e-3f) << "smallest at mid-turn";
    EXPECT_EQ(w.State(), GameState::STORY_SCREEN) << "play starts when the card has turned";

    const int rest = RunTurn(w, card);
    EXPECT_NEAR(30 + rest, 61, 1) << "one second of frames, then the step that finds the goal";
    EXPECT_NEAR(CardAngle(card), 180.0f, 1e-3f);
    EXPECT_EQ(card.cardParent->LocalScale(), startScale);
    w.RunUntilIn(GameState::MAIN_PHASE);
}

TEST(CardTurningUI, TurningBackToTheTextEntersTheStoryAtOnce) {
    ScreensWorld w;
    w.StartStory(1);
    CardTurningUI& card = w.Card();
    card.ButtonTurnCard(false);
    RunTurn(w, card);
    w.RunUntilIn(GameState::MAIN_PHASE);

    card.ButtonTurnCard(true);
    // One frame is enough to show the request, long before the turn of about 60 frames is over.
    w.world.Step();
    EXPECT_EQ(w.State(), GameState::STORY_SCREEN) << "requested at the start of the turn";
    RunTurn(w, card);
    EXPECT_NEAR(CardAngle(card), 0.0f, 1e-3f);
    EXPECT_TRUE(w.SettledIn(GameState::STORY_SCREEN));
}

TEST(CardTurningUI, PlayStartedWithoutATurnShowsThePicture) {
    ScreensWorld w;
    w.StartStory(1);
    CardTurningUI& card = w.Card();
    w.Story().ButtonStartLevel();
    w.RunUntilIn(GameState::MAIN_PHASE);
    // ButtonStartLevel goes past the card's own button, so no turn brings it round; the card has
    // to take the picture side from the state change.
    EXPECT_FLOAT_EQ(CardAngle(card), 180.0f) << "the story must not cover the level in play";
    w.world.Step(5);
    EXPECT_TRUE(w.SettledIn(GameState::MAIN_PHASE)) << "and play is not announced again";
}

TEST(CardTurningUI, TurnsTheStateAlreadyShowsAreRefused) {
    struct Case {
        GameState state;
        bool toTextSide;
    };
    for (const Case& c : {Case{GameState::STORY_SCREEN, true}, Case{GameState::MAIN_PHASE, false}}) {
        ScreensWorld w;
        w.StartStory(1);
        if (c.state == GameState::MAIN_PHASE) {
            w.Story().ButtonStartLevel();
            w.RunUntilIn(GameState::MAIN_PHASE);
        }
        CardTurningUI& card = w.Card();
        const float before = CardAngle(card);
        card.ButtonTurnCard(c.toTextSide);
        EXPECT_FALSE(card.IsTurning()) << Tovanel::Framework::GameStateName(c.state);
        // 90 frames outlast a whole turn of about 61, so a turn that was wrongly started would
        // have moved the card and changed the state by now.
        w.world.Step(90);
        EXPECT_FLOAT_EQ(CardAngle(card), before);
        EXPECT_TRUE(w.SettledIn(c.state));
    }
}

TEST(CardTurningUI, ASecondRequestTurnsOnFromWhereTheCardIs) {
    ScreensWorld w;
    w.StartStory(1);
    CardTurningUI& card = w.Card();
    card.ButtonTurnCard(false);
    w.world.Step(20);
    const float reached = CardAngle(card);
    // Makes sure the card is well under way; a card so near the start could not tell going on from
    // starting over.
    ASSERT_GT(reached, 30.0f);
    card.ButtonTurnCard(false); // started again: from the current angles, to the same goal
    w.world.Step(1);
    // A restart from the text side would read far below the angle reached, and a jump to the goal
    // far above it; the card may move on by less than 4 degrees.
    EXPECT_GT(CardAngle(card), reached);
    EXPECT_LT(CardAngle(card), reached + 4.0f) << "no jump back to the start";
    RunTurn(w, card);
    EXPECT_NEAR(CardAngle(card), 180.0f, 1e-3f);
    w.RunUntilIn(GameState::MAIN_PHASE);
}

TEST(CardTurningUI, InTheCreditsTheCardTurnsFreelyAndTheMenuButtonLeaves) {
    ScreensWorld w;
    w.Machine().StartStateChange(GameState::CREDITS);
    w.RunUntilIn(GameState::CREDITS);
    CardTurningUI& card = w.Card();
    ASSERT_TRUE(card.GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(card.cardSwitchButtons[1]->IsActiveSelf()) << "the credits card can always be turned";
    EXPECT_FLOAT_EQ(CardAngle(card), 180.0f);
    // The card starts on the picture side, so each request asks for the side not showing, and both
    // directions are tried. The two extra frames give an unwanted state request time to show.
    for (bool toText : {true, false, true}) {
        card.ButtonTurnCard(toText);
        RunTurn(w, card);
        EXPECT_NEAR(CardAngle(card), toText ? 0.0f : 180.0f, 1e-3f);
        w.world.Step(2);
        EXPECT_TRUE(w.SettledIn(GameState::CREDITS)) << "no state change from a credits turn";
    }
    card.ButtonMenu();
    w.RunUntilIn(GameState::START_MENU);
    EXPECT_FALSE(card.GetGameObject().IsActiveSelf());
}

TEST(CardTurningUI, TheMenuButtonAsksBeforeLeavingALevel) {
    ScreensWorld w;
    w.StartStory(1);
    CardTurningUI& card = w.Card();
    Platform::GameObject& panel = *card.reassurePanels[0];
    EXPECT_FALSE(panel.IsActiveSelf());
    card.ButtonMenu();
    EXPECT_TRUE(panel.IsActiveSelf());
    EXPECT_TRUE(card.ShowReassure());
    EXPECT_TRUE(card.ButtonBack()) << "Escape closes the question again";
    EXPECT_FALSE(panel.IsActiveSelf());
    w.world.Step(2);
    EXPECT_TRUE(w.SettledIn(GameState::STORY_SCREEN));

    // The question is opened again and answered with yes this time, so the level is left while the
    // panel is still open.
    card.ButtonMenu();
    card.ButtonMainMenu();
    w.RunUntilBackInMenu();
    // The same card and panel serve the next level, so the open question would carry over if
    // starting a level did not close it.
    w.StartStory(2);
    EXPECT_FALSE(panel.IsActiveSelf()) << "a new level starts with the question closed";
}

TEST(CardTurningUI, TurnButtonsAndArtistFollowTheLevel) {
    struct Case {
        int level; // -2: the tutorial through "continue"
        bool turnable;
        const char* artist;
    };
    for (const Case& c :
         {Case{-2, false, "Ines Marlowe"}, Case{1, true, "Tomas Errin"}, Case{3, true, "Olek Brandt"}}) {
        ScreensWorld w;
        // The tutorial skips the story and goes straight to MAIN_PHASE, so there is no text side
        // to turn to and the buttons are hidden.
        if (c.level == -2) {
            w.Manager().Continue();
            w.RunUntilIn(GameState::MAIN_PHASE);
        } else {
            w.StartStory(c.level);
        }
        for (const auto& button : w.Card().cardSwitchButtons) EXPECT_EQ(button->IsActiveSelf(), c.turnable) << c.level;
        EXPECT_EQ(w.Card().artistNames[0]->GetText(), c.artist);
    }
}

} // namespace
