/*
 * Drives the game's manager and its state machine through whole play sessions in a headless world,
 * where time moves on only when a test steps frames. A state change is announced at once as
 * POST_STATE of the old state and PRE_STATE of the new one; IN_STATE follows in a later frame,
 * after a pending scene load has finished. The tests therefore check some effects right after a
 * call and others after stepping. What happened is read from the recorded announcements, the
 * loading signals, the log and the save file. The numbers in bold tags in the log show which
 * branch a start or continue took.
 */
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/progress/SaveLoadManager.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"

#include "platform/input/Input.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tovanel::ILVO {
namespace {

using Framework::GameManagerView;
using Framework::GameState;
using Framework::GameStateEventArgs;
using Framework::GameStateManagerView;
using Framework::PrefabManager;
using Framework::StateLoop;

// Builds the exact log line of a state change: START_MENU and IN_STATE give "Changing Gamestate to
// 'START_MENU'/'IN_STATE'".
std::string StateLine(const char* state, const char* loop) {
    return std::string("Changing Gamestate to '") + state + "'/'" + loop + "'";
}

// Boots the fixture game (tests/data/flow) and records announcements and loading signals.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "flow") {
        // Added before any scene is loaded, so that the first announcement of the boot,
        // NONE/POST_STATE, is recorded too.
        GameStateManagerView::OnGameStateChanged.Add(this, [this](const void*, const GameStateEventArgs& e) {
            announcements.push_back(std::string(Framework::GameStateName(e.Value())) + "/" +
                                    Framework::StateLoopName(e.Value2()));
        });
        GameManagerView::OnStartLoading.Add(this, [this](bool started) { loading.push_back(started); });
    }
    ~GameManagerTest() override {
        // The events are static and outlive the fixture, while the listeners hold `this`. They
        // have to go before the members do, because the world is destroyed after the two vectors
        // that the listeners write to.
        GameStateManagerView::OnGameStateChanged.Forget(this);
        GameManagerView::OnStartLoading.Forget(this);
    }

    // Loading the scene leaves the machine in PRE_STATE of the menu, and one frame brings it to
    // IN_STATE. A failed assertion in here ends Boot but not the test that called it.
    void Boot() {
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step();
        ASSERT_NE(Manager(), nullptr);
        ASSERT_EQ(Machine().State().CurrentStateLoop, StateLoop::IN_STATE);
    }
    GameManagerView* Manager() { return GameManagerView::Instance(); }
    // Needs a manager, so it can't be used before a scene with one has been loaded.
    GameStateManagerView& Machine() { return *Manager()->GameStateManager(); }
    GameState State() { return Machine().CurrentGameState(); }
    StateLoop Loop() { return Machine().State().CurrentStateLoop; }
    // "none" stands for no current level, so the tests can compare plain strings.
    std::string Current() { return Manager()->CurrentLevel() ? Manager()->CurrentLevel()->AssetName() : "none"; }
    /// Steps until the machine runs in state (at most a few frames: loads take one).
    void RunUntilIn(GameState state) {
        // The state alone isn't enough: it already has its new value during PRE_STATE, while the
        // level may still be loading.
        ASSERT_TRUE(world.StepUntil([&] { return State() == state && Loop() == StateLoop::IN_STATE; }, 10))
            << "still " << Framework::GameStateName(State()) << "/" << Framework::StateLoopName(Loop());
    }
    /// Plays a level to the point where its registry would report it cleared.
    void PlayAndClear(int levelIndex) {
        // Takes the number stored in the level, not its place in the catalogue: LevelOne has
        // number 1 but place 0.
        Manager()->ExternalStartLevel(levelIndex);
        RunUntilIn(GameState::STORY_SCREEN);
        // Leaves the story screen by hand, as a player's tap is not simulated here. The frame
        // after it lets the main phase begin before the level is cleared.
        Machine().StartStateChange(GameState::MAIN_PHASE);
        world.Step();
        Manager()->LevelCleared();
        world.Step();
    }
    // Compares whole messages, so a line that merely contains the text doesn't count.
    bool Logged(const std::string& line) {
        auto m = world.Log().Messages();
        return std::find(m.begin(), m.end(), line) != m.end();
    }
    int Count(const std::string& line) {
        auto m = world.Log().Messages();
        return static_cast<int>(std::count(m.begin(), m.end(), line));
    }
    std::vector<std::string> Names(const std::vector<std::shared_ptr<Framework::ILevel>>& levels) {
        std::vector<std::string> out;
        for (const auto& l : levels) out.push_back(l->AssetName());
        return out;
    }

    // Declared first, so it exists before the constructor adds the listeners and is destroyed
    // last.
    IlvoTest::HeadlessWorld world;
    std::vector<std::string> announcements;
    std::vector<bool> loading;
};

