/*
 * Drives the input manager with touch, mouse and gyro input, frame by frame, and checks which
 * piece is held, where it ends up and which swipes and tilts are broadcast. A press on a usable
 * piece holds it, while one on empty ground starts a swipe. SwipeProbe records the static events
 * of InputManager, and the log shows whether a release ran its goal check. Down, MoveTo and Up
 * take world points; OnTouch and the mouse calls take screen pixels.
 */
#include "../puzzle/PuzzleWorld.h"
#include "platform/engine/MathF.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PuzzleTest {
namespace {

using Dir = InputManager::SwipeDirection;
using SwipeState = InputManager::SwipeState;
using Tovanel::ILVO::DragNDropGoalContainer;
using Tovanel::ILVO::IQuestObject;

// The events are static and are subscribed with this probe's address, so it must stay where it was
// built and unsubscribe before it dies. Build it before the input whose events are to be counted.
struct SwipeProbe {
    std::vector<std::pair<SwipeState, Dir>> swipes;
    std::vector<Vec2> tilts;
    void OnSwipe(const void*, const InputManager::SwipeArgs& e) { swipes.emplace_back(e.Value(), e.Value2()); }
    void OnTilt(Vec2 v) { tilts.push_back(v); }
    SwipeProbe() {
        InputManager::OnSwipe.Add<&SwipeProbe::OnSwipe>(this);
        InputManager::OnParallax.Add<&SwipeProbe::OnTilt>(this);
    }
    ~SwipeProbe() {
        InputManager::OnSwipe.Remove<&SwipeProbe::OnSwipe>(this);
        InputManager::OnParallax.Remove<&SwipeProbe::OnTilt>(this);
    }
};

// A drag-and-drop piece at (-2, -3) with one win spot at (2, 3).
struct Board {
    QuestObjectView* piece;
    GoalObjectView* spot;
};
// The spot comes first because the piece's end position refers to it. The start position equals
// the place where the piece is put, so a drop that finds no spot ends at (-2, -3).
Board MakeBoard(PuzzleWorld& w) {
    Board b{};
    b.spot = &w.Spot("spot", {2, 3, 0});
    b.piece = &w.Piece("piece", QType::DRAG_N_DROP, {-2, -3, 0}, [&](QuestObjectView& p) {
        p.startPosition = {-2, -3, 0};
        p.endPositions = {DragNDropGoalContainer(PuzzleWorld::Ref(*b.spot), {2, 3, 0}, true, 0)};
    });
    return b;
}

TEST(InputManager, TouchPicksUpMovesAndReleasesThePieceUnderTheFinger) {
    PuzzleWorld w;
    w.StartLevel();
    SwipeProbe probe;
    Board b = MakeBoard(w);
    w.Down({-2, -3});
    EXPECT_EQ(w.Inputs()->HeldObject(), b.piece);
    EXPECT_TRUE(w.Log().Contains("Pickup Raycasted on: piece", Platform::LogType::Info));
    EXPECT_TRUE(w.Log().Contains("is Interactive: 'True' is Active: 'True'", Platform::LogType::Info));
    for (int i = 1; i <= 4; ++i) w.MoveTo(Vec2::LerpUnclamped({-2, -3}, {2, 3}, i / 4.0f));
    EXPECT_NEAR(b.piece->GetTransform().Position().x, 2.0f, 1e-3f);
    w.Up({2, 3});
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    EXPECT_TRUE(b.piece->HasWon());
    EXPECT_TRUE(probe.swipes.empty());
    EXPECT_EQ(w.Manager().GameStateManager()->CurrentGameState(), GameState::LEVEL_CLEARED); // its only condition
}

TEST(InputManager, SwipesStartOnEmptyGroundAndFollowTheWholeDisplacement) {
    struct Case {
        const char* what;
        Vec2 move; // pixels from the start
        std::vector<std::pair<SwipeState, Dir>> expected;
    };
    // The displacement must be longer than 50 pixels: (30, 40) has length 50 and gives only an END
    // without a direction. Past that the larger axis decides, so (80, -79) is RIGHT; on a tie the
    // vertical axis wins and its sign chooses UP or DOWN.
    const Case cases[] = {
        {"exactly the threshold is no swipe", {30, 40}, {{SwipeState::END, Dir::NONE}}},
        {"a tie goes up", {60, 60}, {{SwipeState::SWIPING, Dir::UP}, {SwipeState::END, Dir::UP}}},
        {"a tie downwards goes down", {-60, -60}, {{SwipeState::SWIPING, Dir::DOWN}, {SwipeState::END, Dir::DOWN}}},
        {"mostly left", {-80, 10}, {{SwipeState::SWIPING, Dir::LEFT}, {SwipeState::END, Dir::LEFT}}},
        {"mostly right", {80, -79}, {{SwipeState::SWIPING, Dir::RIGHT}, {SwipeState::END, Dir::RIGHT}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        SwipeProbe probe;
        const Vec2 start(540, 960);
        w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Down, 0, start); });
        // The state is SWIPING from the touch down on, though no event is raised until a direction
        // is known or the finger lifts.
        EXPECT_EQ(w.Inputs()->CurrentSwipeState(), SwipeState::SWIPING);
        w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Move, 0, start + c.move); });
        w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 0, start + c.move); });
        EXPECT_EQ(probe.swipes, c.expected);
        EXPECT_EQ(w.Inputs()->CurrentSwipeState(), SwipeState::NONE);
        EXPECT_EQ(w.Inputs()->CurrentSwipeDir(), Dir::NONE);
    }
}

