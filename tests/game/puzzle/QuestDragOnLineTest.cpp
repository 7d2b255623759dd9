/*
 * Drives pieces that slide along a line segment by calling Activate, Move and Release directly,
 * without going through screen touches. A move projects the finger onto the segment and publishes
 * how far along the piece is; a release decides the goal and may start a coroutine that slides the
 * piece to an end. The tests therefore check the decision right after the release and the resting
 * place only after stepping frames. A second piece that listens to the slider shows that the
 * published values continue during that slide.
 */
#include "PuzzleWorld.h"

#include <gtest/gtest.h>

namespace PuzzleTest {
namespace {

// A slider on the segment (0, 0) -> (4, 0) in level-parent coordinates.
QuestObjectView& Slider(PuzzleWorld& w, bool winCondition = true, Vec3 at = {0, 0, 0}) {
    return w.Piece("slider", QType::DRAG_ON_LINE, at, [&](QuestObjectView& p) {
        p._isWinCondition = winCondition;
        p.questLineDragger.startPos = {0, 0};
        p.questLineDragger.endPos = {4, 0};
    });
}

TEST(DragOnLine, FollowsTheFingerOnTheSegmentAndPublishesTheSquaredFraction) {
    PuzzleWorld w;
    w.StartLevel();
    // The piece starts at z = 2 so that the flattening to 0 checked below can be seen.
    QuestObjectView& slider = Slider(w, true, {0, 0, 2});
    struct Probe {
        std::vector<float> values;
        void On(const void*, const QuestObjectView::LayerChangeArgs& e) { values.push_back(e.Value2()); }
    } probe;
    // The event is shared by all pieces and keeps a pointer to this local probe, so the handler
    // has to be removed before the probe goes out of scope.
    QuestObjectView::OnQuestLineDragged.Add<&Probe::On>(&probe);
    slider.Activate({0.5f, -0.25f}); // grabbed 0.5 left of and 0.25 below the pivot
    // The distance is the length of the grab offset (0.5, -0.25): the root of 0.3125, which is
    // 0.559017.
    EXPECT_TRUE(w.Log().Contains("Distance: 0.559017 manual Y: 0.25", Platform::LogType::Info));
    // The finger's x of 2.5 less the grab offset of 0.5 gives 2, and the height drops out in the
    // projection. 2 of 4 is 0.5, published squared as 0.25.
    slider.Move({}, {2.5f, 3.0f}); // projected with the offset: halfway
    const Vec3 halfway = slider.GetTransform().Position();
    slider.Move({}, {40, 1}); // far beyond the end
    slider.Move({}, {-40, 1}); // far before the start
    QuestObjectView::OnQuestLineDragged.Remove<&Probe::On>(&probe);
    EXPECT_NEAR(halfway.x, 2.0f, 1e-5f);
    EXPECT_EQ(halfway.z, 0.0f); // dragging flattens z
    ASSERT_EQ(probe.values.size(), 3u);
    EXPECT_NEAR(probe.values[0], 0.25f, 1e-6f);
    // Beyond the ends the fraction is clamped, so the results are exactly 1 and 0 and can be
    // compared without a tolerance.
    EXPECT_EQ(probe.values[1], 1.0f);
    EXPECT_EQ(probe.values[2], 0.0f);
}

// The line is 4 long: by default a release within 15 % of it (0.6) is captured by an end; without
// a share the distance alone (0.1) counts.
TEST(DragOnLine, ReleaseSnapsToAnEndWithinTheCaptureDistance) {
    struct Case {
        const char* what;
        float releaseX;
        bool winCondition;
        bool reached;
        int layer;
        bool snaps;
        float finalX;
        // The share comes last and has a default, so only the rows that switch it off need to name
        // it.
        float share = Tovanel::ILVO::QuestDragOnLine::kDefaultCaptureShare;
    };
    // The rows lie on both sides of each limit: 0.55 and 0.65 around 0.6, 0.05 and 0.15 around
    // 0.1. Snapping and reaching are separate results: the start captures the piece without
    // counting as a goal, and a release exactly on the end counts with no way left to slide.
    const Case cases[] = {
        {"0.05 before the end", 3.95f, true, true, -1, true, 4},
        {"exactly on the end", 4, true, true, -1, false, 4},
        {"0.55 before the end", 3.45f, true, true, -1, true, 4},
        {"0.65 before the end", 3.35f, true, false, 0, false, 3.35f},
        {"0.15 before the end without a share", 3.85f, true, false, 0, false, 3.85f, 0.0f},
        {"0.05 before the end without a share", 3.95f, true, true, -1, true, 4, 0.0f},
        {"0.5 after the start", 0.5f, true, false, 0, true, 0},
        {"middle", 2, true, false, 0, false, 2},
        {"not a win condition", 3.95f, false, false, 0, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        QuestObjectView& slider = Slider(w, c.winCondition);
        // The share is set after the piece was created and activated, so it must be read no
        // earlier than the touch.
        slider.questLineDragger.captureShare = c.share;
        // Grabbing exactly at the pivot leaves no offset, so releaseX is also the place where the
        // slider stands on release.
        slider.Activate({0, 0});
        slider.Move({}, {c.releaseX, 0});
        slider.Release({c.releaseX, 0});
        // No frame has run since the release: the goal is decided at once, while the piece may
        // still be on its way to the end.
        EXPECT_EQ(slider.HasWon(), c.reached);
        EXPECT_EQ(slider.CurrentGoalLayer(), c.layer);
        EXPECT_EQ(slider.questLineDragger.snappingCoroutine.IsRunning(), c.snaps);
        EXPECT_EQ(slider.GetGameObject().Layer(), 0);
        w.Step(90);
        EXPECT_NEAR(slider.GetTransform().Position().x, c.finalX, 1e-5f);
        EXPECT_FALSE(slider.questLineDragger.snappingCoroutine.IsRunning());
    }
}

TEST(DragOnLine, FollowersEndWhereTheSnapPutsTheirLeader) {
    struct Case {
        const char* what;
        float releaseX;
        float followerY;
        bool cleared;
    };
    const Case cases[] = {
        {"snapped to the end: the deck lands and the level clears", 3.9f, -2, true},
        {"snapped back to the start: the deck goes back up", 0.1f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWorld w;
        w.StartLevel();
        // A lever that is no win condition drives a deck from (5, 3) down to its goal (5, -2).
        QuestObjectView& lever = w.Piece("lever", QType::DRAG_ON_LINE, {0, 0, 0}, [](QuestObjectView& p) {
            // This leaves the deck as the level's only win condition, so the level can clear only
            // through the follower.
            p._isWinCondition = false;
            p.objectEventLayer = 1;
            p.questLineDragger.endPos = {4, 0};
            p.questLineDragger.lineSnappingDistance = 0.15f;
        });
        QuestObjectView& deck = w.Piece("deck", QType::MEETING, {5, 3, 0}, [](QuestObjectView& p) {
            p._isInteractive = false;
            p.questListener.listensToObjects = true;
            // The deck hears the lever because this number equals the lever's objectEventLayer.
            p.questListener.eventListeningLayer = 1;
            p.questListener.listeningChangesPosition = true;
            p.questListener.startPosition = {5, 3, 0};
            p.questListener.goalPosition = {5, -2, 0};
        });
        lever.Activate({0, 0});
        // Going through the middle first pulls the deck down, so in the second case it has a real
        // way back up.
        lever.Move({}, {2, 0});
        lever.Move({}, {c.releaseX, 0});
        lever.Release({c.releaseX, 0});
        EXPECT_FALSE(deck.HasWon()) << "the finger left the deck short of its goal";
        // The finger is gone, so only the lever's slide can carry the deck on. At 3.9 the lever
        // stood at 0.975 of its line; the slide has to publish the rest up to 1, or the deck would
        // stay short of y = -2.
        w.Step(90);
        EXPECT_NEAR(deck.GetTransform().Position().y, c.followerY, 1e-4f);
        EXPECT_EQ(deck.HasWon(), c.cleared);
        EXPECT_EQ(w.Manager().GameStateManager()->CurrentGameState() == GameState::LEVEL_CLEARED, c.cleared);
    }
}

TEST(DragOnLine, LineFrameIsTheParentWithLocalCoordinates) {
    PuzzleWorld w;
    w.StartLevel();
    Platform::GameObject& rail = w.Engine().CreateGameObject("rail", w.LevelContent());
    rail.GetTransform().SetPosition({1, 2, 0});
    rail.GetTransform().SetRotation(Platform::Quat::AboutZ(90));
    QuestObjectView& slider = w.Piece("slider", QType::DRAG_ON_LINE, {1, 2, 0}, [&](QuestObjectView& p) {
        // The piece joins the rail while it is still inactive, so its creation step already sees
        // the rail as its parent.
        p.GetTransform().SetParent(&rail.GetTransform(), true);
        p.questLineDragger.useLocalCdnts = true;
        p.questLineDragger.endPos = {2, 0};
    });
    // The rail's quarter turn takes the local end (2, 0) to (0, 2), and its position (1, 2) moves
    // that to (1, 4).
    const Vec2 end = slider.questLineDragger.InternalEndPos();
    EXPECT_NEAR(end.x, 1.0f, 1e-5f);
    EXPECT_NEAR(end.y, 4.0f, 1e-5f);
    rail.GetTransform().SetPosition({0, 0, 0}); // the frame carries the line along
    EXPECT_NEAR(slider.questLineDragger.InternalEndPos().y, 2.0f, 1e-5f);
}

} // namespace
} // namespace PuzzleTest
