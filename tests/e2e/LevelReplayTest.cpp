// Every level of the game's content, played headless from its start by recorded touches: the
// solving replay must clear it (and the save file must hold the unlock of the next level), the
// failing replay must leave it unsolved for the reason the replay sets up. The replay files say
// what is expected in their header lines, so a new level needs two files and no code here:
//
//     # fails-with: <text of a log line that tells why the failing replay does not clear it>
//     # never-shows: <text of a log line the failing replay must not cause> (optional)
//     # arrives-from: <levelIndex> (optional: the game owns the levels up to it and plays that
//                     level to its end with its solving replay just before)
//
// ILVO_CONTENT_DIR and ILVO_REPLAY_DIR point the test at another content folder and replays.

#include "game/input/InputManager.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/progress/SaveLoadManager.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputReplay.h"
#include "platform/render/Rect.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::LevelContainer;
using Tovanel::ILVO::LevelManager;

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
// Frames granted after the last recorded touch for snaps, glides and meetings to finish.
constexpr int kSettleFrames = 300;

std::filesystem::path ReplayDir() {
    if (const char* dir = std::getenv("ILVO_REPLAY_DIR"); dir && *dir) return dir;
    return std::filesystem::path(ILVO_SOURCE_DIR) / "tests" / "e2e" / "replays";
}

std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("ILVO_CONTENT_DIR"); dir && *dir) return dir;
    return ILVO_CONTENT_DIR;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::shared_ptr<Tovanel::ILVO::AllLevelsObject> Catalogue(IlvoTest::HeadlessWorld& world);

/// The game as `ilvo` runs it, headless on the bundled content, with a fresh data folder. With
/// cardsUpTo > 0 the game starts from a save file that has unlocked the levels 1 .. cardsUpTo,
/// so that their cards are in the collection.
class LevelPlay {
public:
    explicit LevelPlay(int cardsUpTo = 0) {
        Boot();
        if (cardsUpTo > 0) {
            Tovanel::ILVO::SaveLoadManager save;
            save.LoadFile();
            if (auto catalogue = Catalogue(world)) {
                for (const auto& level : catalogue->allLevels) {
                    if (level && level->levelIndex <= cardsUpTo) save.UnlockLevel(*level);
                }
            }
            world.Restart();
            Boot();
        }
        LevelManager::OnLevelCleared.Add(this, [this] { ++clearedEvents; });
    }
    ~LevelPlay() { LevelManager::OnLevelCleared.Remove(this); }
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    [[nodiscard]] GameManagerView& Manager() const { return *GameManagerView::Instance(); }
    [[nodiscard]] Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }
    [[nodiscard]] GameState State() const { return Manager().GameStateManager()->CurrentGameState(); }
    [[nodiscard]] bool Settled() const {
        return Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
    }

    /// Starts the level as the game does (the tutorial through "continue" on a fresh install, any
    /// other level by its number) and, once it has loaded, moves on to play as the story
    /// screen's start button does.
    void Start(const LevelContainer& level, bool isTutorial) {
        if (isTutorial) {
            Manager().Continue();
        } else {
            Manager().ExternalStartLevel(level.levelIndex);
        }
        ASSERT_TRUE(world.StepUntil([this] { return Manager().LevelObject() != nullptr && Settled(); }))
            << "level scene " << level.sceneName << " did not come up";
        if (State() == GameState::STORY_SCREEN) Manager().GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world.StepUntil([this] { return State() == GameState::MAIN_PHASE && Settled(); }));
    }

    /// Feeds the replay frame by frame (its frame 1 is the first frame of play), then lets the
    /// level settle; stops early once the level is cleared and its picture has played on.
    void Play(Platform::InputReplay& replay) {
        std::uint64_t frame = 0;
        world.Engine().SetPollEvents([&] {
            Input().BeginFrame();
            replay.Feed(++frame, Input(), kScreenWidth, kScreenHeight);
        });
        const auto frames = static_cast<int>(replay.LastFrame()) + kSettleFrames;
        auto done = [&] { return replay.Finished() && clearedEvents > 0 && !Manager().RewardPauseRunning(); };
        for (int i = 0; i < frames && !done(); ++i) world.Step(1);
        world.Engine().SetPollEvents(nullptr);
        world.Step(2);
        // ILVO_E2E_LOG=1 prints the game log of each run: a help when writing a replay.
        if (std::getenv("ILVO_E2E_LOG")) {
            for (const auto& m : world.Log().Messages()) std::printf("%s\n", m.c_str());
        }
    }

    IlvoTest::HeadlessWorld world{ContentDir()};
    int clearedEvents = 0;

