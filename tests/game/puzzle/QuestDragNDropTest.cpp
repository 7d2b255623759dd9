#include "PuzzleWorld.h"

#include <gtest/gtest.h>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::DragNDropGoalContainer;

class DragNDrop : public ::testing::Test {
protected:
    // The level has to run before a piece is built, because pieces are created under the level's
    // content and register with its registry.
    void SetUp() override {
        w.StartLevel();
        table = &w.Engine().CreateGameObject("table");
    }

    // Gives the piece a full way back: the table as start parent and its first position as start
    // position. The lambda may capture by reference and move the goals out because w.Piece calls
    // it once, before it returns and before the piece is activated.
    QuestObjectView& Piece(const std::string& name, Vec3 start, std::vector<DragNDropGoalContainer> goals,
                           bool resetLayer = false) {
        return w.Piece(name, QType::DRAG_N_DROP, start, [&](QuestObjectView& p) {
            p.startParentObject = PuzzleWorld::Ref(*table);
            p.startPosition = start;
            p.endPositions = std::move(goals);
            p.resetLayer = resetLayer;
        });
    }
    // The place is where the piece lands and is independent of the spot's own position; win and
    // layer are what the piece reports after a successful drop.
    static DragNDropGoalContainer Goal(Platform::Component& spot, Vec3 place, bool win = true, int layer = 0) {
        return {PuzzleWorld::Ref(spot), place, win, layer};
    }
    // Picks the piece up at its position and drops it at `to` (world).
    static void DropAt(QuestObjectView& piece, Vec2 to) {
        // Move takes the finger's way first and its world position second. From (-2, -3) to (2, 3)
        // that is (4, 6) and (2, 3), the same values the first test passes by hand.
        const Vec2 from = piece.GetTransform().Position().XY();
        piece.Activate(from);
        piece.Move(to - from, to);
        piece.Release(to);
    }
    // Relies on the sprite renderer that PuzzleWorld adds to each object it builds; there is no
    // null check.
    static int SortingLayer(QuestObjectView& p) {
        return p.GetGameObject().GetComponent<Platform::SpriteRenderer>()->SortingLayerId();
    }

    PuzzleWorld w;
    Platform::GameObject* table = nullptr;
};

TEST_F(DragNDrop, DropOnAFreeSpotPlacesThePieceThereAndAFullSpotSendsItBack) {
    GoalObjectView& spot = w.Spot("nest", {2, 3, 0});
    EXPECT_EQ(spot.GetGameObject().Layer(), 8);
    QuestObjectView& egg = Piece("egg", {-2, -3, 0}, {Goal(spot, {2, 4.5f, 0}, true, 4)});

    egg.Activate({-2, -3});
    EXPECT_EQ(egg.GetGameObject().Layer(), 9);
    EXPECT_EQ(SortingLayer(egg), 7); // drawn on "ActiveObject" while held
    egg.Move({4, 6}, {2, 3});
    egg.Release({2, 3});
    EXPECT_TRUE(egg.HasWon());
    EXPECT_EQ(egg.CurrentGoalLayer(), 4);
    EXPECT_EQ(egg.GetTransform().Parent(), &spot.GetTransform());
    EXPECT_NEAR(egg.GetTransform().Position().y, 4.5f, 1e-5f);
    EXPECT_EQ(egg.GetGameObject().Layer(), 0);
    EXPECT_EQ(SortingLayer(egg), 7); // resetLayer false: stays on "ActiveObject"
    ASSERT_EQ(spot.GoalChildren().size(), 1u);
    EXPECT_TRUE(w.Log().Contains("Trying to drop on: nest", Platform::LogType::Info));

    // Lifted off, the egg still occupies the single spot, but putting it back is a correct move.
    DropAt(egg, {2, 3});
    EXPECT_FALSE(w.Log().Contains("Couldn't register child on goal object"));
    EXPECT_TRUE(egg.HasWon());
    EXPECT_EQ(egg.GetTransform().Parent(), &spot.GetTransform());
    EXPECT_EQ(spot.GoalChildren().size(), 1u);

    // Another piece still finds the single spot taken.
    QuestObjectView& stone = Piece("stone", {-3, -3, 0}, {Goal(spot, {2, 4.5f, 0}, true, 5)});
    DropAt(stone, {2, 3.4f});
    EXPECT_TRUE(w.Log().Contains("Couldn't register child on goal object: nest", Platform::LogType::Error));
    EXPECT_FALSE(stone.HasWon());

    // Dropped on empty ground, the egg goes home and frees the spot.
    DropAt(egg, {-4, 0});
    EXPECT_FALSE(egg.HasWon());
    EXPECT_EQ(egg.CurrentGoalLayer(), 4); // a failed check keeps the last layer
    EXPECT_EQ(egg.GetTransform().Parent(), &table->GetTransform());
    EXPECT_NEAR(egg.GetTransform().Position().x, -2.0f, 1e-5f);
    EXPECT_TRUE(spot.GoalChildren().empty());
    EXPECT_EQ(SortingLayer(egg), 0);
}