// The direction is worked out anew from the start point: (100, 0) is RIGHT, then (100, 200) has
// the larger vertical part and becomes UP. The change raises another SWIPING event, and the END
// carries the last direction.
TEST(InputManager, DirectionCanChangeDuringOneSwipeAndASecondFingerIsIgnored) {
    PuzzleWorld w;
    w.StartLevel();
    SwipeProbe probe;
    const Vec2 start(540, 960);
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Down, 0, start); });
    w.Frame([&] {
        w.Input().OnTouch(Platform::TouchAction::Move, 0, start + Vec2(100, 0));
        // Finger 1 lands and lifts while finger 0 is still swiping. Neither may restart the swipe
        // or end it.
        w.Input().OnTouch(Platform::TouchAction::Down, 1, {100, 100});
    });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Move, 0, start + Vec2(100, 200)); });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 1, {100, 100}); });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 0, start + Vec2(100, 200)); });
    const std::vector<std::pair<SwipeState, Dir>> expected = {
        {SwipeState::SWIPING, Dir::RIGHT}, {SwipeState::SWIPING, Dir::UP}, {SwipeState::END, Dir::UP}};
    EXPECT_EQ(probe.swipes, expected);
}

TEST(InputManager, TouchesThatHitSomethingNotTakenNeitherHoldNorSwipe) {
    PuzzleWorld w;
    w.StartLevel();
    SwipeProbe probe;
    // One piece is not interactive, the other is a button moved to layer 10. Both still keep the
    // touch from counting as empty ground, so the move by (2, 2) raises no swipe.
    w.Piece("painted", QType::BUTTON, {0, 0, 0}, [](QuestObjectView& p) { p._isInteractive = false; });
    QuestObjectView& ghost = w.Piece("ghost", QType::BUTTON, {3, 0, 0});
    ghost.GetGameObject().SetLayer(10);
    for (Vec2 at : {Vec2(0, 0), Vec2(3, 0)}) {
        w.Down(at);
        w.MoveTo(at + Vec2(2, 2));
        w.Up(at + Vec2(2, 2));
        EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    }
    EXPECT_TRUE(probe.swipes.empty());
    EXPECT_FALSE(ghost.questButton.buttonPushed);

    // Outside the play column (a wide screen) a touch is logged and starts a swipe.
    w.Engine().Service<Platform::Screen>().SetSize(1536, 2048);
    // At 1536 x 2048 the column is 2048 * 9 / 16 = 1152 pixels wide and starts at (1536 - 1152) /
    // 2 = 192, so x = 100 lies in the left bar. The finger does not move, hence the END without a
    // direction.
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Down, 0, {100, 1000}); });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 0, {100, 1000}); });
    EXPECT_TRUE(w.Log().Contains("Pickup is out of boundaries", Platform::LogType::Info));
    ASSERT_EQ(probe.swipes.size(), 1u);
    EXPECT_EQ(probe.swipes[0], std::make_pair(SwipeState::END, Dir::NONE));
}

