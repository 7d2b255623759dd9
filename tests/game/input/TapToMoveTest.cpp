/*
 * Checks the mode in which a tap, not only a drag, works the pieces. With the setting on, a tap on
 * a carried piece keeps it held and glowing after the finger lifts, and the next touch decides: it
 * drops the piece, carries it on or takes it back. Turning and sliding pieces move one step per
 * tap instead. The setting is reached through static calls, so each test switches it on itself,
 * directly or through TapBoard.
 */
#include "game/comfort/ComfortSettings.h"

#include "../puzzle/PuzzleWorld.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::ComfortSettings;
using Tovanel::ILVO::DragNDropGoalContainer;

// A finger that goes down and lifts at the same point, a frame apart (world points).
void Tap(PuzzleWorld& w, Vec2 at) {
    w.Down(at);
    w.Up(at);
}

Platform::Rgba ColourOf(QuestObjectView& piece) {
    return piece.GetGameObject().GetComponent<Platform::SpriteRenderer>()->GetColor();
}

// A carried piece at (-2, -3) whose one spot is at (2, 3), with taps moving pieces.
struct TapBoard {
    PuzzleWorld w;
    QuestObjectView* piece = nullptr;
    // The spot is made before the piece that refers to it. Both come from w, so the piece pointer
    // is good only as long as the board lives.
    TapBoard() {
        w.StartLevel();
        GoalObjectView& spot = w.Spot("spot", {2, 3, 0});
        piece = &w.Piece("piece", QType::DRAG_N_DROP, {-2, -3, 0}, [&](QuestObjectView& p) {
            p.startPosition = {-2, -3, 0};
            p.endPositions = {DragNDropGoalContainer(PuzzleWorld::Ref(spot), {2, 3, 0}, true, 0)};
        });
        ComfortSettings::SetTapToMove(true);
    }
    [[nodiscard]] Vec2 PieceAt() const { return piece->GetTransform().Position().XY(); }
};

TEST(TapToMove, ATapPicksACarriedPieceUpAndATapOnItsSpotPutsItThere) {
    TapBoard b;
    ComfortSettings::SetTapToMove(false);
    Tap(b.w, {-2, -3});
    EXPECT_EQ(b.w.Inputs()->HeldObject(), nullptr) << "without the setting a tap lets go at once";

    ComfortSettings::SetTapToMove(true);
    Tap(b.w, {-2, -3});
    ASSERT_EQ(b.w.Inputs()->HeldObject(), b.piece);
    EXPECT_TRUE(b.w.Inputs()->HoldsByTap());
    EXPECT_TRUE(b.w.Log().Contains("Held by a tap: piece"));
    // The glow needs some frames to show. No finger is down during these 20, yet the piece stays
    // held for the second tap.
    b.w.Rest(20);
    const Platform::Rgba glow = ColourOf(*b.piece);
    EXPECT_LT(glow.b, 0.95f) << "the held piece glows";
    EXPECT_FALSE(b.piece->HasWon());

    Tap(b.w, {2, 3});
    EXPECT_EQ(b.w.Inputs()->HeldObject(), nullptr);
    EXPECT_TRUE(b.w.Log().Contains("Trying to drop on: spot")) << "the drop's own goal check ran";
    EXPECT_TRUE(b.piece->HasWon());
    EXPECT_NEAR(b.PieceAt().x, 2.0f, 1e-3f);
    EXPECT_EQ(ColourOf(*b.piece), Platform::Rgba::White()) << "the glow ends with the hold";
    EXPECT_EQ(b.w.Manager().GameStateManager()->CurrentGameState(), GameState::LEVEL_CLEARED);
}

