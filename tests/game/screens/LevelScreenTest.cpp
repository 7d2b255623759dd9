/*
 * Tests the card collection shown inside a level, from the rule that picks a neighbouring card to
 * a card that is given to a piece or flies back. The browsing rule runs on plain records through
 * the static LevelScreen::NextUnlockedCard and needs no game world. The other tests build a
 * CardsWorld, add a ScreenScene while the game is still in the start menu, and only then start a
 * level, so the screen meets the state change itself. They call the screen's handlers directly and
 * follow a card from pending, through held by the input manager, to used up or returned.
 */
#include "game/screens/LevelScreen.h"

#include "game/comfort/ComfortSettings.h"
#include "game/screens/CardCollectionDragIn.h"
#include "game/screens/CardsWorld.h"

#include "framework/core/LevelCatalogue.h"
#include "framework/core/PrefabManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace CardsTest {
namespace {

using Tovanel::Framework::ILevel;
using Tovanel::ILVO::CardCollectionDragIn;
using Tovanel::ILVO::InputManager;
using Tovanel::ILVO::LevelScreen;
using Dir = InputManager::SwipeDirection;
using SwipeState = InputManager::SwipeState;

// --- the browsing rule ------------------------------------------------------------------------

class FakeLevel final : public ILevel {
public:
    // The one name answers for asset, scene, music and vocals alike, because the tests tell cards
    // apart by asset name or by index only.
    FakeLevel(std::string name, int index, bool unlocked = true)
        : name_(std::move(name)), index_(index), unlocked_(unlocked) {}
    const std::string& AssetName() const override { return name_; }
    const std::string& SceneName() const override { return name_; }
    int LevelIndex() const override { return index_; }
    bool IsUnlocked() const override { return unlocked_; }
    void SetUnlocked(bool unlocked) override { unlocked_ = unlocked; }
    const std::string& LevelMusic() const override { return name_; }
    const std::string& LevelVocals() const override { return name_; }
    std::shared_ptr<ILevel> ContinueWithLevel() const override { return nullptr; }

private:
    std::string name_;
    int index_;
    bool unlocked_;
};

// The strings previous and next are the asset names expected when stepping backwards and forwards
// from current. The level named by playing is passed over even if the pool holds it unlocked.
struct BrowseCase {
    std::string name;
    std::vector<std::string> pool; // "A", "B", ...; a trailing '-' marks a locked record
    std::string current; // may be outside the pool
    std::string playing; // may be outside the pool
    std::string previous;
    std::string next;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class CardBrowsing : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(CardBrowsing, FindsTheNeighboursWrappingAroundAndSkippingRefusedCards) {
    const BrowseCase& c = GetParam();
    std::vector<std::shared_ptr<ILevel>> levels;
    // Returns one shared record per name, so a level named both in the pool and as current or
    // playing is the same object, and a comparison by pointer works as well as one by name. The
    // pool is made first, so its lock mark decides: with "B-" in the pool, a later "B" would still
    // give the locked record.
    auto make = [&](const std::string& spec) {
        const bool locked = !spec.empty() && spec.back() == '-';
        const std::string name = locked ? spec.substr(0, spec.size() - 1) : spec;
        for (auto& l : levels) {
            if (l->AssetName() == name) return l;
        }
        // The index follows the letter, so "A" becomes level 1 and "C" level 3.
        levels.push_back(std::make_shared<FakeLevel>(name, name[0] - 'A' + 1, !locked));
        return levels.back();
    };
    std::vector<std::shared_ptr<ILevel>> pool;
    for (const auto& spec : c.pool) pool.push_back(make(spec));
    const auto current = make(c.current);
    const auto playing = make(c.playing);

    // The third argument is the direction: false steps backwards, true forwards.
    EXPECT_EQ(LevelScreen::NextUnlockedCard(pool, playing.get(), false, current)->AssetName(), c.previous);
    EXPECT_EQ(LevelScreen::NextUnlockedCard(pool, playing.get(), true, current)->AssetName(), c.next);
}

// In the second case, stepping back from A wraps to C, which is being played, so the search goes
// on to B. From E, outside a pool of A to D, forwards gives A but backwards gives C and not D, as
// counting from position -1 would: -2 wraps to the third of four. When no other card qualifies,
// the start itself comes back, so the result can be dereferenced without a null check.
INSTANTIATE_TEST_SUITE_P(
    Pools, CardBrowsing,
    ::testing::Values(BrowseCase{"NeighboursInTheMiddle", {"A", "B", "C"}, "B", "D", "A", "C"},
                      BrowseCase{"ThePlayedLevelIsSkippedWrappingBackwards", {"A", "B", "C"}, "A", "C", "B", "B"},
                      BrowseCase{"ASingleCardIsItsOwnNeighbour", {"A"}, "A", "D", "A", "A"},
                      BrowseCase{"LockedCardsAreSkipped", {"A", "B-"}, "A", "D", "A", "A"},
                      BrowseCase{"AStartOutsideThePool", {"A", "B", "C", "D"}, "E", "F", "C", "A"},
                      BrowseCase{"AnEmptyPoolKeepsTheStart", {}, "A", "B", "A", "A"},
                      BrowseCase{"OnlyThePlayedLevelLeft", {"A", "C"}, "A", "C", "A", "A"}),
    [](const auto& info) { return info.param.name; });

// --- the screen in a level --------------------------------------------------------------------

/// The in-level screen with its collection button and strip, made in the start menu in the game
/// manager's surviving tree as the main scene makes it; no picture controls (a pulled card starts
/// at the origin).
struct ScreenScene {
    // The screen hangs under the root of the manager's tree, not under the level content, so
    // loading a level does not take it away. It is switched off while the component is added and
    // its fields are set, so that activation finds the button and strip already assigned.
    explicit ScreenScene(CardsWorld& w) {
        Platform::Engine& e = w.Engine();
        Platform::GameObject& o = e.CreateGameObject("LevelScreen", w.Manager().GetTransform().Root());
        button = &e.CreateGameObject("CardCollectionButton", &o.GetTransform());
        strip = &e.CreateGameObject("CardStrip", &o.GetTransform());
        o.SetActive(false);
        screen = &o.AddComponent<LevelScreen>();
        screen->useBaseStateActivator = false;
        screen->cardCollectionButton = button;
        screen->activateForCardCollection = {strip};
        o.SetActive(true);
    }
    // Gives -1 when there is no current card, a value no level has, so a missing card fails a
    // comparison instead of crashing.
    [[nodiscard]] int CurrentIndex() const { return screen->CurrentCard() ? screen->CurrentCard()->LevelIndex() : -1; }
    // Hands the event straight to the screen with a null sender; no touch passes through the input
    // manager.
    void Swipe(SwipeState state, Dir direction) const {
        screen->OnSwipe(nullptr, InputManager::SwipeArgs(state, direction));
    }