private:
    void Boot() {
        world.Engine().Service<Platform::Screen>().SetSize(kScreenWidth, kScreenHeight);
        Input().SetTouchSupported(true);
        EXPECT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
        world.Step(2);
    }
};

std::shared_ptr<Tovanel::ILVO::AllLevelsObject> Catalogue(IlvoTest::HeadlessWorld& world) {
    std::string error;
    auto catalogue = world.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
    EXPECT_TRUE(catalogue) << error;
    return catalogue;
}

Platform::InputReplay LoadReplay(const std::string& sceneName, const char* kind) {
    std::string error;
    auto replay = Platform::InputReplay::Load(ReplayDir() / (Lower(sceneName) + kind), error);
    EXPECT_TRUE(replay) << error;
    return replay ? std::move(*replay) : *Platform::InputReplay::Parse("", "empty", error);
}

/// The single value of a header line of a replay ("" when it has none).
std::string Header(const Platform::InputReplay& replay, const char* name) {
    const auto values = replay.Headers(name);
    EXPECT_LE(values.size(), 1u) << "one \"# " << name << ":\" line is enough";
    return values.empty() ? "" : values.front();
}

/// The level a replay starts from (0: none), from its "# arrives-from:" header.
int ArrivesFrom(const Platform::InputReplay& replay) {
    const std::string text = Header(replay, "arrives-from");
    if (text.empty()) return 0;
    int index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size() && index > 0)
        << "arrives-from needs a level's index, got \"" << text << "\"";
    return index;
}

/// One pair of replays "<name>_solve.txt" and "<name>_fail.txt"; <name> is the level's scene
/// name in lower case.
struct LevelCase {
    std::string name;
};

std::vector<LevelCase> Cases() {
    std::vector<LevelCase> cases;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(ReplayDir(), ec)) {
        const std::string stem = file.path().stem().string();
        constexpr std::string_view kSolve = "_solve";
        if (file.path().extension() == ".txt" && stem.ends_with(kSolve)) {
            cases.push_back({stem.substr(0, stem.size() - kSolve.size())});
        }
    }
    std::sort(cases.begin(), cases.end(), [](const LevelCase& a, const LevelCase& b) { return a.name < b.name; });
    return cases;
}