TEST_F(GameManagerTest, BootAnnouncesTheMenuAndBuildsTheCardPool) {
    // Boot() isn't used here, because the announcements have to be checked between the load and
    // the first frame.
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    EXPECT_EQ(announcements, (std::vector<std::string>{"NONE/POST_STATE", "START_MENU/PRE_STATE"}));
    world.Step();
    EXPECT_EQ(announcements.back(), "START_MENU/IN_STATE");
    EXPECT_TRUE(Logged(StateLine("START_MENU", "IN_STATE")));
    EXPECT_TRUE(loading.empty()) << "the menu is already the active scene";
    // Levels are loaded as scenes, so the manager's root object has to survive the change of
    // scene.
    EXPECT_TRUE(Manager()->GetTransform().Root()->GetGameObject().SurvivesSceneLoads());
    EXPECT_EQ(Manager()->SwipeThreshold(), 80.0f);
    EXPECT_EQ(Manager()->InputLayerMask(), 1u);
    // Without a save file the pool holds the first card alone.
    EXPECT_EQ(Names(Manager()->UnlockedCardsPool()), (std::vector<std::string>{"LevelOne"}));
}

TEST_F(GameManagerTest, FreshInstallPlaysTheTutorialInMainPhaseOnceItsSceneHasLoaded) {
    Boot();
    // Drops the boot's announcements, so that the list below holds what Continue caused.
    announcements.clear();
    Manager()->Continue();
    EXPECT_EQ(Current(), "Tutorial");
    EXPECT_TRUE(Logged("<b>3</b>"));
    EXPECT_TRUE(Logged("loading scene:Tutorial"));
    // Both are announced inside Continue, before a frame has passed.
    EXPECT_EQ(announcements, (std::vector<std::string>{"START_MENU/POST_STATE", "MAIN_PHASE/PRE_STATE"}));
    Manager()->Continue(); // pressed twice
    // The second press is turned away with the mark 1 and starts no second load.
    EXPECT_EQ(Count("<b>1</b>"), 1);
    EXPECT_EQ(Count("loading scene:Tutorial"), 1);
    world.Step(); // the end of this frame finds the manager declared as finisher
    EXPECT_EQ(Loop(), StateLoop::PRE_STATE);
    RunUntilIn(GameState::MAIN_PHASE);
    // One copy of the log, so that the positions of both lines can be compared.
    auto lines = world.Log().Messages();
    auto loaded = std::find(lines.begin(), lines.end(), "Scene loaded: Tutorial");
    auto running = std::find(lines.begin(), lines.end(), StateLine("MAIN_PHASE", "IN_STATE"));
    ASSERT_NE(loaded, lines.end());
    EXPECT_LT(loaded, running);
    // One start and one end, although Continue was called twice.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));

    // The level content sits under the level parent with a clean local pose.
    Platform::GameObject* content = Manager()->LevelObject();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->Name(), "TutorialContent");
    EXPECT_EQ(content->GetTransform().Parent(), PrefabManager::Instance()->levelParent.Get());
    EXPECT_EQ(content->GetTransform().LocalPosition(), Platform::Vec3::Zero());
    EXPECT_EQ(content->GetTransform().LocalScale(), Platform::Vec3::One());
    EXPECT_NEAR(content->GetTransform().LocalEulerAngles().z, 0.0f, 1e-4f);
    EXPECT_EQ(world.Engine().Scenes().ActiveSceneName(), "Tutorial");
}