TEST_F(DragNDrop, APieceWithoutAStartParentLeavesTheSpotWhenItIsSentBack) {
    GoalObjectView& spot = w.Spot("nest", {2, 3, 0});
    QuestObjectView& egg = w.Piece("egg", QType::DRAG_N_DROP, {-2, -3, 0}, [&](QuestObjectView& p) {
        p.startPosition = {-2, -3, 0};
        p.endPositions = {Goal(spot, {2, 3, 0})};
    });
    Platform::Transform* home = egg.GetTransform().Parent();
    DropAt(egg, {2, 3});
    ASSERT_EQ(egg.GetTransform().Parent(), &spot.GetTransform());
    DropAt(egg, {-4, 0}); // on nothing: back to the start
    EXPECT_EQ(egg.GetTransform().Parent(), home);
    EXPECT_NEAR(egg.GetTransform().Position().x, -2.0f, 1e-5f);
    w.Engine().DestroyImmediate(spot.GetGameObject());
    EXPECT_TRUE(egg.GetGameObject().IsActiveInHierarchy()) << "the egg does not vanish with the spot";
}

TEST_F(DragNDrop, SpotsThatTakeSeveralPiecesNonWinSpotsAndMissingSpotViews) {
    GoalObjectView& basket = w.Spot("basket", {2, 0, 0}, true);
    GoalObjectView& puddle = w.Spot("puddle", {-2, 2, 0});
    Platform::GameObject& rock = w.Object("rock", {0, 4, 0}); // a collider, but no spot view
    rock.SetActive(true);
    // The two pieces share the basket but have their own places in it, and only a asks for its
    // sorting layer to be restored after the drop.
    QuestObjectView& a = Piece("a", {-3, -5, 0}, {Goal(basket, {1.5f, 1, 0})}, true);
    QuestObjectView& b = Piece("b", {-1, -5, 0}, {Goal(basket, {2.5f, 1, 0})});
    QuestObjectView& c = Piece("c", {1, -5, 0}, {Goal(puddle, {-2, 2, 0}, false)});
    // Built directly because Goal takes a component, while the rock is referenced as a plain game
    // object.
    QuestObjectView& d = Piece("d", {3, -5, 0}, {DragNDropGoalContainer(PuzzleWorld::Ref(rock), {0, 4, 0}, true, 0)});
    DropAt(a, {2, 0});
    DropAt(b, {2, 0});
    EXPECT_TRUE(a.HasWon());
    EXPECT_TRUE(b.HasWon());
    EXPECT_EQ(basket.GoalChildren().size(), 2u);
    EXPECT_EQ(SortingLayer(a), 0); // resetLayer true

    DropAt(c, {-2, 2}); // placed there first, then sent back: a non-win spot never keeps a piece
    EXPECT_FALSE(c.HasWon());
    EXPECT_TRUE(puddle.GoalChildren().empty());
    EXPECT_NEAR(c.GetTransform().Position().x, 1.0f, 1e-5f);

    DropAt(d, {0, 4});
    EXPECT_TRUE(w.Log().Contains("Couldn't find GoalObjectView on: rock", Platform::LogType::Error));
    EXPECT_FALSE(d.HasWon());
}

