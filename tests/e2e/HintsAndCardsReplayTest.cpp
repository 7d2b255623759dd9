// The hint button, the firefly and the card collection played headless on the game's own content
// with recorded touches, from a save file that owns the cards of the first levels.

#include "game/hints/HintGuide.h"
#include "game/hints/HintManager.h"
#include "game/hints/HintManagerFirefly.h"
#include "game/hints/HintParticle.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/progress/SaveLoadManager.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/QuestObjectView.h"
#include "game/screens/CardCollectionDragIn.h"
#include "game/screens/CardTurningUI.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/input/Input.h"
#include "platform/input/InputReplay.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Tovanel::ILVO::HintParticle;

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::HintManagerFirefly;

// Boot sets the screen to this size and Play passes the same two numbers to every Feed, so the two
// places must keep agreeing or the recorded touches are fed for a screen the game does not have.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;

std::filesystem::path ReplayDir() { return std::filesystem::path(ILVO_SOURCE_DIR) / "tests" / "e2e" / "replays"; }

/// The whole game headless on the bundled content. With cardsUpTo > 0 the save file first
/// unlocks the levels 1 .. cardsUpTo, so that their cards are in the collection.
class Game {
public:
    // Booting twice is needed for a prepared save: the unlocks are made through a SaveLoadManager
    // of the test's own while the first game is already up, so the world is restarted and the main
    // scene loaded again to start from them. With 0 the first boot is the only one and the save
    // file is left alone.
    explicit Game(int cardsUpTo = 0) {
        Boot();
        if (cardsUpTo > 0) {
            std::string error;
            auto catalogue = world.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
            EXPECT_TRUE(catalogue) << error;
            Tovanel::ILVO::SaveLoadManager save;
            save.LoadFile();
            for (const auto& level : catalogue->allLevels) {
                // The bound is inclusive: with cardsUpTo 6, levels 1 to 6 are unlocked and level 7
                // is not. Empty slots in the catalogue are skipped.
                if (level && level->levelIndex <= cardsUpTo) save.UnlockLevel(*level);
            }
            world.Restart();
            Boot();
        }
    }

    // Looked up afresh on each call instead of being kept, so it still gives the current manager
    // after the restart in the constructor. The main scene must have been loaded before, since the
    // instance is dereferenced.
    [[nodiscard]] GameManagerView& Manager() const { return *GameManagerView::Instance(); }
    [[nodiscard]] GameState State() const { return Manager().GameStateManager()->CurrentGameState(); }
    [[nodiscard]] Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }

    /// Starts the level and moves on to play once it has loaded, as the story's start does.
    void Start(int levelIndex) {
        // A failed ASSERT leaves only this function, so tests call Start inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        Manager().ExternalStartLevel(levelIndex);
        // Both conditions count: the level object must exist and the state machine must have come
        // to rest in its state before another state change is requested.
        ASSERT_TRUE(world.StepUntil([this] {
            return Manager().LevelObject() != nullptr &&
                   Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
        }));
        // Only the story screen needs the push. A level that comes up in another state is just
        // waited for below, and the wait fails if it never reaches MAIN_PHASE.
        if (State() == GameState::STORY_SCREEN) Manager().GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world.StepUntil([this] { return State() == GameState::MAIN_PHASE; }));
    }

    /// Plays the replay file (its frame 1 is the next frame), calling watch after every frame,
    /// then `extraFrames` more.
    void Play(const std::string& file, int extraFrames, const std::function<void()>& watch = {}) {
        std::string error;
        auto replay = Platform::InputReplay::Load(ReplayDir() / file, error);
        ASSERT_TRUE(replay) << error;
        std::uint64_t frame = 0;
        // The counter is raised before it is used, so the first polled frame feeds frame 1 of the
        // recording. BeginFrame comes first so that the touches fed after it belong to the new
        // frame.
        world.Engine().SetPollEvents([&] {
            Input().BeginFrame();
            replay->Feed(++frame, Input(), kScreenWidth, kScreenHeight);
        });
        // A recording whose last frame is 200, played with 30 extra frames, runs 230 steps. The
        // poll callback stays installed during the extra ones, so input frames keep being opened
        // while the game settles.
        const int frames = static_cast<int>(replay->LastFrame()) + extraFrames;
        for (int i = 0; i < frames; ++i) {
            world.Step(1);
            // Called after the step, so it sees the world as that frame left it. Tests use it to
            // catch things that are gone again by the end of the run.
            if (watch) watch();
        }
        // The callback holds references to the local replay and frame counter, so it must be taken
        // out before they go out of scope.
        world.Engine().SetPollEvents(nullptr);
        // Setting the variable to any value, even an empty one, prints the log, because only its
        // presence is tested.
        if (std::getenv("ILVO_E2E_LOG")) {
            for (const auto& m : world.Log().Messages()) std::printf("%s\n", m.c_str());
        }
    }

    template <class T>
    [[nodiscard]] T* Find() const {
        // Searches the live objects on each call; the tests read a null result as "not there now",
        // for instance when a held card or a hint guide has gone.
        return world.Engine().FindObjectOfType<T>();
    }

    // Mutable so that the const Find can reach the engine through it.
    mutable IlvoTest::HeadlessWorld world;