TEST_F(GameManagerTest, ClearingALevelRecordsItUnlocksTheNextAndContinuesThere) {
    Boot();
    Manager()->ExternalStartLevel(1);
    RunUntilIn(GameState::STORY_SCREEN);
    EXPECT_TRUE(Logged("<b>2</b>"));
    world.Step(90); // 1.5 s of game time spent in the level
    Machine().StartStateChange(GameState::MAIN_PHASE);
    world.Step();
    // Taken before LevelCleared, which moves on to the next level. LevelSolvingTime() is
    // subtracted from the current time here, so at this point it is the moment from which the
    // level is timed.
    const double expected = world.Engine().GetTime().TimeSeconds() - Manager()->LevelSolvingTime();
    Manager()->LevelCleared();
    EXPECT_TRUE(Logged("LEVEL CLEARED"));
    ASSERT_FALSE(world.AnalyticsEvents().empty());
    const auto& event = world.AnalyticsEvents().front();
    EXPECT_EQ(event.name, "LevelTime");
    const auto params = nlohmann::json::parse(event.parametersJson);
    EXPECT_EQ(params["Level"], "LevelOne");
    EXPECT_NEAR(params["Time"].get<double>(), expected, 1e-4);
    // The check above uses the game's own starting moment and would pass with a wrong one; this
    // one counts frames. 92 frames at 60 a second are about 1.53 s, and 0.05 s leaves room for
    // three frames.
    EXPECT_NEAR(params["Time"].get<double>(), 92.0 / 60.0, 0.05);
    // The current level is already the next one, although the old level is still on screen.
    EXPECT_EQ(Current(), "LevelTwo");
    EXPECT_EQ(Manager()->LastLevel()->AssetName(), "LevelOne");
    EXPECT_EQ(Manager()->LevelManager(), nullptr);
    EXPECT_FALSE(Manager()->ShowGameOver());
    EXPECT_EQ(State(), GameState::LEVEL_CLEARED);
    world.Step();
    ASSERT_NE(Manager()->LevelObject(), nullptr) << "the level stays on screen under the cleared screen";

    // The next button: tear down and continue, then a second continue finds the load running.
    world.Log().Clear();
    Manager()->StopLevel(true);
    Manager()->Continue();
    // The whole list is compared to fix the order. StopLevel(true) continues by itself: it changes
    // the state, starts the load and logs 2. The separate Continue then adds just the 1 of a
    // refused start.
    EXPECT_EQ(
        world.Log().Messages(Platform::LogType::Info),
        (std::vector<std::string>{StateLine("LEVEL_CLEARED", "POST_STATE"), StateLine("STORY_SCREEN", "PRE_STATE"),
                                  "loading scene:LevelTwo", "<b>2</b>", "<b>1</b>"}));
    RunUntilIn(GameState::STORY_SCREEN);
    EXPECT_EQ(Manager()->LevelObject()->Name(), "LevelTwoContent");

    // Clearing LevelOne again does not add its follow-up card twice.
    PlayAndClear(1);
    EXPECT_EQ(Names(Manager()->UnlockedCardsPool()), (std::vector<std::string>{"LevelOne", "LevelTwo"}));
}