    // These pointers do not own anything: the engine holds the objects, so a ScreenScene must not
    // be used after its CardsWorld is gone.
    LevelScreen* screen = nullptr;
    Platform::GameObject* button = nullptr;
    Platform::GameObject* strip = nullptr;
};

// The pair holds the level to start and whether the collection button is expected there.
class CollectionButton : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(CollectionButton, IsOfferedOnlyAboveLevelSix) {
    CardsWorld w;
    ScreenScene s(w);
    EXPECT_FALSE(s.screen->GetGameObject().IsActiveSelf()) << "hidden in the start menu";
    // NONE leaves the game in STORY_SCREEN, so the screen and its button are checked before the
    // main phase begins. The wrapper is needed because an ASSERT inside StartLevel leaves only
    // that helper, not the test.
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(GetParam().first, GameState::NONE));
    EXPECT_TRUE(s.screen->GetGameObject().IsActiveSelf());
    EXPECT_EQ(s.button->IsActiveSelf(), GetParam().second);
    EXPECT_FALSE(s.strip->IsActiveSelf()) << "the collection starts closed";
}

TEST(LevelScreen, GoingOnFromLevelSixToSevenWithoutTheMenuOffersTheCollection) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(6));
    ASSERT_FALSE(s.button->IsActiveSelf());
    // The game never returns to the start menu here, so the screen gets no off and on again
    // between the levels and has to work out the button anew while active.
    w.Manager().LevelCleared(); // on to level 7, as the level-cleared screen's next button goes
    w.Step(2);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    EXPECT_TRUE(s.screen->GetGameObject().IsActiveSelf()) << "the screen stayed on";
    EXPECT_TRUE(s.button->IsActiveSelf());
    EXPECT_EQ(s.CurrentIndex(), 6) << "the level just cleared is the first card";
}