private:
    void Boot() {
        world.Engine().Service<Platform::Screen>().SetSize(kScreenWidth, kScreenHeight);
        Input().SetTouchSupported(true);
        // ASSERT_TRUE returns from the function it stands in and so needs one returning void,
        // which a constructor is not.
        ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
        world.Step(2);
    }
};

// Counts by exact event name, whatever parameters the events carry.
int Count(const IlvoTest::HeadlessWorld& world, const std::string& event) {
    const auto& events = world.AnalyticsEvents();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == event; }));
}

TEST(HintsReplay, HoldingTheHintButtonSendsABurstToTheUnfinishedSugarCube) {
    Game game;
    ASSERT_NO_FATAL_FAILURE(game.Start(1));
    auto* cube = game.world.Engine().Find("SugarCube1");
    ASSERT_NE(cube, nullptr);
    const Platform::Vec3 cubeAt = cube->GetTransform().Position();
    bool arrived = false;
    game.Play("hints_level1_hold.txt", 30, [&] {
        for (auto* p : game.world.Engine().FindObjectsOfType<HintParticle>()) {
            // Arrival is latched during play: the particle has to be dying and within a thousandth
            // of a unit of the cube in the same frame, so one that dies on the way does not count.
            if (p->IsDying() && Platform::Vec3::Distance(p->GetTransform().Position(), cubeAt) < 1e-3f) arrived = true;
        }
    });
    EXPECT_TRUE(arrived) << "a burst reached the sugar cube the level starts with";
    EXPECT_GE(Count(game.world, "HelpRequested"), 60) << "one request per frame the button was held";
    EXPECT_TRUE(game.world.Log().Contains("Analytics: HelpRequested {\"Level\":\"Level1\"}"));
    EXPECT_EQ(game.State(), GameState::MAIN_PHASE);
}

// Asked again, the hint jar tells more about the same piece: where, then the kind of move drawn
// over it, then a ghost finger doing the move once; nothing in the picture moves for the player.
TEST(HintsReplay, EachPressOnTheJarGrowsTheHintForItsPiece) {
    Game game;
    ASSERT_NO_FATAL_FAILURE(game.Start(1));
    // Names and positions are copied before the replay and the pieces are looked up again by name
    // afterwards, so a piece destroyed meanwhile is reported as missing instead of being reached
    // through a stale pointer. This relies on the names being unique in the level.
    std::vector<std::pair<std::string, Platform::Vec3>> pieces;
    for (auto* piece : game.world.Engine().FindObjectsOfType<Tovanel::ILVO::QuestObjectView>()) {
        pieces.emplace_back(piece->Name(), piece->GetTransform().Position());
    }
    // One record per guide that appears. The travel is the greatest distance from the finger's
    // first position, not the length of its path: a finger going one unit out and back scores 1,
    // not 2.
    struct Seen {
        bool finger = false;
        Platform::Vec2 fingerFirst;
        float fingerTravel = 0.0f;
    };
    std::vector<Seen> guides;
    const Tovanel::ILVO::HintGuide* current = nullptr;
    game.Play("hints_level1_grow.txt", 200, [&] {
        auto* guide = game.Find<Tovanel::ILVO::HintGuide>();
        // A guide counts as new when its pointer differs from the previous frame's, so one that
        // stays up for many frames makes a single record. The old pointer is only compared, never
        // followed, as its object may be gone.
        if (guide && guide != current) {
            guides.push_back({guide->Finger() != nullptr, {}, 0.0f});
            if (guide->Finger()) guides.back().fingerFirst = guide->Finger()->GetTransform().Position().XY();
        }
        // The list cannot be empty here: a guide seen for the first time was added just above.
        if (guide && guide->Finger()) {
            const Platform::Vec2 at = guide->Finger()->GetTransform().Position().XY();
            guides.back().fingerTravel =
                std::max(guides.back().fingerTravel, (at - guides.back().fingerFirst).Length());
        }
        current = guide;
    });
    std::vector<std::string> steps;
    for (const auto& line : game.world.Log().Messages()) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("Hint step ", 0) == 0) steps.push_back(line);
    }
    ASSERT_EQ(steps.size(), 3u);
    // The piece is read from the first line instead of being fixed here: "Hint step 1 for
    // SugarCube1" would give "SugarCube1". The test thus accepts any target, as long as all three
    // steps name the same one.
    const std::string target = steps[0].substr(std::string("Hint step 1 for ").size());
    EXPECT_EQ(steps, (std::vector<std::string>{"Hint step 1 for " + target, "Hint step 2 for " + target,
                                               "Hint step 3 for " + target}));
    ASSERT_EQ(guides.size(), 2u) << "the first press shows only where";
    EXPECT_FALSE(guides[0].finger) << "the second press draws the move";
    EXPECT_TRUE(guides[1].finger) << "the third press adds the ghost finger";
    EXPECT_GT(guides[1].fingerTravel, 0.5f) << "the ghost finger performs the move";
    EXPECT_EQ(game.Find<Tovanel::ILVO::HintGuide>(), nullptr) << "the guide goes again";
    for (const auto& [name, at] : pieces) {
        Platform::GameObject* piece = game.world.Engine().Find(name);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_LT((piece->GetTransform().Position() - at).Length(), 1e-4f) << name << " was moved by the hint";
    }
    EXPECT_EQ(Count(game.world, "HelpRequested"), 90) << "one request per frame the button was held";
}