// With a reward pause the cleared level is recorded and saved at once, but the level-cleared
// card waits while the solved picture plays on; a new touch ends the wait, and leaving the level
// during it drops the card.
TEST_F(GameManagerTest, AClearedPicturePlaysOnBeforeItsCardUnlessTappedOrLeft) {
    enum class During { Nothing, Tap, LeaveForMenu };
    for (const During during : {During::Nothing, During::Tap, During::LeaveForMenu}) {
        SCOPED_TRACE(static_cast<int>(during));
        // Each round gets a restarted game, so a pause or state left over from the round before
        // can't affect it.
        world.Restart();
        Boot();
        // Has to be set before LevelCleared, which starts the pause.
        Manager()->Model.rewardPauseSeconds = 3.0f;
        Manager()->ExternalStartLevel(1);
        RunUntilIn(GameState::STORY_SCREEN);
        Machine().StartStateChange(GameState::MAIN_PHASE);
        RunUntilIn(GameState::MAIN_PHASE);
        Manager()->LevelCleared();
        EXPECT_TRUE(Logged("Picture lives: 3 s"));
        EXPECT_EQ(Current(), "LevelTwo") << "the clear is recorded at once";
        // A separate SaveLoadManager reads the file again, which shows that the unlock is on disk
        // and not just in the game's memory.
        Tovanel::ILVO::SaveLoadManager saved;
        saved.LoadFile();
        EXPECT_TRUE(saved.Data().levelUnlocks.Contains(2)) << "the unlock is saved before the pause";

        // One second of the three, so the pause has two left when the tap or the change to the
        // menu comes.
        world.Step(60);
        EXPECT_EQ(State(), GameState::MAIN_PHASE);
        EXPECT_TRUE(Manager()->RewardPauseRunning());
        Platform::Input& input = world.Engine().Service<Platform::Input>();
        if (during == During::Tap) {
            // The hook feeds a touch into the frame that is stepped next. It is taken out after
            // that one frame, so the touch isn't repeated and the captured `input` isn't used
            // beyond this round.
            world.Engine().SetPollEvents([&] {
                input.BeginFrame();
                input.OnTouch(Platform::TouchAction::Down, 0, Platform::Vec2(500.0f, 500.0f));
            });
            world.Step(1);
            world.Engine().SetPollEvents(nullptr);
            // Waits ten frames at most, about 1.2 s after the clear in all, so it is the tap that
            // ended the pause and not its full length.
            RunUntilIn(GameState::LEVEL_CLEARED);
            EXPECT_FALSE(Manager()->RewardPauseRunning());
            continue;
        }
        if (during == During::LeaveForMenu) {
            Machine().StartStateChange(GameState::START_MENU);
            // Five seconds, far more than the two that were left, so a card still waiting would
            // have appeared.
            world.Step(300);
            EXPECT_NE(State(), GameState::LEVEL_CLEARED);
            EXPECT_FALSE(Manager()->RewardPauseRunning());
            continue;
        }
        world.Step(110); // 2.83 s in all
        EXPECT_EQ(State(), GameState::MAIN_PHASE);
        // 60 + 110 + 12 frames are 182, or 3.03 s, just past the pause.
        world.Step(12);
        RunUntilIn(GameState::LEVEL_CLEARED);
    }
}

TEST_F(GameManagerTest, AfterTheLastLevelTheNextButtonGoesToGameWonAndReloadsTheLevelUnderIt) {
    Boot();
    // LevelTwo is the last level: clearing it leaves it as the current level and adds no card to
    // the pool.
    PlayAndClear(2);
    EXPECT_TRUE(Manager()->ShowGameOver());
    EXPECT_EQ(Current(), "LevelTwo");
    EXPECT_EQ(Names(Manager()->UnlockedCardsPool()), (std::vector<std::string>{"LevelOne"}));
    // The announcements below are expected to start from LEVEL_CLEARED, so the machine must have
    // settled there.
    ASSERT_EQ(Loop(), StateLoop::IN_STATE);
    announcements.clear();
    world.Log().Clear();

    Manager()->StopLevel(true); // GAME_WON, showGameOver cleared
    EXPECT_FALSE(Manager()->ShowGameOver());
    Manager()->Continue(); // first row with the last level: STORY_SCREEN refused, load declared
    // Continue asks for the story screen after the change to GAME_WON has begun, and no
    // announcement of it may appear.
    EXPECT_EQ(announcements, (std::vector<std::string>{"LEVEL_CLEARED/POST_STATE", "GAME_WON/PRE_STATE"}));
    EXPECT_TRUE(Logged("loading scene:LevelTwo"));
    world.Step();
    EXPECT_EQ(Loop(), StateLoop::PRE_STATE) << "GAME_WON waits for the load";
    RunUntilIn(GameState::GAME_WON);
    EXPECT_EQ(announcements.back(), "GAME_WON/IN_STATE");
    // GAME_WON is entered once, even though two calls took part in getting there.
    EXPECT_EQ(Count(StateLine("GAME_WON", "IN_STATE")), 1);
}

TEST_F(GameManagerTest, ASavedContinuePointIsPlayedAfterARestartAndOnePastTheCatalogueWinsTheGame) {
    Boot();
    PlayAndClear(1); // the save file now continues with LevelTwo
    ASSERT_TRUE(std::filesystem::exists(world.DataDir() / "save.dat"));
    // The restart keeps the data folder, so the next boot finds save.dat.
    world.Restart();
    announcements.clear();
    Boot();
    Manager()->Continue();
    EXPECT_EQ(Current(), "LevelTwo");
    auto lines = world.Log().Messages(Platform::LogType::Info);
    auto four = std::find(lines.begin(), lines.end(), "<b>4</b>");
    EXPECT_NE(four, lines.end());
    // The search starts at the 4, so the 5 has to come after it. This is the branch where the
    // saved level is found; the next test has a 6 in its place.
    EXPECT_NE(std::find(four, lines.end(), "<b>5</b>"), lines.end());
    RunUntilIn(GameState::STORY_SCREEN);
}