TEST(InputManager, PlayColumnIsTheCentredNineBySixteenStrip) {
    PuzzleWorld w;
    struct Case {
        const char* what;
        int width, height;
        float x;
        bool inside;
    };
    // The column is height * 9 / 16 wide, but no wider than the screen. For 1080 x 2340 that would
    // be about 1316, so the whole width counts; for 1536 x 2048 it runs from 192 to 1344. The left
    // edge belongs to it, the right edge does not.
    const Case cases[] = {
        {"9:16 left edge", 1080, 1920, 0, true},          {"9:16 right edge", 1080, 1920, 1079.9f, true},
        {"9:16 past the right", 1080, 1920, 1080, false}, {"9:19.5 narrower screen", 1080, 2340, 0, true},
        {"9:19.5 right edge", 1080, 2340, 1079.9f, true}, {"3:4 left bar", 1536, 2048, 191.9f, false},
        {"3:4 column start", 1536, 2048, 192, true},      {"3:4 column end", 1536, 2048, 1343.9f, true},
        {"3:4 right bar", 1536, 2048, 1344, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.Engine().Service<Platform::Screen>().SetSize(c.width, c.height);
        EXPECT_EQ(InputManager::IsInPlayColumn({c.x, 100}, true), c.inside);
    }
    // The loop leaves the screen at 3:4, so the size is set back before the edge and world point
    // checks. The top edge is open too: y = 1920 is outside.
    w.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    EXPECT_FALSE(InputManager::IsInPlayColumn({540, 1920}, true));
    EXPECT_FALSE(InputManager::IsInPlayColumn({540, -1}, true));
    EXPECT_TRUE(InputManager::IsInPlayColumn({5.3f, 9.5f}, false)); // world points go through the camera
    EXPECT_FALSE(InputManager::IsInPlayColumn({5.5f, 0}, false));
}

TEST(InputManager, RestingFingerDropsThePieceAfterTheHoverTime) {
    PuzzleWorld w;
    w.StartLevel();
    Board b = MakeBoard(w);
    w.Down({-2, -3});
    w.MoveTo({-1, -3});
    w.Rest(59); // 59 frames of rest: not yet past one second
    EXPECT_EQ(w.Inputs()->HeldObject(), b.piece);
    // Together with the 59 frames this passes the limit, and the piece is dropped although the
    // finger is still down.
    w.Rest(2);
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    EXPECT_NEAR(b.piece->GetTransform().Position().x, -2.0f, 1e-4f); // dropped on nothing: back to start
    // The same finger moves on and lifts, but must not take the piece along: a piece is picked up
    // by a press, not by a finger passing over.
    w.MoveTo({2, 3});
    w.Up({2, 3});
    EXPECT_NEAR(b.piece->GetTransform().Position().x, -2.0f, 1e-4f);
    EXPECT_FALSE(b.piece->HasWon());
}

// The cubes span -0.5 to 0.5 and 0.3 to 1.3, so -0.3 hits only the left and 1.1 only the right.
// Picking by the position at the end of the frame would take the wrong cube. The left one also
// gets that frame's travel, 1.1 - (-0.3) = 1.4.
TEST(InputManager, APressPicksWhatLiesWhereItBeganEvenWhenItMovesInTheSameFrame) {
    struct Case {
        const char* what;
        bool mouse;
    };
    for (const Case& c : {Case{"touch", false}, Case{"mouse", true}}) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        // Two overlapping cubes; the press begins on the left one only and ends the frame on
        // the right one only.
        QuestObjectView& left = w.Piece("left", QType::DRAG_N_DROP, {0, 0, 0}, {}, {1, 1}, 1);
        QuestObjectView& right = w.Piece("right", QType::DRAG_N_DROP, {0.8f, 0, 0}, {}, {1, 1}, 2);
        const Vec2 press = PuzzleWorld::ToScreen({-0.3f, 0});
        const Vec2 moved = PuzzleWorld::ToScreen({1.1f, 0});
        w.Input().SetTouchSupported(!c.mouse);
        w.Frame([&] {
            if (c.mouse) {
                w.Input().OnMouseButton(Platform::MouseButton::Left, true, press);
                w.Input().OnMouseMotion(moved);
            } else {
                w.Input().OnTouch(Platform::TouchAction::Down, 0, press);
                w.Input().OnTouch(Platform::TouchAction::Move, 0, moved);
            }
        });
        EXPECT_EQ(w.Inputs()->HeldObject(), &left);
        EXPECT_NEAR(left.GetTransform().Position().x, 1.4f, 1e-4f) << "and the move of that frame moves it";
        EXPECT_NEAR(right.GetTransform().Position().x, 0.8f, 1e-4f);
    }
}