TEST(HintsReplay, TheFireflyVisitsASpotAndHidesAgain) {
    Game game;
    ASSERT_NO_FATAL_FAILURE(game.Start(6));
    auto* firefly = game.Find<HintManagerFirefly>();
    ASSERT_NE(firefly, nullptr);
    std::vector<HintManagerFirefly::HintState> seen;
    Platform::Vec3 stayedAt;
    Platform::Vec3 hiddenAt;
    game.Play("firefly_level6_wait.txt", 0, [&] {
        // Only changes of state are recorded, so the list shows the order of the visit and not how
        // long each part took.
        if (seen.empty() || seen.back() != firefly->State()) {
            seen.push_back(firefly->State());
            if (firefly->State() == HintManagerFirefly::HintState::STAYINGATHINT) {
                stayedAt = firefly->hintObject->GetTransform().Position();
            }
            // WAITING comes up twice in a visit. At the first, after SLEEP, the list holds two
            // entries and is passed over; at the return it holds six, and that is where the
            // firefly has hidden.
            if (firefly->State() == HintManagerFirefly::HintState::WAITING && seen.size() > 2) {
                hiddenAt = firefly->hintObject->GetTransform().Position();
            }
        }
    });
    const std::vector<HintManagerFirefly::HintState> expected = {
        HintManagerFirefly::HintState::SLEEP,     HintManagerFirefly::HintState::WAITING,
        HintManagerFirefly::HintState::GOTOHINT,  HintManagerFirefly::HintState::STAYINGATHINT,
        HintManagerFirefly::HintState::LEAVEHINT, HintManagerFirefly::HintState::WAITING};
    // Must stay fatal: std::equal below reads as many entries from the seen list as the expected
    // one has. Further states after those six are allowed.
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), seen.begin()));
    // It stayed on the priority pointer over the seeds and hid on the safe circle.
    auto* seeds = game.world.Engine().Find("HintSeeds");
    ASSERT_NE(seeds, nullptr);
    EXPECT_LT(Platform::Vec3::Distance(stayedAt, seeds->GetTransform().Position()), 1e-3f);
    // The distance is taken from the world's origin, so the safe circle is centred there; any
    // point on it will do.
    EXPECT_NEAR(hiddenAt.XY().Length(), firefly->disappearSaveRadius, 1e-3f);
}