// Not a fixture test, because it needs two worlds with different content, one after the other.
TEST(GameManagerEndTest, AContinuePointPastTheCatalogueWinsTheGame) {
    std::string save;
    {
        // The scope ends this world before the second is made, since both are reached through the
        // same GameManagerView::Instance(). The save is read into memory before the first world
        // goes.
        IlvoTest::HeadlessWorld first(std::filesystem::path(ILVO_TEST_DATA_DIR) / "flow");
        ASSERT_TRUE(first.LoadSceneNow("MainScene"));
        first.Step();
        GameManagerView::Instance()->ExternalStartLevel(1);
        first.Step(3);
        GameManagerView::Instance()->LevelCleared(); // continues with level 2 from now on
        std::ifstream in(first.DataDir() / "save.dat", std::ios::binary);
        save.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(save.empty());
    // The same save with a catalogue that ends before level 2.
    IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "flow_end");
    // Written before the scene is loaded, so the boot already finds the save.
    std::ofstream(world.DataDir() / "save.dat", std::ios::binary) << save;
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    world.Step();
    GameManagerView* manager = GameManagerView::Instance();
    manager->Continue();
    auto lines = world.Log().Messages(Platform::LogType::Info);
    auto searched = std::find(lines.begin(), lines.end(), "<b>4</b>");
    ASSERT_NE(searched, lines.end());
    EXPECT_NE(std::find(searched, lines.end(), "<b>6</b>"), lines.end());
    EXPECT_EQ(manager->GameStateManager()->CurrentGameState(), GameState::GAME_WON);
    // Level 2 isn't in this catalogue, so the game is won with no level to play.
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
}

TEST_F(GameManagerTest, TutorialPagesReachTheTutorialScreenOnlyWhenOneListens) {
    Boot();
    // With nobody listening the call returns false, which tells the caller that no page was shown.
    EXPECT_FALSE(Manager()->OpenTutorial({{"TUT_TOUCH", nullptr}}));
    std::vector<std::string> keys;
    // Its address identifies the listener; the value isn't used.
    int key = 0;
    Manager()->OnShowTutorial.Add(&key, [&](const void* sender, const GameManagerView::TutorialEventArgs& e) {
        EXPECT_EQ(sender, Manager());
        for (const auto& page : e.Value()) keys.push_back(page.first);
    });
    EXPECT_TRUE(Manager()->OpenTutorial({{"TUT_TOUCH", nullptr}, {"TUT_TURN", nullptr}}));
    EXPECT_EQ(keys, (std::vector<std::string>{"TUT_TOUCH", "TUT_TURN"}));
}

TEST_F(GameManagerTest, ClearingTheSaveFileForgetsTheCurrentLevel) {
    Boot();
    PlayAndClear(1);
    ASSERT_EQ(Current(), "LevelTwo");
    // Also drops the current level in memory. If LevelTwo stayed current, the next continue could
    // still go there in spite of the empty save.
    Manager()->ClearSaveFile();
    EXPECT_EQ(Current(), "none");
    Manager()->StopLevel(true); // the hard reset's continue: a fresh start plays the tutorial
    EXPECT_EQ(Current(), "Tutorial");
}

TEST_F(GameManagerTest, ExternalStartByNumberStartsLockedLevelsAndIgnoresUnknownNumbers) {
    Boot();
    world.Log().Clear();
    Manager()->ExternalStartLevel(42);
    // An unknown number is ignored without a log line or a change of state.
    EXPECT_TRUE(world.Log().Lines().empty());
    EXPECT_EQ(Current(), "none");
    Manager()->ExternalStartLevel(2); // LevelTwo is locked
    // Checked before any frame is stepped: the state changes within the call, and the load
    // follows.
    EXPECT_EQ(State(), GameState::STORY_SCREEN);
    RunUntilIn(GameState::STORY_SCREEN);
    EXPECT_EQ(Current(), "LevelTwo");
}