// Leaving the play state drops the hold without a release, so no goal check runs. The touch itself
// is still down: back in MAIN_PHASE its move and lift do nothing, and it takes a new drag to win.
TEST(InputManager, StateChangeWhileHoldingForgetsThePieceWithoutARelease) {
    PuzzleWorld w;
    w.StartLevel();
    Board b = MakeBoard(w);
    w.Down({-2, -3});
    ASSERT_EQ(w.Inputs()->HeldObject(), b.piece);
    w.Log().Clear();
    // Kept to show further down that holding did change the sorting layer; otherwise finding the
    // initial one again would prove nothing.
    const int sortingWhileHeld = b.piece->Dragger()->spriteRenderer->SortingLayerId();
    w.EnterState(GameState::STORY_SCREEN);
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    EXPECT_FALSE(w.Log().Contains("Trying to drop")) << "no release, no goal check";
    // The dropped hold gives the piece back its layers, so pickups find it again.
    EXPECT_EQ(b.piece->GetGameObject().Layer(), 0);
    EXPECT_EQ(b.piece->Dragger()->spriteRenderer->SortingLayerId(), b.piece->Dragger()->initialSortingLayer);
    EXPECT_NE(sortingWhileHeld, b.piece->Dragger()->initialSortingLayer);
    w.EnterState(GameState::MAIN_PHASE);
    w.MoveTo({0, 0});
    w.Up({0, 0});
    EXPECT_NEAR(b.piece->GetTransform().Position().x, -2.0f, 1e-4f);
    w.Drag({-2, -3}, {2, 3});
    EXPECT_TRUE(b.piece->HasWon());
}

TEST(InputManager, PieceThatFallsAsleepWhileHeldIsLetGoAtTheLastFingerPosition) {
    PuzzleWorld w;
    w.StartLevel();
    Board b = MakeBoard(w);
    // Layer 2 is set here and on the listener below, so that locking it puts this piece to sleep
    // while it is held.
    b.piece->objectEventLayer = 2;
    w.Down({-2, -3});
    w.MoveTo({-1, -3});
    b.piece->questListener.eventListeningLayer = 2;
    b.piece->questListener.LockEventLayer(true);
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    EXPECT_FALSE(b.piece->IsAwake());
    // The release ran while the piece was already asleep: nothing was checked or reported.
    EXPECT_FALSE(w.Log().Contains("Trying to drop"));
    // But it left the held-piece layer, so once woken it can be picked up again.
    EXPECT_EQ(b.piece->GetGameObject().Layer(), 0);
    EXPECT_EQ(b.piece->Dragger()->spriteRenderer->SortingLayerId(), b.piece->Dragger()->initialSortingLayer);
    w.Up({-1, -3});
    b.piece->AwakeObject(true);
    // Without a goal check the piece was not sent home either: it still lies at (-1, -3), where
    // the finger left it, and is picked up there.
    w.Down({-1, -3});
    EXPECT_EQ(w.Inputs()->HeldObject(), b.piece);
}

TEST(InputManager, ATurningPieceCatchesUpWithAFingerThatStopsAfterAFastTurn) {
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& hand = w.Piece("hand", QType::ROTATION, {0, 0, 0}, {}, {5, 5});
    // Gives the point at an angle on a circle of radius 2 around the pivot, which stays within the
    // 5 x 5 piece.
    auto at = [](float deg) {
        return Vec2(std::cos(deg * Platform::MathF::kDegToRad), std::sin(deg * Platform::MathF::kDegToRad)) * 2.0f;
    };
    w.Down(at(0));
    // The loop stops at 120 because 135 is past 130, and the single move after it adds the last 10
    // degrees. The piece may lag behind so fast a finger; the resting frames must close the gap.
    for (float deg = 15; deg <= 130; deg += 15) w.MoveTo(at(deg)); // 15 degrees a frame, ends at 120
    w.MoveTo(at(130));
    w.Rest(3); // the finger stays on the piece, still held
    ASSERT_EQ(w.Inputs()->HeldObject(), &hand);
    float z = hand.GetTransform().EulerAngles().z;
    EXPECT_NEAR(z, 130.0f, 0.5f) << "the piece stands under the resting finger, not short of it";
    w.Up(at(130));
    EXPECT_NEAR(hand.GetTransform().EulerAngles().z, 130.0f, 0.05f);
}

// A card dragged in from the collection (stand-in): records what the input manager calls.
struct FakeCard final : Platform::Component, IQuestObject {
    int moves = 0;
    int releases = 0;
    void Activate(Vec2) override {}
    void Move(Vec2, Vec2) override { ++moves; }
    void Release(Vec2) override { ++releases; }
    void AwakeObject(bool) override {}
    bool IsWinCondition() const override { return false; }
    int CurrentGoalLayer() const override { return 0; }
    Vec3 WinPosition() const override { return {}; }
    bool IsAwake() const override { return true; }
    bool IsInteractive() const override { return true; }
    bool IsWinGroup() const override { return false; }
    int WinGroupNumber() const override { return 0; }
    bool HasWon() const override { return false; }
    std::string LogName() const override { return Name(); }
    bool IsHinting() override { return false; }
    Platform::Transform* HintTransform() override { return &GetTransform(); }
};