INSTANTIATE_TEST_SUITE_P(Levels, CollectionButton, ::testing::Values(std::pair{6, false}, std::pair{7, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.first); });

TEST(LevelScreen, TheFirstCardIsTheLastClearedLevelUnlessThatIsBeingPlayed) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    // Nothing cleared in this run: the first owned card.
    EXPECT_EQ(s.CurrentIndex(), 1);
    s.screen->ButtonCardCollection();
    EXPECT_TRUE(s.strip->IsActiveSelf());
    // The pool is 1, 2, 3 and the current card is 1, so the card before it wraps around to 3.
    EXPECT_EQ(s.screen->LastCard()->LevelIndex(), 3);
    EXPECT_EQ(s.screen->NextCard()->LevelIndex(), 2);
    s.screen->ButtonCardCollection();
    EXPECT_FALSE(s.strip->IsActiveSelf());
    // Back closes an open collection and leaves a closed one to the screens behind.
    EXPECT_FALSE(s.screen->ButtonBack());
    s.screen->ShowCardCollection();
    EXPECT_TRUE(s.screen->ButtonBack());
    EXPECT_FALSE(s.strip->IsActiveSelf());
}

// Every case starts with card 1 current in the pool 1, 2, 3, and the swipes are applied in order.
struct SwipeCase {
    std::string name;
    std::vector<std::pair<SwipeState, Dir>> swipes;
    int current; // the current card afterwards
};

void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class CardSwipes : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(CardSwipes, BrowseOnlyWhenASidewaysSwipeEnds) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7)); // pool 1, 2, 3; the current card is 1
    s.screen->ShowCardCollection();
    for (auto [state, dir] : GetParam().swipes) s.Swipe(state, dir);
    EXPECT_EQ(s.CurrentIndex(), GetParam().current);
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr) << "no card was pressed";
}

// A swipe to the left moves forwards and one to the right backwards: two lefts and a right go 1,
// 2, 3 and back to 2. A SWIPING event sideways changes nothing, since one gesture may report it
// many times before its END.
INSTANTIATE_TEST_SUITE_P(
    Swipes, CardSwipes,
    ::testing::Values(SwipeCase{"LeftShowsTheNextCard", {{SwipeState::END, Dir::LEFT}}, 2},
                      SwipeCase{"RightShowsThePreviousCardWrapping", {{SwipeState::END, Dir::RIGHT}}, 3},
                      SwipeCase{
                          "TwoLeftsAndARight",
                          {{SwipeState::END, Dir::LEFT}, {SwipeState::END, Dir::LEFT}, {SwipeState::END, Dir::RIGHT}},
                          2},
                      SwipeCase{"AnUnfinishedSwipeBrowsesNothing",
                                {{SwipeState::SWIPING, Dir::LEFT}, {SwipeState::SWIPING, Dir::RIGHT}},
                                1},
                      SwipeCase{"UpAndDownWithoutAPressedCard",
                                {{SwipeState::SWIPING, Dir::UP},
                                 {SwipeState::END, Dir::UP},
                                 {SwipeState::END, Dir::DOWN},
                                 {SwipeState::END, Dir::NONE}},
                                1}),
    [](const auto& info) { return info.param.name; });