TEST_F(GameManagerTest, AStartRequestedWhileALevelLoadsChangesNothing) {
    Boot();
    Manager()->ExternalStartLevel(1);
    // Removes the lines of the accepted start, so the two marks counted below come from the two
    // refused ones.
    world.Log().Clear();
    Manager()->ExternalStartLevel(2);
    Manager()->ExternalStartLevel(PrefabManager::Instance()->GetLevel(1)); // by record, as the level selection does
    EXPECT_EQ(Count("<b>1</b>"), 2);
    EXPECT_EQ(Current(), "LevelOne");
    RunUntilIn(GameState::STORY_SCREEN);
    Machine().StartStateChange(GameState::MAIN_PHASE);
    world.Step();
    Manager()->LevelCleared();
    // Shows that the refused starts didn't replace the level that gets recorded as cleared.
    EXPECT_EQ(Names({Manager()->LastLevel()}), (std::vector<std::string>{"LevelOne"}));
    EXPECT_EQ(Current(), "LevelTwo") << "the follow-up of the level that was played";
}

// When frames are drawn, a level appears only under a cover that hides the screen; without a
// cover that says so the load still ends, after the longest wait.
TEST_F(GameManagerTest, ADrawnLoadShowsItsSceneOnlyUnderTheCoverOrAfterTheLongestWait) {
    // Set before the boot, so the loads started below are spread over frames and can wait for the
    // cover.
    world.Content().SetPreloadMode(Platform::ContentDatabase::PreloadMode::WaitAcrossFrames);
    Boot();
    // Rounded up, because a wait that ends within a frame is noticed in that frame's step.
    const int longestWait =
        static_cast<int>(std::ceil(GameManagerView::kMostCoverWaitSeconds / IlvoTest::HeadlessWorld::kFrameSeconds));
    struct Case {
        int coverHidesAt; // frames after the start request; never when negative
        int levelIndex;
    };
    // The first round reports the cover after six frames, the second never does. They use
    // different levels, so each loads new content.
    for (const Case c : {Case{6, 1}, Case{-1, 2}}) {
        SCOPED_TRACE(c.coverHidesAt);
        // Takes back the report of the round before, which would otherwise let the second level
        // appear at once.
        Manager()->ReportLoadingCover(false);
        Manager()->ExternalStartLevel(c.levelIndex);
        // Used just for comparison: the loop runs until the manager holds another object. It is
        // not dereferenced, since the load may destroy it.
        const Platform::GameObject* before = Manager()->LevelObject();
        int frames = 0;
        // The upper limit ends the loop if the level never appears, and the comparison below then
        // fails.
        while (Manager()->LevelObject() == before && frames < 3 * longestWait) {
            if (frames == c.coverHidesAt) Manager()->ReportLoadingCover(true);
            world.Step();
            ++frames;
        }
        // The cover is reported when `frames` is 6 and the step after it shows the level, so the
        // loop ends at 7, which is 6 + 1.
        EXPECT_EQ(frames, c.coverHidesAt >= 0 ? c.coverHidesAt + 1 : longestWait);
        RunUntilIn(GameState::STORY_SCREEN);
        EXPECT_TRUE(Logged("Scene loaded: " + Manager()->CurrentLevel()->SceneName()));
        Machine().StartStateChange(GameState::MAIN_PHASE);
        // A start during a load is refused, so the next round may begin only after this one has
        // settled.
        RunUntilIn(GameState::MAIN_PHASE);
    }
}