TEST(TapToMove, ASecondTapAnywhereElseDropsThereAndOnThePieceOrOutsideTakesItBack) {
    struct Case {
        const char* what;
        std::function<void(TapBoard&)> secondTap;
        bool loggedTakenBack;
    };
    // In every case the piece ends at home, without glow or win, but by different ways. A tap on
    // empty ground runs an ordinary drop that finds no spot, while a tap on the piece or in the
    // side bar cancels the hold, which is logged. Switching the setting off also ends the hold,
    // without that log line.
    const Case cases[] = {
        {"on empty ground: dropped there, no spot, so home",
         [](TapBoard& b) {
             Tap(b.w, {0, 0});
         },
         false},
        {"on the held piece",
         [](TapBoard& b) {
             Tap(b.w, {-2, -3});
         },
         true},
        {"outside the play column",
         [](TapBoard& b) {
             // The column now starts at x = 192, so the touch at x = 100, given in pixels, lies
             // outside it.
             b.w.Engine().Service<Platform::Screen>().SetSize(1536, 2048);
             b.w.Frame([&] { b.w.Input().OnTouch(Platform::TouchAction::Down, 0, {100, 1000}); });
             b.w.Frame([&] { b.w.Input().OnTouch(Platform::TouchAction::Up, 0, {100, 1000}); });
         },
         true},
        {"taps switched off in the settings",
         [](TapBoard& b) {
             ComfortSettings::SetTapToMove(false);
             // HoldsByTap turns false together with the setting; the piece itself is checked as
             // let go after the one frame that follows.
             EXPECT_FALSE(b.w.Inputs()->HoldsByTap()) << "at once, before any touch";
             b.w.Rest(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapBoard b;
        Tap(b.w, {-2, -3});
        ASSERT_TRUE(b.w.Inputs()->HoldsByTap());
        c.secondTap(b);
        EXPECT_EQ(b.w.Inputs()->HeldObject(), nullptr);
        EXPECT_FALSE(b.w.Inputs()->HoldsByTap());
        EXPECT_EQ(b.w.Log().Contains("Tap hold taken back: piece"), c.loggedTakenBack);
        b.w.Rest(90);
        EXPECT_NEAR(b.PieceAt().x, -2.0f, 1e-3f);
        EXPECT_NEAR(b.PieceAt().y, -3.0f, 1e-3f);
        EXPECT_FALSE(b.piece->HasWon());
        EXPECT_EQ(ColourOf(*b.piece), Platform::Rgba::White());
    }
}

TEST(TapToMove, DragsWorkAsBeforeAndADragCarriesAPieceHeldByATap) {
    {
        TapBoard b;
        b.w.Drag({-2, -3}, {2, 3});
        EXPECT_TRUE(b.piece->HasWon()) << "a plain drag";
    }
    TapBoard b;
    Tap(b.w, {-2, -3});
    // The win shows that the finger's own place counts, not its travel: a travel of (2, 3) added
    // to (-2, -3) would leave the piece at (0, 0), away from the spot.
    b.w.Drag({0, 0}, {2, 3}); // the finger goes down elsewhere and carries the held piece
    EXPECT_EQ(b.w.Inputs()->HeldObject(), nullptr);
    EXPECT_TRUE(b.piece->HasWon());
}

TEST(TapToMove, ATurningPieceTurnsOneStepTowardsTheSideTapped) {
    struct Case {
        const char* what;
        float capture;
        bool clamp;
        float startZ;
        std::vector<Vec2> taps;
        float expectedZ;
    };
    // A full step is 15 degrees, and clockwise from 0 gives -15, read back as 345. With a capture
    // of 6 the step is only 9. In the last case 10 + 15 = 25 is cut to the maximum of 20, and the
    // second tap stays there. The tap above the pivot has x = 0.05, so it still lies on the right
    // side.
    const Case cases[] = {
        {"right of the pivot turns clockwise", 15, false, 0, {{1.5f, 0.2f}}, 345},
        {"left of the pivot, twice", 15, false, 0, {{-1.5f, 0.2f}, {-1.5f, 0.2f}}, 30},
        {"straight above turns clockwise", 15, false, 0, {{0.05f, 1.5f}}, 345},
        {"a close capture makes the step smaller", 6, false, 0, {{-1.5f, 0}}, 9},
        {"the end of the range stops the step", 15, true, 10, {{-1.5f, 0}, {-1.5f, 0}}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        ComfortSettings::SetTapToMove(true);
        QuestObjectView& wheel = w.Piece("wheel", QType::ROTATION, {0, 0, 0},
                                         [&](QuestObjectView& p) {
                                             p._isWinCondition = false;
                                             p.questRotator.snappingAngle = c.capture;
                                             p.questRotator.clampRotation = c.clamp;
                                             p.questRotator.minRotation = 0;
                                             p.questRotator.maxRotation = 20;
                                             p.GetTransform().SetRotation(Platform::Quat::Euler(0, 0, c.startZ));
                                         },
                                         {4, 4});
        for (Vec2 at : c.taps) Tap(w, at);
        EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
        EXPECT_NEAR(wheel.GetTransform().EulerAngles().z, c.expectedZ, 0.05f);
    }
}

TEST(TapToMove, ASlidPieceMovesAQuarterOfItsLineTowardsTheEndOnTheTappedSide) {
    PuzzleWorld w;
    w.StartLevel();
    ComfortSettings::SetTapToMove(true);
    QuestObjectView& slider = w.Piece("slider", QType::DRAG_ON_LINE, {0, 0, 0}, [](QuestObjectView& p) {
        p.questLineDragger.startPos = {0, 0};
        p.questLineDragger.endPos = {4, 0};
    });
    // Read anew at each call, because the loop below aims 0.3 to the right of wherever the piece
    // is by then. Four taps of a quarter of the line, 1 unit each, take it from 0 to 4.
    auto x = [&] { return slider.GetTransform().Position().x; };
    Tap(w, {0.3f, 0});
    EXPECT_NEAR(x(), 1.0f, 1e-3f);
    Tap(w, {0.7f, 0.1f}); // the piece's left half: back towards the start
    EXPECT_NEAR(x(), 0.0f, 0.05f);
    for (int i = 0; i < 4; ++i) Tap(w, {x() + 0.3f, 0});
    w.Rest(60);
    EXPECT_NEAR(x(), 4.0f, 1e-3f);
    EXPECT_TRUE(slider.HasWon()) << "the end is its goal, as after a drag";
}

} // namespace
} // namespace PuzzleTest