// Both entries name the same spot. The first registers the coat and sets layer 2; the second finds
// the single spot taken and logs an error, but this later failure neither undoes the win nor
// replaces 2 with 3.
TEST_F(DragNDrop, TwoEntriesForOneSingleSpotKeepTheFirstSuccess) {
    GoalObjectView& spot = w.Spot("hook", {0, 2, 0});
    QuestObjectView& coat = Piece("coat", {0, -4, 0}, {Goal(spot, {0, 3, 0}, true, 2), Goal(spot, {0, 3, 0}, true, 3)});
    DropAt(coat, {0, 2});
    EXPECT_TRUE(coat.HasWon());
    EXPECT_EQ(coat.CurrentGoalLayer(), 2);
    EXPECT_TRUE(w.Log().Contains("Couldn't register child on goal object: hook", Platform::LogType::Error));
}

TEST_F(DragNDrop, CoveredSpotsAndDropsOutsideThePlayColumnSendThePieceBack) {
    GoalObjectView& spot = w.Spot("shelf", {-1, 1, 0});
    // The 2 x 2 curtain fully covers the 1 x 1 shelf, and the drop looks at what is drawn on top,
    // so the shelf underneath is not tried.
    Platform::GameObject& curtain = w.Object("curtain", {-1, 1, 0}, {2, 2}, 0, 0); // drawn above the spot
    QuestObjectView& cup = Piece("cup", {1, -4, 0}, {Goal(spot, {-1, 1, 0})});
    curtain.SetActive(true);
    DropAt(cup, {-1, 1});
    EXPECT_TRUE(w.Log().Contains("Trying to drop on: curtain"));
    EXPECT_FALSE(cup.HasWon());
    curtain.SetActive(false);

    // 1080 pixels at 100 per unit make the column 10.8 units wide, so it ends at 5.4 on either
    // side of the centre.
    DropAt(cup, {6, 1}); // x = 6 lies right of the 1080-pixel column
    EXPECT_TRUE(w.Log().Contains("Trying to drop out of boundaries", Platform::LogType::Info));
    EXPECT_NEAR(cup.GetTransform().Position().x, 1.0f, 1e-5f);

    // The same drop as the first one now works, so the two refused drops have used up neither the
    // cup nor the shelf.
    DropAt(cup, {-1, 1});
    EXPECT_TRUE(cup.HasWon());
}

TEST_F(DragNDrop, ADropOnAPieceSittingOnASpotCountsOnThatSpot) {
    GoalObjectView& cup = w.Spot("cup", {0, 2, 0}, true, {3, 1});
    // Placed pieces go back to their own sorting layer, above the spot's.
    QuestObjectView& first = Piece("first", {-3, -4, 0}, {Goal(cup, {0, 2, 0})}, true);
    QuestObjectView& second = Piece("second", {-1, -4, 0}, {Goal(cup, {0.5f, 2, 0})}, true);
    QuestObjectView& guest = Piece("guest", {1, -4, 0}, {Goal(cup, {-0.5f, 2, 0}, false)}, true);
    DropAt(first, {0, 2});
    ASSERT_TRUE(first.HasWon());
    // The first piece now covers the spot's middle; a drop right on it finds the spot under it.
    DropAt(second, {0, 2});
    EXPECT_TRUE(w.Log().Contains("Trying to drop on: first"));
    EXPECT_TRUE(second.HasWon());
    EXPECT_EQ(second.GetTransform().Parent(), &cup.GetTransform());
    DropAt(guest, {0.5f, 2}); // on the second piece: the cup refuses this one as before
    EXPECT_FALSE(guest.HasWon());
    EXPECT_NEAR(guest.GetTransform().Position().x, 1.0f, 1e-5f);
    EXPECT_EQ(cup.GoalChildren().size(), 2u);
}

TEST_F(DragNDrop, TheCarriedPiecesOwnChildrenNeverCatchItsDrop) {
    GoalObjectView& tray = w.Spot("tray", {2, 2, 0});
    QuestObjectView& envelope = Piece("envelope", {-2, -3, 0}, {Goal(tray, {2, 2, 0})});
    // A flap under the envelope with a collider of its own, drawn above the spot.
    Platform::GameObject& flap = w.Object("flap", {-2, -3, 0}, {1, 1}, 0, 5);
    flap.GetTransform().SetParent(&envelope.GetTransform(), true);
    flap.SetActive(true);
    DropAt(envelope, {2, 2});
    EXPECT_FALSE(w.Log().Contains("Trying to drop on: flap"));
    EXPECT_TRUE(envelope.HasWon());
}

} // namespace
} // namespace PuzzleTest