TEST_F(GameManagerTest, CreditsReplaceTheLevelContentAndLevelSelectionRemovesThem) {
    Boot();
    Manager()->ExternalStartLevel(1);
    RunUntilIn(GameState::STORY_SCREEN);
    // A handle can be asked later whether its object is gone, which a plain pointer can't tell.
    Platform::Handle<Platform::GameObject> level = Manager()->LevelObject();
    Machine().StartStateChange(GameState::START_MENU); // back to the menu first, as the game does
    RunUntilIn(GameState::START_MENU);
    Machine().StartStateChange(GameState::CREDITS);
    // No frame is stepped before this: the change to CREDITS has already swapped the contents.
    EXPECT_TRUE(level.IsEmpty());
    Platform::Handle<Platform::GameObject> credits = Manager()->LevelObject();
    ASSERT_FALSE(credits.IsEmpty());
    EXPECT_EQ(credits->Name(), "Credits");
    EXPECT_EQ(credits->GetTransform().Parent(), PrefabManager::Instance()->levelParent.Get());
    EXPECT_EQ(credits->GetTransform().LocalPosition(), Platform::Vec3::Zero());
    RunUntilIn(GameState::CREDITS);
    Machine().StartStateChange(GameState::LEVEL_SELECTION);
    world.Step();
    EXPECT_TRUE(credits.IsEmpty());
    EXPECT_EQ(Manager()->LevelObject(), nullptr);
}