TEST(CardsReplay, TheWrongCardFliesBackIntoTheStripWhichOpensAgain) {
    Game game(6);
    ASSERT_NO_FATAL_FAILURE(game.Start(7));
    auto* screen = game.Find<Tovanel::ILVO::LevelScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_GE(game.Manager().UnlockedCardsPool().size(), 6u);
    bool heldTheCard = false;
    game.Play("level7_wrong_card.txt", 120,
              [&] { heldTheCard = heldTheCard || game.Find<Tovanel::ILVO::CardCollectionDragIn>() != nullptr; });
    EXPECT_TRUE(heldTheCard) << "the swipe pulled a card out of the strip";
    const auto& log = game.world.Log();
    EXPECT_TRUE(log.Contains("Trying to drop on: Postman"));
    EXPECT_TRUE(log.Contains("I got a card drop 1 and i'm looking for: 3 so im happy: False"));
    EXPECT_TRUE(log.Contains("Dropping card on: Postman"));
    EXPECT_EQ(game.Find<Tovanel::ILVO::CardCollectionDragIn>(), nullptr) << "back in the strip";
    EXPECT_TRUE(screen->IsCollectionShown()) << "the collection opened again";
    EXPECT_EQ(game.State(), GameState::MAIN_PHASE);

    // The strip shows the pictures of cleared levels only: level 6 is not cleared (level 7 was
    // started without being unlocked), so its card lies face down; levels 1-5 show theirs.
    ASSERT_NE(screen->cardBackPicture, nullptr);
    std::vector<std::shared_ptr<Platform::Sprite>> shown;
    // Each turn collects the three pictures on show and then switches on by one card. No frame is
    // stepped in between, so the switch has to change the images within the call itself.
    for (int i = 0; i < 12; ++i) {
        for (auto* image : {screen->lastCardImage.Get(), screen->currentCardImage.Get(), screen->nextCardImage.Get()}) {
            shown.push_back(image->GetSprite());
        }
        screen->ButtonSwitchCard(true);
    }
    std::string error;
    auto catalogue = game.world.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
    ASSERT_TRUE(catalogue) << error;
    for (const auto& level : catalogue->allLevels) {
        if (!level || level->levelIndex > 6) continue;
        // Sprites are compared by identity, not by content, so the catalogue loaded here must
        // share its sprite objects with the one the running game uses.
        const bool pictured = std::find(shown.begin(), shown.end(), level->cardPreview) != shown.end();
        // Checks both directions: level 5 must have shown its picture, level 6 must not have.
        EXPECT_EQ(pictured, level->levelIndex < 6) << "card " << level->levelIndex;
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), screen->cardBackPicture), shown.end());
}

// Escape goes one step back: with the strip open it closes the strip, and only the next one asks
// whether to leave the level.
TEST(CardsReplay, EscapeClosesTheOpenStripBeforeAskingToLeave) {
    Game game(6);
    ASSERT_NO_FATAL_FAILURE(game.Start(7));
    // Replayed for the state it ends in, with the strip open again after the wrong card; the
    // assertion below makes sure of it.
    game.Play("level7_wrong_card.txt", 120);
    auto* screen = game.Find<Tovanel::ILVO::LevelScreen>();
    auto* card = game.Find<Tovanel::ILVO::CardTurningUI>();
    ASSERT_TRUE(screen && card);
    ASSERT_TRUE(screen->IsCollectionShown());
    bool press = false;
    // Key down and key up are sent in the same polled frame, and the flag is then cleared, so each
    // request gives exactly one press.
    game.world.Engine().SetPollEvents([&] {
        game.Input().BeginFrame();
        if (press) {
            game.Input().OnKey(Platform::Key::Escape, true);
            game.Input().OnKey(Platform::Key::Escape, false);
        }
        press = false;
    });
    auto escape = [&] {
        press = true;
        // The first step delivers the key; the second runs without it, giving the game a frame to
        // react before the checks.
        game.world.Step(2);
    };
    escape();
    EXPECT_FALSE(screen->IsCollectionShown());
    EXPECT_FALSE(card->ShowReassure()) << "the first Escape asked to leave";
    escape();
    EXPECT_TRUE(card->ShowReassure());
    EXPECT_EQ(game.State(), GameState::MAIN_PHASE);
    // Removed for the same reason as in Play: the callback refers to locals of this test.
    game.world.Engine().SetPollEvents(nullptr);
}

TEST(CardsReplay, TheLetterIsNotClearedWithoutTheDrawbridgeCard) {
    Game game(6);
    ASSERT_NO_FATAL_FAILURE(game.Start(7));
    game.Play("level7_without_card.txt", 300);
    // Shows that the goal was really tested and refused, so the missing clear below is not just a
    // replay in which nothing happened.
    EXPECT_TRUE(game.world.Log().Contains("Item not reached goal: Postman"));
    EXPECT_FALSE(game.world.Log().Contains("LEVEL CLEARED"));
    EXPECT_EQ(game.State(), GameState::MAIN_PHASE);
}

} // namespace