// Sideways swipes act at END, but the upward pull acts already at SWIPING, while the finger is
// still down and can carry the card on.
TEST(LevelScreen, APressedCardStaysPendingThroughBrowsingAndAnUpwardSwipePullsItIntoTheLevel) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    s.screen->ShowCardCollection();
    s.Swipe(SwipeState::END, Dir::LEFT); // current 2, next 3
    s.screen->ButtonNextCard();
    ASSERT_TRUE(s.screen->PendingCard());
    EXPECT_EQ(s.screen->PendingCard()->Card->LevelIndex(), 3);
    // After this swipe card 3 is current and the next card would be 1. The pull below must still
    // bring out 3, so the pending card is kept as the record that was pressed, not as a place in
    // the strip.
    s.Swipe(SwipeState::END, Dir::LEFT);
    EXPECT_EQ(s.CurrentIndex(), 3) << "a sideways swipe still browses";
    ASSERT_TRUE(s.screen->PendingCard());

    s.Swipe(SwipeState::SWIPING, Dir::UP);
    EXPECT_FALSE(s.screen->PendingCard());
    EXPECT_FALSE(s.screen->IsCollectionShown());
    EXPECT_FALSE(s.strip->IsActiveSelf());
    auto* card = w.Engine().FindObjectOfType<CardCollectionDragIn>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CardNumber(), 3) << "the pressed card";
    EXPECT_EQ(card->GetGameObject().Layer(), Tovanel::ILVO::kHeldObjectLayer);
    EXPECT_EQ(w.Inputs()->HeldObject(), card) << "held like a piece";
    EXPECT_FALSE(card->IsAwake());
    EXPECT_FALSE(card->IsHinting());
}

TEST(LevelScreen, APressedCardEndsWithTheStripOrTheScreenAndNoLaterSwipePullsItOut) {
    struct Case {
        const char* what;
        std::function<void(CardsWorld&, ScreenScene&)> end;
    };
    // Each entry ends the pending state in a different way, and each runs in a fresh world so that
    // nothing carries over from the one before.
    const Case cases[] = {
        {"the strip is closed with its button", [](CardsWorld&, ScreenScene& s) { s.screen->ButtonCardCollection(); }},
        {"the strip is closed with Escape", [](CardsWorld&, ScreenScene& s) { (void)s.screen->ButtonBack(); }},
        {"the screen goes off in the menu", [](CardsWorld& w, ScreenScene&) { w.EnterState(GameState::START_MENU); }},
        {"the game goes on to another level",
         [](CardsWorld& w, ScreenScene&) { ASSERT_NO_FATAL_FAILURE(w.StartLevel(3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardsWorld w;
        ScreenScene s(w);
        ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
        s.screen->ShowCardCollection();
        s.screen->ButtonCurrentCard();
        ASSERT_TRUE(s.screen->PendingCard());
        c.end(w, s);
        EXPECT_FALSE(s.screen->PendingCard());
        // This is the same swipe that pulls a pending card into the level, so it shows that the
        // press was really forgotten and not just hidden.
        s.Swipe(SwipeState::SWIPING, Dir::UP);
        EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr) << "no card is pulled out";
    }
}

TEST(CardCollectionDragIn, ACardHeldWhenTheGameStateChangesGoesBackIntoTheCollection) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    s.screen->ActivateCard(w.Level(2), {0, -6});
    w.Down({0, -6});
    w.MoveTo({1, 0});
    // Makes sure the card still exists just before the state change, so that its absence
    // afterwards can be put down to that change.
    ASSERT_NE(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr);
    w.EnterState(GameState::LEVEL_CLEARED);
    w.Step(1);
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr) << "no card is left on the picture";
}

// With taps moving pieces: a tap on a card beside the middle brings it to the middle, a tap on
// the middle card picks it up, and a tap on the piece that wants it gives it.
TEST(LevelScreen, WithTapsACardIsBroughtToTheMiddlePickedUpAndGivenByTaps) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    // The piece is not interactive, so a tap cannot pick it up; it can only receive the card with
    // number 3.
    auto& postman = w.Piece("Postman", QuestObjectView::Type::CARD_DROP, {2, 3, 0}, [](QuestObjectView& q) {
        q._isInteractive = false;
        q.questCardDrop.cardWaitingFor = 3;
    });
    // With this setting a press on the next card browses to it; without it, the same press makes
    // that card pending for an upward swipe.
    Tovanel::ILVO::ComfortSettings::SetTapToMove(true);
    s.screen->ShowCardCollection();
    ASSERT_EQ(s.CurrentIndex(), 1);
    // The strip's card controls take the press; the finger's tap ends on empty ground.
    auto tapCard = [&](void (LevelScreen::*press)()) {
        // The press falls in the same frame as the finger going down, and the finger lifts one
        // frame later. Screen x 540 is world x 0, since (540 - 540) / 100 = 0, which misses the
        // postman's box from x 1.5 to 2.5.
        w.Frame([&] {
            w.Input().OnTouch(Platform::TouchAction::Down, 0, {540, 700});
            (s.screen->*press)();
        });
        w.Frame([&] { w.Input().OnTouch(Platform::TouchAction::Up, 0, {540, 700}); });
    };
    tapCard(&LevelScreen::ButtonNextCard);
    tapCard(&LevelScreen::ButtonNextCard);
    EXPECT_EQ(s.CurrentIndex(), 3) << "two taps on the next card";
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr);

    tapCard(&LevelScreen::ButtonCurrentCard);
    auto* card = w.Engine().FindObjectOfType<CardCollectionDragIn>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CardNumber(), 3);
    EXPECT_EQ(w.Inputs()->HeldObject(), card);
    EXPECT_TRUE(w.Inputs()->HoldsByTap()) << "held after the finger lifted";
    EXPECT_FALSE(s.screen->IsCollectionShown());

    w.Down({2, 3});
    w.Up({2, 3});
    EXPECT_TRUE(w.Log().Contains("Dropping card on: Postman"));
    EXPECT_TRUE(postman.HasWon());
    // The used card is looked for only after one more frame, as in the other tests where a card
    // goes away.
    w.Step(1);
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr) << "used up";
}

