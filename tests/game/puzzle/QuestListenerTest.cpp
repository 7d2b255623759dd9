/*
 * Checks how pieces react to the rotation and line-drag events of other pieces, and how a reached
 * goal locks an event layer. Build sets up six pieces in a fresh PuzzleWorld; the tests raise the
 * static events by hand, with the mover as sender, and read the results back through Z, X and
 * Colour. Effects add up from one raise to the next, so the order of the raises matters. The lock
 * test builds its own pieces and works the latch through Activate and Release.
 */
#include "PuzzleWorld.h"

#include <gtest/gtest.h>

namespace PuzzleTest {
namespace {

using Tovanel::ILVO::QuestListener;
using Args = QuestObjectView::LayerChangeArgs;

// Borrowed pointers to pieces of the world given to Build; they must not be used after that world
// is gone.
struct Listeners {
    QuestObjectView* mover; // publishes on layer 5 and listens to it itself
    QuestObjectView* turner; // rotation mode, 2 degrees per unit
    QuestObjectView* slider; // position mode, 0.1 per degree, (0,0) -> (3,0) local
    QuestObjectView* tinter; // colour mode, white -> black
    QuestObjectView* deaf; // rotation mode on layer 6
    QuestObjectView* sleeper; // rotation mode, put to sleep
};

// The deaf and sleeper pieces share the turner's rotation settings, so an angle of 0 on them can
// be put down to the layer or the sleep alone.
Listeners Build(PuzzleWorld& w) {
    auto listener = [](int layer, auto mode) {
        return [layer, mode](QuestObjectView& p) {
            p._isWinCondition = false;
            p.questListener.listensToObjects = true;
            p.questListener.eventListeningLayer = layer;
            mode(p.questListener);
        };
    };
    auto rotation = [](QuestListener& l) {
        l.listeningChangesRotation = true;
        l.listeningRotationSpeed = 2;
    };
    Listeners s{};
    s.mover = &w.Piece("mover", QType::ROTATION, {0, 0, 0}, [&](QuestObjectView& p) {
        listener(5, rotation)(p);
        p.objectEventLayer = 5;
    });
    s.turner = &w.Piece("turner", QType::MEETING, {2, 2, 0}, listener(5, rotation));
    s.slider = &w.Piece("slider", QType::MEETING, {0, 0, 0}, [&](QuestObjectView& p) {
        listener(5, [](QuestListener& l) {
            l.listeningChangesPosition = true;
            l.listeningChangesRotation = true; // position wins
            l.listeningTranslationSpeed = 0.1f;
            l.goalPosition = {3, 0, 0};
        })(p);
        // The shared listener setup has just cleared this flag, so it has to be set after that
        // call; the slider is the piece whose HasWon is tested.
        p._isWinCondition = true;
    });
    s.tinter = &w.Piece("tinter", QType::MEETING, {-2, 2, 0}, listener(5, [](QuestListener& l) {
                            l.listeningChangesColor = true;
                            l.goalColor = Platform::Rgba::Black();
                        }));
    s.deaf = &w.Piece("deaf", QType::MEETING, {2, -2, 0}, listener(6, rotation));
    s.sleeper = &w.Piece("sleeper", QType::MEETING, {-2, -2, 0}, listener(5, rotation));
    s.sleeper->AwakeObject(false);
    return s;
}

float Z(QuestObjectView* p) { return p->GetTransform().EulerAngles().z; }
float X(QuestObjectView* p) { return p->GetTransform().LocalPosition().x; }
Platform::Rgba Colour(QuestObjectView* p) {
    return p->GetGameObject().GetComponent<Platform::SpriteRenderer>()->GetColor();
}

TEST(QuestListener, RotationEventsTurnOrMoveTheListenersOfTheirLayerOnly) {
    PuzzleWorld w;
    w.StartLevel();
    Listeners s = Build(w);
    ASSERT_EQ(s.slider->questListener.totalTransDir, Vec3(3, 0, 0));

    // One change of 10 gives 10 x 2 = 20 degrees on the turner and 10 x 0.1 = 1 unit on the
    // slider.
    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, 10.0f));
    EXPECT_NEAR(Z(s.turner), 20.0f, 1e-3f);
    EXPECT_NEAR(X(s.slider), 1.0f, 1e-5f);
    EXPECT_EQ(Colour(s.tinter), Platform::Rgba::White()); // colour ignores rotation pieces
    EXPECT_EQ(Z(s.deaf), 0.0f);
    EXPECT_EQ(Z(s.sleeper), 0.0f);
    EXPECT_EQ(Z(s.mover), 0.0f); // does not follow itself

    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, 0.0f)); // no change: nothing
    // A negative change runs both back from where they stand: 1 - 0.5 = 0.5 units and 20 - 10 = 10
    // degrees.
    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, -5.0f));
    EXPECT_NEAR(X(s.slider), 0.5f, 1e-5f);
    EXPECT_NEAR(Z(s.turner), 10.0f, 1e-3f);

    // Within a tenth of the whole path the slider jumps onto the goal and reports it once,
    // without taking a goal layer.
    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, 22.0f)); // 0.5 + 2.2 = 2.7
    // A tenth of the 3-unit path is 0.3, so at 2.7 the slider stands on the edge of that window
    // and must not count as there yet.
    EXPECT_NEAR(X(s.slider), 2.7f, 1e-5f);
    EXPECT_FALSE(s.slider->HasWon());
    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, 0.5f)); // 0.25 short of 3
    EXPECT_EQ(X(s.slider), 3.0f);
    EXPECT_TRUE(s.slider->HasWon());
    EXPECT_EQ(s.slider->CurrentGoalLayer(), 0);
    // This is a step of just 0.1, less than the 0.3 window, yet moving away must still cancel the
    // goal.
    QuestObjectView::OnQuestObjectRotated.Raise(s.mover, Args(5, -1.0f));
    EXPECT_FALSE(s.slider->HasWon()); // left the goal again
}