// The card is taken inside the swipe event, so the first 100 pixels only hand it over; the next
// move is the one counted, and the lift releases it. In the second half the hand-over is called
// directly while a piece is held: the piece is let go and ends at home, the card's releases stay
// at 1, and the lift makes them 2.
TEST(InputManager, CardHandOverTakesTheFingerAndBlocksPickupsUntilTheNextInputTick) {
    PuzzleWorld w;
    w.StartLevel();
    SwipeProbe probe;
    Board b = MakeBoard(w);
    auto& card = w.Engine().CreateGameObject("card").AddComponent<FakeCard>();
    // An upward swipe hands a card over, as the in-level screen does.
    struct HandOver {
        InputManager* input;
        FakeCard* card;
        void OnSwipe(const void*, const InputManager::SwipeArgs& e) {
            if (e.Value2() == Dir::UP && input->HeldObject() != card) input->RegisterCardDragIn(card);
        }
    } handOver{w.Inputs(), &card};
    InputManager::OnSwipe.Add<&HandOver::OnSwipe>(&handOver);
    const Vec2 start(540, 300);
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Down, 0, start); });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Move, 0, start + Vec2(0, 100)); });
    EXPECT_EQ(w.Inputs()->HeldObject(), &card);
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Move, 0, start + Vec2(0, 200)); });
    w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 0, start + Vec2(0, 200)); });
    // The static event knows this local object by address, so it is removed before the object goes
    // out of scope.
    InputManager::OnSwipe.Remove<&HandOver::OnSwipe>(&handOver);
    EXPECT_EQ(card.moves, 1);
    EXPECT_EQ(card.releases, 1);
    EXPECT_EQ(probe.swipes.size(), 1u); // no END: the touch's end released the card instead
    // With no END raised the state is left at SWIPING, whereas an ordinary swipe ends at NONE.
    EXPECT_EQ(w.Inputs()->CurrentSwipeState(), SwipeState::SWIPING);

    // A hand-over made between input ticks blocks the pickup of the next tick and releases
    // the held piece first.
    w.Down({-2, -3});
    ASSERT_EQ(w.Inputs()->HeldObject(), b.piece);
    w.Inputs()->RegisterCardDragIn(&card);
    EXPECT_EQ(card.releases, 1);
    EXPECT_NEAR(b.piece->GetTransform().Position().x, -2.0f, 1e-4f);
    w.Up({-2, -3});
    EXPECT_EQ(card.releases, 2);
}

TEST(InputManager, TiltIsBroadcastInEveryStateAndTheMouseStandsInForTouch) {
    PuzzleWorld w;
    SwipeProbe probe;
    w.Input().SetGyroSupported(true);
    w.Input().SetGyroEnabled(true);
    // The x and y rates are multiplied by 20, so (0.5, -0.25) becomes (10, -5), and z is dropped.
    w.Frame([&] { w.Input().OnGyro({0.5f, -0.25f, 3}); }); // still in START_MENU
    ASSERT_FALSE(probe.tilts.empty());
    EXPECT_EQ(probe.tilts.back(), Vec2(10, -5));

    w.StartLevel();
    Board b = MakeBoard(w);
    w.Input().SetTouchSupported(false);
    // The gyro is zeroed and the record cleared, so that the tilt checked at the end comes from
    // the mouse.
    w.Input().OnGyro({0, 0, 0});
    probe.tilts.clear();
    const Vec2 from = PuzzleWorld::ToScreen({-2, -3});
    const Vec2 to = PuzzleWorld::ToScreen({2, 3});
    w.Frame([&] { w.Input().OnMouseMotion(from); });
    w.Frame([&] { w.Input().OnMouseButton(Platform::MouseButton::Left, true, from); });
    EXPECT_EQ(w.Inputs()->HeldObject(), b.piece);
    w.Frame([&] { w.Input().OnMouseMotion(to); });
    w.Frame([&] { w.Input().OnMouseButton(Platform::MouseButton::Left, false, to); });
    EXPECT_TRUE(b.piece->HasWon());
    ASSERT_FALSE(probe.tilts.empty()); // the mouse movement in pixels
    EXPECT_NEAR(probe.tilts.back().x, to.x - from.x, 1e-3f);
}

} // namespace
} // namespace PuzzleTest