/// The catalogue's record of the level with this scene (null when there is none).
std::shared_ptr<LevelContainer> LevelWithScene(LevelPlay& play, const std::string& sceneName) {
    auto catalogue = Catalogue(play.world);
    if (!catalogue) return nullptr;
    for (const auto& level : catalogue->allLevels) {
        if (level && level->sceneName == sceneName) return level;
    }
    return nullptr;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

TEST(LevelReplay, EveryCatalogueLevelHasAReplayPair) {
    IlvoTest::HeadlessWorld world{ContentDir()};
    auto catalogue = Catalogue(world);
    ASSERT_TRUE(catalogue && catalogue->tutorial);
    std::vector<std::shared_ptr<LevelContainer>> levels = catalogue->allLevels;
    levels.insert(levels.begin(), catalogue->tutorial);
    std::set<std::string> scenes;
    for (const auto& level : levels) {
        ASSERT_TRUE(level);
        scenes.insert(Lower(level->sceneName));
        for (const char* kind : {"_solve.txt", "_fail.txt"}) {
            auto path = ReplayDir() / (Lower(level->sceneName) + kind);
            EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing, so the level is not played";
        }
    }
    for (const auto& c : Cases()) {
        EXPECT_TRUE(scenes.contains(c.name)) << c.name << "_solve.txt plays no level of the catalogue";
        std::string error;
        auto fail = Platform::InputReplay::Load(ReplayDir() / (c.name + "_fail.txt"), error);
        if (fail) {
            EXPECT_FALSE(Header(*fail, "fails-with").empty())
                << c.name << "_fail.txt needs a \"# fails-with: <log text>\" line saying why the level stays unsolved";
        }
    }
}

class LevelReplayTest : public ::testing::TestWithParam<LevelCase> {
protected:
    /// The level's record from the live catalogue, and whether it is the tutorial.
    std::pair<std::shared_ptr<LevelContainer>, bool> Find(LevelPlay& play) {
        auto catalogue = Catalogue(play.world);
        if (!catalogue) return {nullptr, false};
        if (catalogue->tutorial && Lower(catalogue->tutorial->sceneName) == GetParam().name)
            return {catalogue->tutorial, true};
        for (const auto& level : catalogue->allLevels) {
            if (level && Lower(level->sceneName) == GetParam().name) return {level, false};
        }
        return {nullptr, false};
    }

    /// The replay of this case ("_solve.txt" or "_fail.txt").
    Platform::InputReplay Replay(const char* kind) {
        std::string error;
        auto replay = Platform::InputReplay::Load(ReplayDir() / (GetParam().name + kind), error);
        EXPECT_TRUE(replay) << error;
        return replay ? std::move(*replay) : *Platform::InputReplay::Parse("", "empty", error);
    }

    /// Plays the level with this index to its end with its solving replay (nothing for 0).
    void ArriveFrom(LevelPlay& play, int levelIndex) {
        if (levelIndex == 0) return;
        auto catalogue = Catalogue(play.world);
        ASSERT_TRUE(catalogue);
        std::shared_ptr<LevelContainer> previous;
        for (const auto& level : catalogue->allLevels) {
            if (level && level->levelIndex == levelIndex) previous = level;
        }
        ASSERT_TRUE(previous);
        ASSERT_NO_FATAL_FAILURE(play.Start(*previous, false));
        Platform::InputReplay replay = LoadReplay(previous->sceneName, "_solve.txt");
        play.Play(replay);
        ASSERT_EQ(play.clearedEvents, 1) << previous->sceneName << " was not cleared on the way";
        // What follows is about this level alone.
        play.clearedEvents = 0;
        play.world.Log().Clear();
    }
};

TEST_P(LevelReplayTest, SolvingReplayClearsTheLevelAndSavesTheUnlock) {
    Platform::InputReplay replay = Replay("_solve.txt");
    const int arrivesFrom = ArrivesFrom(replay);
    LevelPlay play(arrivesFrom);
    auto [level, isTutorial] = Find(play);
    ASSERT_TRUE(level) << GetParam().name << " is no scene of the catalogue";
    ASSERT_NO_FATAL_FAILURE(ArriveFrom(play, arrivesFrom));
    ASSERT_NO_FATAL_FAILURE(play.Start(*level, isTutorial));

    play.Play(replay);

    EXPECT_EQ(play.clearedEvents, 1);
    EXPECT_EQ(play.State(), GameState::LEVEL_CLEARED);
    EXPECT_TRUE(play.world.Log().Contains("LEVEL CLEARED"));
    EXPECT_EQ(play.Manager().LevelManager(), nullptr) << "the registry is dropped once the level is cleared";

    // What was written survives a restart: read the save file as the next start will.
    Tovanel::ILVO::SaveLoadManager saved;
    saved.LoadFile();
    if (const auto& next = level->continueWithLevel) {
        EXPECT_TRUE(saved.Data().levelUnlocks.Contains(next->levelIndex));
        EXPECT_EQ(saved.Data().continueIndex, next->levelIndex);
        EXPECT_TRUE(next->isUnlocked);
    } else {
        EXPECT_TRUE(play.Manager().ShowGameOver()) << "after the last level the game is won";
    }
}

TEST_P(LevelReplayTest, FailingReplayLeavesTheLevelUnsolved) {
    Platform::InputReplay replay = Replay("_fail.txt");
    const std::string failShows = Header(replay, "fails-with");
    const std::string failNeverShows = Header(replay, "never-shows");
    ASSERT_FALSE(failShows.empty()) << GetParam().name << "_fail.txt has no \"# fails-with:\" line";
    const int arrivesFrom = ArrivesFrom(replay);
    LevelPlay play(arrivesFrom);
    auto [level, isTutorial] = Find(play);
    ASSERT_TRUE(level) << GetParam().name << " is no scene of the catalogue";
    ASSERT_NO_FATAL_FAILURE(ArriveFrom(play, arrivesFrom));
    ASSERT_NO_FATAL_FAILURE(play.Start(*level, isTutorial));

    play.Play(replay);

    EXPECT_EQ(play.clearedEvents, 0);
    EXPECT_EQ(play.State(), GameState::MAIN_PHASE);
    EXPECT_FALSE(play.world.Log().Contains("LEVEL CLEARED"));
    EXPECT_TRUE(play.world.Log().Contains(failShows)) << "expected a line with " << failShows;
    if (!failNeverShows.empty()) {
        EXPECT_FALSE(play.world.Log().Contains(failNeverShows)) << failNeverShows;
    }
    if (const auto& next = level->continueWithLevel) {
        EXPECT_FALSE(next->isUnlocked) << "a failed attempt unlocks nothing";
    }
}

// The shipped hover tuning, played on level 1's first sugar cube: a finger that drags slowly
// keeps its piece at any frame rate; only a finger that really rests drops it.
TEST(PlayFeel, ASlowDragHoldsAtEveryFrameRateAndOnlyARestingFingerDrops) {
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(std::to_string(fps) + " frames per second");
        LevelPlay play;
        auto catalogue = Catalogue(play.world);
        ASSERT_TRUE(catalogue);
        std::shared_ptr<LevelContainer> level;
        for (const auto& l : catalogue->allLevels) {
            if (l && l->sceneName == "Level1") level = l;
        }
        ASSERT_TRUE(level);
        ASSERT_NO_FATAL_FAILURE(play.Start(*level, false));
        Platform::GameObject* cube = play.world.Engine().Find("SugarCube1");
        ASSERT_NE(cube, nullptr);
        const Platform::Vec3 at = cube->GetTransform().Position();
        Platform::Vec2 finger(540.0f + 100.0f * at.x, 960.0f + 100.0f * at.y);
        Platform::TouchAction action = Platform::TouchAction::Down;
        play.world.Engine().SetPollEvents([&] {
            play.Input().BeginFrame();
            play.Input().OnTouch(action, 0, finger);
        });
        const float dt = 1.0f / static_cast<float>(fps);
        auto held = [] { return Tovanel::ILVO::CurrentInputManager()->HeldObject() != nullptr; };
        play.world.Engine().Step(dt);
        ASSERT_TRUE(held()) << "the press picks the cube up";
        action = Platform::TouchAction::Move;
        bool heldThroughout = true;
        for (int i = 0; i < static_cast<int>(2.5f * static_cast<float>(fps)); ++i) {
            finger.x += 100.0f * dt; // 100 pixels per second
            play.world.Engine().Step(dt);
            heldThroughout = heldThroughout && held();
        }
        EXPECT_TRUE(heldThroughout) << "a drag of 100 px/s was dropped halfway";
        // The finger stops: it rests, and after the hover-drop time the cube is let go.
        int restFrames = 0;
        while (held() && restFrames < 3 * fps) {
            play.world.Engine().Step(dt);
            ++restFrames;
        }
        play.world.Engine().SetPollEvents(nullptr);
        EXPECT_FALSE(held());
        EXPECT_NEAR(static_cast<float>(restFrames) * dt, play.Manager().InputHoverDropTime(), 0.1f);
    }
}