TEST_F(GameManagerTest, PauseStopsGameTimeWhileRunning) {
    Boot();
    Machine().StartStateChange(GameState::PAUSE);
    EXPECT_EQ(world.Engine().GetTime().TimeScale(), 1.0f) << "only IN_STATE pauses";
    world.Step();
    // Time stops when PAUSE reaches IN_STATE, one frame after the request.
    EXPECT_EQ(world.Engine().GetTime().TimeScale(), 0.0f);
    const double frozen = world.Engine().GetTime().TimeSeconds();
    world.Step(5);
    // Exact equality is right here, because at a scale of 0 nothing is added to the game time.
    EXPECT_EQ(world.Engine().GetTime().TimeSeconds(), frozen);
    Machine().StartStateChange(GameState::START_MENU);
    // Time runs again as soon as PAUSE is left, with no frame stepped in between.
    EXPECT_EQ(world.Engine().GetTime().TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, ReturningToTheMenuReloadsTheMainSceneAndItsManagerCopyRemovesItself) {
    Boot();
    // Kept to show below that the first manager survived and the copy from the reloaded scene was
    // the one to go.
    GameManagerView* first = Manager();
    Manager()->ExternalStartLevel(1);
    RunUntilIn(GameState::STORY_SCREEN);
    world.Log().Clear();
    loading.clear();
    Machine().StartStateChange(GameState::START_MENU);
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(Logged("loading scene:MainScene"));
    ASSERT_TRUE(world.StepUntil([&] { return world.Engine().Scenes().ActiveSceneName() == "MainScene"; }, 5));
    // One more frame after the scene change before the objects are counted.
    world.Step();
    EXPECT_TRUE(world.Log().Contains("Wanted to asign singleton of GameManager, but there is already one: GameManager",
                                     Platform::LogType::Warning));
    EXPECT_EQ(Manager(), first);
    // The scene brings its own copies of these objects on each load, so one of each means that the
    // new copies are gone.
    EXPECT_EQ(world.Engine().FindObjectsOfType<GameManagerView>().size(), 1u);
    EXPECT_EQ(world.Engine().FindObjectsOfType<PrefabManager>().size(), 1u);
    EXPECT_EQ(world.Engine().FindObjectsOfType<Framework::TimeMaster>().size(), 1u);
    // An object of the scene without a surviving copy shows that the scene was really loaded
    // again.
    EXPECT_NE(world.Engine().Find("MenuDecor"), nullptr);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(State(), GameState::START_MENU);
    EXPECT_EQ(Manager()->LevelObject(), nullptr);
    // The game goes on from the reloaded menu.
    Manager()->Continue();
    RunUntilIn(GameState::MAIN_PHASE);
    EXPECT_EQ(Current(), "Tutorial");
}

TEST_F(GameManagerTest, StartGameOverOnlyActsInMainPhase) {
    Boot();
    // In the menu the call has no effect.
    Manager()->StartGameOver();
    EXPECT_EQ(State(), GameState::START_MENU);
    Manager()->ExternalStartLevel(1);
    RunUntilIn(GameState::STORY_SCREEN);
    Machine().StartStateChange(GameState::MAIN_PHASE);
    world.Step();
    Manager()->StartGameOver();
    // The continue restarts the current level's load; GAME_OVER is refused while it prepares.
    EXPECT_EQ(State(), GameState::STORY_SCREEN);
    EXPECT_EQ(Manager()->LevelObject(), nullptr);
}

// A level whose scene cannot be loaded goes back to the menu instead of waiting for ever.
class UnloadableLevel : public GameManagerTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(UnloadableLevel, ReturnsToTheMenuWithAnErrorAndChangesNothingSaved) {
    const auto [levelIndex, sceneName] = GetParam();
    Boot();
    const auto savePath = world.DataDir() / "save.dat";
    // Compared afterwards instead of expecting no file, so the test holds whether or not the boot
    // writes one.
    const bool hadSave = std::filesystem::exists(savePath);
    loading.clear();
    Manager()->ExternalStartLevel(levelIndex);
    world.Step(3);
    EXPECT_TRUE(
        world.Log().Contains(std::string("Could not load scene \"") + sceneName + "\"", Platform::LogType::Error));
    // The end signal has to come for a failed load too, or a listener would go on showing the
    // loading screen.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(State(), GameState::START_MENU);
    EXPECT_EQ(Loop(), StateLoop::IN_STATE);
    EXPECT_EQ(Manager()->LevelManager(), nullptr);
    EXPECT_EQ(std::filesystem::exists(savePath), hadSave);
    // Not stuck, and the failed level is not tried again: the next play starts from the save
    // file's continue point (the tutorial on a fresh install).
    world.Log().Clear();
    Manager()->Continue();
    // The mark 1 would mean that the failed load still counts as running and blocks new starts.
    EXPECT_FALSE(world.Log().Contains("<b>1</b>"));
    EXPECT_FALSE(world.Log().Contains(std::string("loading scene:") + sceneName));
    EXPECT_EQ(Current(), "Tutorial");
    RunUntilIn(GameState::MAIN_PHASE);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnloadableLevel,
                         ::testing::Values(std::pair<int, const char*>{7, "NoSuchScene"},
                                           std::pair<int, const char*>{8, "Refused"}));

TEST_F(GameManagerTest, TheCatalogueIsReachedThroughTheRegistry) {
    Boot();
    PrefabManager& registry = *PrefabManager::Instance();
    EXPECT_EQ(registry.NumberOfLevels(), 4);
    // GetLevel takes a place in the catalogue, counted from 0. With four levels, 4 is the first
    // place past the end, and both 4 and -1 give null.
    EXPECT_EQ(registry.GetLevel(0)->AssetName(), "LevelOne");
    EXPECT_EQ(registry.GetLevel(4), nullptr);
    EXPECT_EQ(registry.GetLevel(-1), nullptr);
    // The text key is built from the level's number, not its place, so place 0 gives LEVELNAME_1.
    EXPECT_EQ(PrefabManager::LevelNameLoc() + std::to_string(registry.GetLevel(0)->LevelIndex()), "LEVELNAME_1");
    EXPECT_EQ(PrefabManager::LevelTextLoc(), "LVL_");
    EXPECT_EQ(PrefabManager::InitialsPath(), "Initials/Initial_");
    // The registry hands out the general level interface; the artist and the follow-up level are
    // read from the game's own record behind it.
    auto* one = LevelContainer::From(registry.GetLevel(0));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->artistName, "A. Painter");
    EXPECT_EQ(one->continueWithLevel->Name(), "LevelTwo");
}

TEST(MainSceneTest, TheGamesMainSceneBootsIntoTheStartMenu) {
    IlvoTest::HeadlessWorld world; // the game's own content
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    world.Step(2);
    const auto lines = world.Log().Messages(Platform::LogType::Info);
    std::vector<std::string> states;
    for (const auto& l : lines) {
        // Finding the text at position 0 makes this a test for the start of the line.
        if (l.rfind("Changing Gamestate to", 0) == 0) states.push_back(l);
    }
    // The full list is compared, so an extra or repeated state change during the boot fails too.
    EXPECT_EQ(states, (std::vector<std::string>{StateLine("NONE", "POST_STATE"), StateLine("START_MENU", "PRE_STATE"),
                                                StateLine("START_MENU", "IN_STATE")}));
    EXPECT_EQ(world.Log().Count(Platform::LogType::Error), 0);
    ASSERT_NE(GameManagerView::Instance(), nullptr);
    EXPECT_NE(PrefabManager::Instance()->levelParent.Get(), nullptr);
}

} // namespace
} // namespace Tovanel::ILVO