TEST(QuestListener, LineEventsTurnBySpeedTimesTheValueMoveBetweenEndsAndTint) {
    PuzzleWorld w;
    w.StartLevel();
    Listeners s = Build(w);
    // The turner adds up every value, while the slider and the tinter take the latest one as a
    // place between their two ends; 0.5 after the clamped 1 therefore brings them back to the
    // middle.
    for (float t : {0.25f, 0.25f, 1.5f}) QuestObjectView::OnQuestLineDragged.Raise(s.mover, Args(5, t));
    EXPECT_NEAR(Z(s.turner), 2 * (0.25f + 0.25f + 1.5f), 1e-3f); // keeps turning while dragged
    EXPECT_EQ(X(s.slider), 3.0f); // t clamped to 1
    EXPECT_EQ(Colour(s.tinter), Platform::Rgba::Black());
    QuestObjectView::OnQuestLineDragged.Raise(s.mover, Args(5, 0.5f));
    EXPECT_NEAR(X(s.slider), 1.5f, 1e-5f);
    EXPECT_NEAR(Colour(s.tinter).r, 0.5f, 1e-5f);
}

TEST(QuestListener, ReachingAGoalLocksTheListeningLayerAndPutsItsPiecesToSleep) {
    PuzzleWorld w;
    w.StartLevel();
    QuestObjectView& gear1 = w.Piece("gear1", QType::ROTATION, {0, 0, 0}, [](QuestObjectView& p) {
        p.objectEventLayer = 4;
        p._isWinCondition = false;
    });
    QuestObjectView& gear2 = w.Piece("gear2", QType::ROTATION, {2, 0, 0}, [](QuestObjectView& p) {
        p.objectEventLayer = 4;
        p._isWinCondition = false;
    });
    QuestObjectView& bystander = w.Piece("bystander", QType::BUTTON, {-2, 0, 0}, [](QuestObjectView& p) {
        p.objectEventLayer = 3;
        p._isWinCondition = false;
    });
    // Not a listener itself, but its goal locks layer 4.
    QuestObjectView& latch = w.Piece("latch", QType::BUTTON, {0, 3, 0}, [](QuestObjectView& p) {
        p.questListener.eventListeningLayer = 4;
        p.questListener.reachingGoalLocksListeningLayer = true;
        p._isWinCondition = false;
    });
    latch.Release({0, 3}); // not pushed: no goal, no lock
    EXPECT_TRUE(gear1.IsAwake());
    latch.Activate({0, 3});
    latch.Release({0, 3});
    EXPECT_FALSE(gear1.IsAwake());
    EXPECT_FALSE(gear2.IsAwake());
    EXPECT_TRUE(bystander.IsAwake());
    EXPECT_TRUE(latch.IsAwake());
    // Pieces log their own layer whether or not it matches, so the bystander on layer 3 leaves a
    // line although it stays awake.
    EXPECT_TRUE(w.Log().Contains("Lock layer '4' and my layer is: 3", Platform::LogType::Info));
    EXPECT_TRUE(w.Log().Contains("Lock layer '4' and my layer is: 4", Platform::LogType::Info));

    // A layer nobody uses only produces the log lines.
    w.Log().Clear();
    latch.questListener.eventListeningLayer = 99;
    latch.questListener.LockEventLayer(true);
    EXPECT_TRUE(bystander.IsAwake());
    // Sleeping pieces log as well: gear1, gear2, bystander and latch make four. Clearing the log
    // beforehand keeps the lines of the first lock out of the count.
    EXPECT_EQ(w.Log().Count(Platform::LogType::Info), 4); // one line per piece
}

} // namespace
} // namespace PuzzleTest