// The world rectangle a sprite covers (from the corners of its local rectangle).
Platform::Rect WorldRect(Platform::SpriteRenderer& sprite) {
    const Platform::Rect local = sprite.LocalBounds();
    const Platform::Transform& t = sprite.GetTransform();
    Platform::Vec2 lo(1e9f, 1e9f);
    Platform::Vec2 hi(-1e9f, -1e9f);
    for (const float x : {local.x, local.XMax()}) {
        for (const float y : {local.y, local.YMax()}) {
            const Platform::Vec3 p = t.TransformPoint(Platform::Vec3(x, y, 0.0f));
            lo = Platform::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Platform::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool InPicture(Platform::SpriteRenderer& sprite) {
    const Platform::Rect picture(-5.4f, -9.6f, 10.8f, 19.2f);
    const Platform::Rect overlap = Platform::Rect::Intersect(picture, WorldRect(sprite));
    return overlap.width > 0.0f && overlap.height > 0.0f;
}

// Level 4's wrong choices undo themselves: a candle dropped on a lantern of another colour, or on
// one already lit, stands in its tray again, and only the lantern that got its own candle glows.
TEST(LevelChoices, ACandleInTheWrongLanternGoesBackToTheTray) {
    LevelPlay play;
    auto level = LevelWithScene(play, "Level4");
    ASSERT_TRUE(level);
    ASSERT_NO_FATAL_FAILURE(play.Start(*level, false));
    Platform::Engine& engine = play.world.Engine();
    std::vector<std::pair<std::string, Platform::Vec3>> sentBack;
    for (const char* name : {"Candle1", "Candle3"}) {
        Platform::GameObject* candle = engine.Find(name);
        ASSERT_NE(candle, nullptr) << name;
        sentBack.emplace_back(name, candle->GetTransform().Position());
    }
    Platform::InputReplay replay = LoadReplay("Level4", "_fail.txt");

    play.Play(replay);

    for (const auto& [name, start] : sentBack) {
        Platform::GameObject* candle = engine.Find(name);
        ASSERT_NE(candle, nullptr) << name << " is gone";
        EXPECT_LT((candle->GetTransform().Position() - start).Length(), 1e-3f) << name << " is not back in the tray";
    }
    EXPECT_EQ(engine.Find("Candle2"), nullptr) << "the amber candle went into its lantern";
    EXPECT_NE(engine.Find("LanternGlow2"), nullptr);
    for (const char* dark : {"LanternGlow1", "LanternGlow3", "LanternGlow4", "Stars"}) {
        EXPECT_EQ(engine.Find(dark), nullptr) << dark << " is shown";
    }
}

// When level 11 is cleared the storm passes with the rain: the storm clouds and the gulls fighting
// the wind leave the picture, two gulls settle on the house and the quay, and the boat far out
// bobs instead of rocking.
TEST(LevelAfterClear, TheStormPassesIntoACalm) {
    LevelPlay play;
    auto level = LevelWithScene(play, "Level11");
    ASSERT_TRUE(level);
    ASSERT_NO_FATAL_FAILURE(play.Start(*level, false));
    Platform::InputReplay replay = LoadReplay("Level11", "_solve.txt");
    play.Play(replay);
    ASSERT_EQ(play.clearedEvents, 1);
    Platform::Engine& engine = play.world.Engine();
    Platform::GameObject* cloud = engine.Find("StormCloudHigh");
    ASSERT_NE(cloud, nullptr);
    const Platform::Vec3 cloudAtClear = cloud->GetTransform().Position();

    play.world.Step(60);
    EXPECT_GT((cloud->GetTransform().Position() - cloudAtClear).Length(), 0.3f) << "the clouds set off at once";
    play.world.Step(11 * 60);

    for (const char* gone : {"Rain", "Rock"}) EXPECT_EQ(engine.Find(gone), nullptr) << gone << " is still shown";
    for (const char* left : {"StormCloudHigh", "StormCloudLow", "Gulls"}) {
        Platform::GameObject* object = engine.Find(left);
        ASSERT_NE(object, nullptr) << left;
        for (auto* sprite : object->GetComponentsInChildren<Platform::SpriteRenderer>()) {
            EXPECT_FALSE(InPicture(*sprite)) << sprite->Name() << " of " << left << " is still in the picture";
        }
    }
    for (const char* settled : {"GullOnRoof", "GullOnBollard", "Bob"}) {
        Platform::GameObject* object = engine.Find(settled);
        ASSERT_NE(object, nullptr) << settled << " is not shown";
        auto* sprite = object->GetComponent<Platform::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(InPicture(*sprite)) << settled;
        EXPECT_NEAR(sprite->GetColor().a, 1.0f, 1e-3f) << settled << " has not faded in";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, LevelReplayTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

} // namespace
