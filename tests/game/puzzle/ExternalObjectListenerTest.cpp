/*
 * Checks when an ExternalObjectListener reacts and what its reaction does to other objects. Build
 * wires one listener to a watched button and to one target for each on/off reaction; pushing and
 * releasing the button then sends reports through the level logic to the listener. Releasing
 * without a push counts as a failed report, which separates the trigger types. The timed reactions
 * and the broken setups use a hand-made listener, which is configured on an inactive host and
 * starts when the host is switched on.
 */
#include "PuzzleWorld.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace PuzzleTest {
namespace {

using ListenerType = ExternalObjectListener::Type;

Platform::Handle<Platform::GameObject> Ref(Platform::GameObject& o) { return &o; }
Platform::Handle<QuestObjectView> Ref(QuestObjectView& q) { return &q; }

// Builds a piece and a listener as one load would: the listener comes first in the batch, its
// later execution order still runs it after the pieces.
struct Scene {
    // Plain pointers without ownership: the components are moved into their game objects, so a
    // Scene must not be used after its PuzzleWorld is gone.
    QuestObjectView* watched = nullptr;
    QuestObjectView* sleeper = nullptr; // woken by the reaction
    QuestObjectView* active = nullptr; // put to sleep by the reaction
    Platform::GameObject* lamp = nullptr; // switched on by the reaction
    Platform::GameObject* shadow = nullptr; // switched off by the reaction
    ExternalObjectListener* listener = nullptr;
};

// Group 0 means no group. The sleeper and the active piece are never win conditions, so the
// watched piece alone decides whether the group or the level is won.
Scene Build(PuzzleWorld& w, ListenerType type, bool watchedWins, int group = 0) {
    Scene s;
    Platform::Engine& engine = w.Engine();
    // Returns the piece still unattached, together with its object, so that its fields and the
    // listener's references can be set before any creation hook runs.
    auto piece = [&](const std::string& name) {
        Platform::GameObject& o = engine.CreateGameObject(name, w.LevelContent());
        o.AddComponent<Platform::BoxCollider2D>(Vec2(1, 1));
        auto q = std::make_unique<QuestObjectView>();
        q->questType = QType::BUTTON;
        q->_isWinCondition = false;
        return std::pair<Platform::GameObject*, std::unique_ptr<QuestObjectView>>(&o, std::move(q));
    };
    s.lamp = &engine.CreateGameObject("lamp", w.LevelContent());
    s.shadow = &engine.CreateGameObject("shadow", w.LevelContent());
    Platform::GameObject& host = engine.CreateGameObject("reaction", w.LevelContent());
    auto [wo, wq] = piece("watched");
    auto [so, sq] = piece("sleeper");
    auto [ao, aq] = piece("active");
    wq->_isWinCondition = watchedWins;
    wq->_isWinGroup = group != 0;
    wq->_winGroupNumber = group;
    auto l = std::make_unique<ExternalObjectListener>();
    l->listenerType = type;
    l->objectListeningTo = Ref(*wq);
    l->groupListeningTo = group;
    l->isActivatingObject = true;
    l->activateObj = {Ref(*s.lamp)};
    l->isDeactivatingObject = true;
    l->deactivateObj = {Ref(*s.shadow)};
    l->isAwakeningObjects = true;
    l->awakeObj = {Ref(*sq)};
    l->isSleepingObjects = true;
    l->sleepObj = {Ref(*aq)};
    // Must come before the batch below, which moves the unique_ptrs away and leaves them null.
    s.watched = wq.get();
    s.sleeper = sq.get();
    s.active = aq.get();
    s.listener = l.get();
    std::vector<Platform::Component*> batch = {
        &host.Attach(std::move(l), ExternalObjectListener::kExecutionOrder, "ExternalObjectListener", false),
        &wo->Attach(std::move(wq), 0, "QuestObjectView", false),
        &so->Attach(std::move(sq), 0, "QuestObjectView", false),
        &ao->Attach(std::move(aq), 0, "QuestObjectView", false),
    };
    // The fields have to be complete by now: preparing the listener switches the lamp off and puts
    // the sleeper to sleep, which the tests check right after Build.
    engine.RunCreationHooks(batch);
    return s;
}

TEST(ExternalObjectListener, PreparesAfterThePiecesAndReactsWhenTheWatchedPieceWins) {
    PuzzleWorld w;
    w.StartLevel();
    Scene s = Build(w, ListenerType::OBJECT_WIN, true);
    EXPECT_FALSE(s.lamp->IsActiveSelf());
    EXPECT_FALSE(s.sleeper->IsAwake()); // stays asleep although the piece was created in the same load
    s.watched->Release({}); // not pushed: a failed report
    EXPECT_TRUE(s.shadow->IsActiveSelf());
    // The push sets the state and the release reports it; this time the report is a win.
    s.watched->Activate({});
    s.watched->Release({});
    EXPECT_TRUE(s.lamp->IsActiveSelf());
    EXPECT_FALSE(s.shadow->IsActiveSelf());
    EXPECT_TRUE(s.sleeper->IsAwake());
    EXPECT_FALSE(s.active->IsAwake());
}

TEST(ExternalObjectListener, TriggersOfEachType) {
    struct Case {
        const char* what;
        ListenerType type;
        bool watchedWins;
        int group;
        bool push; // push the button before the release
        bool reacts;
    };
    // The group of 3 and the level each have a single condition, the watched piece, so one pushed
    // release completes them. Object change needs no win at all, while object win ignores a piece
    // that is no win condition even when it is pushed.
    const Case cases[] = {
        {"object win on a piece that is no win condition", ListenerType::OBJECT_WIN, false, 0, true, false},
        {"object change on a failed release", ListenerType::OBJECT_CHANGE, false, 0, false, true},
        {"group win, group complete", ListenerType::GROUP_WIN, true, 3, true, true},
        {"group win, group not complete", ListenerType::GROUP_WIN, true, 3, false, false},
        {"level win", ListenerType::LEVEL_WIN, true, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so that a level cleared in one does not influence the next.
        PuzzleWorld w;
        w.StartLevel();
        Scene s = Build(w, c.type, c.watchedWins, c.group);
        if (c.push) s.watched->Activate({});
        s.watched->Release({});
        EXPECT_EQ(s.lamp->IsActiveSelf(), c.reacts);
    }
}

TEST(ExternalObjectListener, GroupWinReactsAgainAtEveryCompleteReport) {
    PuzzleWorld w;
    w.StartLevel();
    Scene s = Build(w, ListenerType::GROUP_WIN, true, 2);
    // Another open condition keeps the level from being cleared.
    w.Piece("open", QType::BUTTON, {4, 4, 0});
    s.watched->Activate({});
    s.watched->Release({});
    EXPECT_TRUE(s.lamp->IsActiveSelf());
    // Switched off by hand, so that a second reaction becomes visible.
    s.lamp->SetActive(false);
    s.watched->Release({}); // still pushed: complete again
    EXPECT_TRUE(s.lamp->IsActiveSelf());
}

TEST(ExternalObjectListener, GlidesAndFadesWithTheGameClock) {
    PuzzleWorld w;
    w.StartLevel();
    Platform::Engine& engine = w.Engine();
    Platform::GameObject& boat = engine.CreateGameObject("boat", w.LevelContent());
    Platform::GameObject& sun = w.Object("sun", {0, 5, 0});
    sun.SetActive(true);
    auto* sunSprite = sun.GetComponent<Platform::SpriteRenderer>();
    Platform::GameObject& host = engine.CreateGameObject("reaction", w.LevelContent());
    // Kept inactive while the fields are set; otherwise the listener would start with empty ones.
    // Switching the host on is what moves the boat to startPos.
    host.SetActive(false);
    auto& l = host.AddComponent<ExternalObjectListener>();
    l.listenerType = ListenerType::LEVEL_WIN;
    l.isShiftingObject = true;
    l.objectToShift = PuzzleWorld::Ref(boat);
    l.startPos = {-2, 0, 0};
    l.endPos = {2, 0, 0};
    l.shiftingSpeed = 2; // half a second
    l.isColorChange = true;
    l.spritesToTint = {Platform::Handle<Platform::SpriteRenderer>(sunSprite)};
    l.targetColor = Platform::Rgba(1, 0, 0, 1);
    l.colorLerpTime = 1.0f;
    host.SetActive(true);
    EXPECT_EQ(boat.GetTransform().Position(), Vec3(-2, 0, 0));

    // Raised directly, so no piece has to be solved.
    LevelManager::OnLevelCleared.Raise();
    EXPECT_TRUE(l.ShiftingCoroutine().IsRunning());
    w.Step(14);
    // The speed is the share of the way per second, not units: 2 covers all 4 units in 30 frames.
    // After 15 frames x is -2 + 4 * 0.5 = 0. One frame moves 4 / 30, about 0.13, so the tolerance
    // forgives an offset of one frame.
    EXPECT_NEAR(boat.GetTransform().Position().x, -2 + 4 * 15.0f / 30.0f, 0.15f); // uniform glide
    // The fade lasts 60 frames, so after 15 of them a quarter of the green is gone: 1 - 15 / 60 =
    // 0.75.
    EXPECT_NEAR(sunSprite->GetColor().g, 0.75f, 0.03f);
    // 44 steps in all: past the 30 frames of the glide but short of the 60 of the fade, so the two
    // coroutines end independently.
    w.Step(30);
    EXPECT_EQ(boat.GetTransform().Position(), Vec3(2, 0, 0));
    EXPECT_FALSE(l.ShiftingCoroutine().IsRunning());
    w.Step(20);
    // Compared exactly: the fade must end on the target itself and not on a last interpolated
    // value close to it.
    EXPECT_EQ(sunSprite->GetColor(), Platform::Rgba(1, 0, 0, 1));
    EXPECT_FALSE(l.TintCoroutine().IsRunning());

    // A fade of length 0 lands on the target at once.
    sunSprite->SetColor(Platform::Rgba::White());
    l.colorLerpTime = 0.0f;
    // Leaves the fade as the sole reaction to the second raise. No step follows it, so the colour
    // has to be set within the raise itself.
    l.isShiftingObject = false;
    LevelManager::OnLevelCleared.Raise();
    EXPECT_EQ(sunSprite->GetColor(), Platform::Rgba(1, 0, 0, 1));
}

TEST(ExternalObjectListener, FlagsWithoutTheirObjectsAreReportedAndSkipped) {
    PuzzleWorld w;
    w.StartLevel();
    Platform::GameObject& host = w.Engine().CreateGameObject("broken", w.LevelContent());
    host.SetActive(false);
    auto& l = host.AddComponent<ExternalObjectListener>();
    l.isShiftingObject = true;
    l.isAwakeningObjects = true;
    // The list has an entry, but the entry is null; that must be reported like a missing object.
    l.awakeObj = {nullptr};
    host.SetActive(true);
    EXPECT_TRUE(w.Log().Contains("ExternalObjectListener on broken: isShiftingObject is set but objectToShift is empty",
                                 Platform::LogType::Error));
    EXPECT_TRUE(w.Log().Contains("isAwakeningObjects is set but awakeObj", Platform::LogType::Error));
    // Called directly, so the reaction runs whatever trigger type is set.
    l.OnObjectGoal(); // nothing to move, nothing to wake: no crash
}

} // namespace
} // namespace PuzzleTest