// --- dropping a card --------------------------------------------------------------------------

struct DropCase {
    std::string name;
    Vec2 dropAt; // world point
    // A card with any other number is refused, stays unused and flies back.
    int cardNumber; // the postman waits for 2
    bool usedUp;
    std::string logShows; // empty: nothing about the drop is logged
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class CardDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(CardDrops, UseTheCardUpOnAnAcceptingPieceOrFlyItBackAndReopenTheStrip) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    auto& postman = w.Piece("Postman", QuestObjectView::Type::CARD_DROP, {2, 3, 0}, [](QuestObjectView& q) {
        q._isInteractive = false;
        q.questCardDrop.cardWaitingFor = 2;
    });
    // The wall can be hit by a drop but carries no QuestObjectView, which sets it apart from both
    // the postman and empty ground.
    w.Engine().CreateGameObject("Wall", w.LevelContent()).AddComponent<Platform::BoxCollider2D>(Vec2(1, 1));
    w.Engine().Find("Wall")->GetTransform().SetPosition({-3, 3, 0});
    const DropCase& c = GetParam();

    // The second argument is the card's starting place and also the point it flies back to when it
    // is not accepted.
    s.screen->ActivateCard(w.Level(c.cardNumber), {0, -6});
    auto* card = w.Engine().FindObjectOfType<CardCollectionDragIn>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(w.Inputs()->HeldObject(), card);
    // Moving the card and calling Release directly stands in for a drag, so the drop point is
    // exact and does not depend on touch handling.
    card->GetTransform().SetPosition(Vec3(c.dropAt));
    card->Release(c.dropAt);
    if (c.logShows.empty()) {
        EXPECT_FALSE(w.Log().Contains("Trying to drop")) << "a drop on nothing logs nothing";
    } else {
        EXPECT_TRUE(w.Log().Contains(c.logShows)) << c.logShows;
    }

    if (c.usedUp) {
        w.Step(1);
        EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr);
        EXPECT_FALSE(s.screen->IsCollectionShown());
        EXPECT_TRUE(postman.HasWon());
        return;
    }
    EXPECT_FALSE(postman.HasWon());
    // Back at 30 units per second (half a unit per frame), then the strip opens again.
    const float distance = Vec2::Distance(c.dropAt, {0, -6});
    // From (2, 3) to (0, -6) the distance is about 9.22, which takes 19 frames at half a unit
    // each.
    const int frames = static_cast<int>(std::ceil(distance / 0.5f));
    w.Step(frames / 2);
    // This has to come before the position is read below, because card is a plain pointer that
    // dangles once the object is destroyed.
    ASSERT_NE(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr) << "still flying half-way";
    EXPECT_FALSE(s.screen->IsCollectionShown());
    const float left = Vec2::Distance(card->GetTransform().Position().XY(), {0, -6});
    // For 19 frames, 9 have been stepped and 10 moves are counted, leaving about 9.22 - 5 = 4.22
    // units. The tolerance of 0.51 is just over one frame's travel, so a move more or less at the
    // release does not matter.
    EXPECT_NEAR(left, distance - 0.5f * static_cast<float>(frames / 2 + 1), 0.51f);
    // The three extra frames make up for the one lost when an odd count is halved and leave at
    // least two to spare: 9 + 12 = 21 for a flight of 19.
    w.Step(frames / 2 + 3);
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr);
    EXPECT_TRUE(s.screen->IsCollectionShown());
    EXPECT_TRUE(s.strip->IsActiveSelf());
}

// The play column is 1080 / 100 = 10.8 units wide, so it ends at x 5.4 and a drop at x 6 lies
// outside.
INSTANTIATE_TEST_SUITE_P(
    Drops, CardDrops,
    ::testing::Values(
        DropCase{"AcceptedByTheWaitingPiece", {2, 3}, 2, true, "Dropping card on: Postman"},
        DropCase{"RefusedByThePiece", {2, 3}, 3, false, "so im happy: False"},
        DropCase{
            "OnSomethingThatIsNoPiece", {-3, 3}, 2, false, "Wanted to drop card. No QuestObjectView found on: Wall"},
        DropCase{"OnEmptySpace", {0, 5}, 2, false, ""},
        DropCase{"OutsideThePlayColumn", {6, 0}, 2, false, "Trying to drop out of boundaries"}),
    [](const auto& info) { return info.param.name; });

TEST(CardCollectionDragIn, ACardNumberOutsideTheCatalogueIsRefusedAndGivenBack) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    // The catalogue ends at level 7, so 8 is the first number beyond it.
    auto beyond = std::make_shared<FakeLevel>("Beyond", 8);
    s.screen->ActivateCard(beyond, {0, 0});
    EXPECT_TRUE(w.Log().Contains("No sprite for level number: 8"));
    EXPECT_EQ(w.Inputs()->HeldObject(), nullptr);
    w.Step(1);
    EXPECT_EQ(w.Engine().FindObjectOfType<CardCollectionDragIn>(), nullptr);
    // The strip was never opened in this test, so it is the refusal itself that opens it and gives
    // the card back.
    EXPECT_TRUE(s.screen->IsCollectionShown());

    // The last level's card (its index equals the number of levels) is a real card.
    s.screen->ActivateCard(w.Level(7), {0, 0});
    EXPECT_NE(w.Inputs()->HeldObject(), nullptr);
}

TEST(LevelScreen, WithoutACardTemplateNothingIsPulledOut) {
    CardsWorld w;
    ScreenScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(7));
    Tovanel::Framework::PrefabManager::Instance()->cardDrag = nullptr;
    // The strip is opened first so that the last check shows ActivateCard closing it even when no
    // card can be made.
    s.screen->ShowCardCollection();
    s.screen->ActivateCard(w.Level(2), {0, 0});
    EXPECT_TRUE(w.Log().Contains("Couldn't instantiate card drag prefab"));
    EXPECT_FALSE(s.screen->IsCollectionShown());
}

} // namespace
} // namespace CardsTest
