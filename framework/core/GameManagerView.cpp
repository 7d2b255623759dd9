#include "framework/core/GameManagerView.h"

#include "framework/core/PrefabManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/FrameRenderer.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tovanel::Framework {
namespace {
// A function-local static is built on first use, so the slot is ready whatever order the program's
// static objects are initialised in.
Platform::Handle<GameManagerView>& InstanceSlot() {
    static Platform::Handle<GameManagerView> slot;
    return slot;
}
} // namespace

Event<bool> GameManagerView::OnStartLoading;

GameExtensions& GameExtensions::Instance() {
    static GameExtensions extensions;
    return extensions;
}

void GameManagerView::Describe(Platform::Fields<GameManagerView>& f) { f.Field("Model", &GameManagerView::Model); }

GameManagerView* GameManagerView::Instance() { return InstanceSlot().Get(); }

// The registry keeps ownership. Callers must handle null, which means either no registry or a
// registry without a catalogue.
ILevelCatalogue* GameManagerView::Catalogue() {
    PrefabManager* registry = PrefabManager::Instance();
    return registry ? registry->allLevelsObject.get() : nullptr;
}

// --- start-up -------------------------------------------------------------------------------

void GameManagerView::Awake() {
    // The duplicate returns before the base Awake and SetupGame, so it builds no second state
    // machine or services and leaves the slot to the live manager.
    if (GameManagerView* live = InstanceSlot().Get(); live && live != this) {
        Platform::Log::Warning("Wanted to asign singleton of GameManager, but there is already one: " + live->Name());
        GetEngine().DestroyImmediate(GetGameObject());
        return;
    }
    BaseMonoView::Awake();
    // Filled before SetupGame, so service factories and state handlers that call Instance() during
    // start-up already find this manager.
    InstanceSlot() = Platform::Handle<GameManagerView>(this);
    // Only a root object can survive loads, and its whole tree goes with it; the manager may
    // sit below the root.
    GetTransform().Root()->GetGameObject().SetSurvivesSceneLoads(true);
    SetupGame();
}

void GameManagerView::SetupGame() {
    gameStateManager = std::make_unique<GameStateManagerView>();
    RegisterGameState();
    // PRE_STATE of the menu runs now and finds the main scene active: nothing is loaded.
    gameStateManager->StartStateChange(GameState::START_MENU);
    // Runs after the first state change, so the START_MENU reaction sees null services; its check
    // on musicManager matters here.
    SetupExtensions();
}

void GameManagerView::SetupExtensions() {
    // The order is part of the design: each service may use those made before it.
    GameExtensions& ext = GameExtensions::Instance();
    if (ext.saveLoadManager) {
        saveLoadManager = ext.saveLoadManager(*this);
        if (saveLoadManager) saveLoadManager->LoadFile();
    }
    // Placed after LoadFile because the pool is filled from each level's IsUnlocked, which is read
    // just this once here; later unlocks arrive through AddUnlockedCard.
    SetupUnlockedCards();
    if (ext.localizationManager) localizationManager = ext.localizationManager(*this);
    if (ext.inputManager) inputManager = ext.inputManager(*this);
    if (ext.particleManager) particleSysManager = ext.particleManager(*this);
    if (ext.musicManager) musicManager = ext.musicManager(*this);
    if (ext.aspectManager) aspectManager = ext.aspectManager(*this);
    if (ext.requestNotification) ext.requestNotification();
}

int GameManagerView::ContinueIndex() const {
    // Without a save file nothing has been played yet.
    return saveLoadManager ? saveLoadManager->ContinueIndex() : -1;
}

// --- choosing and loading a level ------------------------------------------------------------

void GameManagerView::Continue() {
    // LevelCleared sets the flag when the cleared level has no follow-up. One Continue uses it up,
    // so the one after that goes on to GetCurrentLevel again.
    if (showGameOver) {
        gameStateManager->StartStateChange(GameState::GAME_WON);
        showGameOver = false;
        return;
    }
    GetCurrentLevel();
}

void GameManagerView::StopLevel(bool doContine) {
    // Removes content and registry but keeps currentLevel, so continuing afterwards loads the same
    // level again unless the game-over flag is set.
    TearDownLevel();
    if (doContine) Continue();
}

void GameManagerView::ClearSaveFile() {
    if (saveLoadManager) saveLoadManager->Clear();
    // With no current level, the next start asks the save record for its continue point.
    currentLevel = nullptr;
}

void GameManagerView::SaveBeforeQuit() {
    if (saveLoadManager) saveLoadManager->SaveBeforeQuit();
}

void GameManagerView::ExternalStartLevel(int levelIndex) {
    std::shared_ptr<ILevel> found = SearchLevelContainer(levelIndex);
    if (!found) return;
    ExternalStartLevel(std::move(found));
}

void GameManagerView::ExternalStartLevel(std::shared_ptr<ILevel> levelCon) {
    // A start dropped while a level loads must not change the level being loaded: clearing it
    // would record the other level and unlock the wrong follow-up.
    if (IsLoadRunning()) {
        Platform::Log::Info("<b>1</b>");
        return;
    }
    // Null is accepted here and means that GetCurrentLevel picks the level from the continue
    // point.
    currentLevel = std::move(levelCon);
    GetCurrentLevel();
}

void GameManagerView::StartGameOver() {
    if (gameStateManager->CurrentGameState() != GameState::MAIN_PHASE) return;
    TearDownLevel();
    Continue();
    gameStateManager->StartStateChange(GameState::GAME_OVER);
}

void GameManagerView::GetCurrentLevel() {
    if (IsLoadRunning()) {
        Platform::Log::Info("<b>1</b>");
        return;
    }
    // A level already chosen, or found by its continue number, opens with STORY_SCREEN; a first
    // play goes straight to the tutorial in MAIN_PHASE. With levels numbered 1 to 5, a continue
    // index of -1 gives the tutorial, 3 gives level 3, and 6 matches nothing and ends in GAME_WON.
    GameState state = GameState::STORY_SCREEN;
    const char* endLine = "<b>2</b>";
    if (!currentLevel) {
        const int continueIndex = ContinueIndex();
        if (continueIndex == -1) {
            ILevelCatalogue* catalogue = Catalogue();
            currentLevel = catalogue ? catalogue->Tutorial() : nullptr;
            state = GameState::MAIN_PHASE;
            endLine = "<b>3</b>";
            if (!currentLevel) {
                // Nothing to load: starting the machine's wait here would never end.
                Platform::Log::Error("The level catalogue has no tutorial to start with");
                return;
            }
        } else {
            std::shared_ptr<ILevel> found = SearchLevelContainer(continueIndex);
            Platform::Log::Info("<b>4</b>");
            if (!found) {
                // A continue point past the catalogue: the game is done.
                gameStateManager->EndPreState();
                gameStateManager->StartStateChange(GameState::GAME_WON);
                Platform::Log::Info("<b>6</b>");
                return;
            }
            currentLevel = std::move(found);
            endLine = "<b>5</b>";
        }
    }
    // Requested even when refused: the load's end then ends whatever preparation is current.
    gameStateManager->StartStateChange(state);
    // Has to follow the request: entering a state clears this mark, so one set earlier would be
    // lost and the preparation would not be held for the load.
    gameStateManager->RegisterExternalFinisher();
    StartLoadScene(currentLevel->SceneName(), true);
    Platform::Log::Info(endLine);
}

void GameManagerView::StartLoadScene(const std::string& sceneName, bool isLevel) {
    // The routine's first step runs inside StartRoutine, before its handle can be stored, and
    // loadStarting covers that gap for IsLoadRunning. If load 4 triggers load 5 during that step,
    // the inner call stores its handle first; back in the outer call 5 differs from 4, so the
    // newer handle is kept.
    const std::uint64_t serial = ++loadSerial;
    loadStarting = true;
    Platform::RoutineHandle handle = StartRoutine(LoadScene(sceneName, isLevel, serial));
    loadStarting = false;
    if (loadSerial == serial) levelLoadCoroutine = handle;
}

Platform::Routine GameManagerView::LoadScene(std::string sceneName, bool isLevel, std::uint64_t serial) {
    Platform::Engine& engine = GetEngine();
    if (isLevel) {
        GameExtensions& ext = GameExtensions::Instance();
        levelManager = ext.levelManager ? ext.levelManager() : nullptr;
        levelSolvingTime = engine.GetTime().TimeSeconds();
    }
    if (OnStartLoading.HasHandlers()) OnStartLoading.Raise(true);
    std::shared_ptr<const Platform::SceneLoadRequest> request = engine.Scenes().LoadScene(sceneName, SceneSwapGate());
    Platform::Log::Info("loading scene:" + sceneName);
    // A named awaiter: this compiler destroys temporaries of a co_await expression twice, which
    // would release the request under our feet.
    Platform::WaitUntil untilLoaded([request] { return request->done; });
    co_await untilLoaded;
    if (!request->succeeded) {
        FailLoadScene(sceneName, request->error, isLevel, serial);
        co_return;
    }
    Platform::Log::Info("Scene loaded: " + sceneName);
    gameStateManager->EndPreState();
    if (currentLevel && musicManager)
        musicManager->StartLevelAudio(currentLevel->LevelMusic(), currentLevel->LevelVocals());
    if (std::function<bool()> ready = CoverHoldGate()) {
        Platform::WaitUntil untilPrepared(std::move(ready));
        co_await untilPrepared;
    }
    if (OnStartLoading.HasHandlers()) OnStartLoading.Raise(false);
    if (loadSerial == serial) levelLoadCoroutine = {};
}

std::function<bool()> GameManagerView::SceneSwapGate() {
    // A scene shown while the cover is still fading in would draw its first frames in plain
    // sight, before its pictures are prepared for drawing. Runs whose loads do not wait across
    // frames for drawing (nothing is drawn) swap at once, on the same frames as ever.
    Platform::Engine& engine = GetEngine();
    if (engine.Service<Platform::ContentDatabase>().GetPreloadMode() !=
        Platform::ContentDatabase::PreloadMode::WaitAcrossFrames) {
        return {};
    }
    const Platform::Time& time = engine.GetTime();
    // Holds a handle rather than this, so a manager destroyed during the wait opens the gate
    // instead of being read. Unscaled time keeps running while PAUSE sets the time scale to 0; a
    // wait begun at 20.0 opens at 20.5 at the latest.
    return [self = Platform::Handle<GameManagerView>(this), &time, since = time.UnscaledTimeSeconds()] {
        const GameManagerView* manager = self.Get();
        if (!manager || manager->loadingCoverHides) return true;
        return time.UnscaledTimeSeconds() - since >= kMostCoverWaitSeconds;
    };
}

std::function<bool()> GameManagerView::CoverHoldGate() {
    // The first frames that show a new scene should find its pictures prepared for drawing;
    // the renderer makes them ready behind the cover, a share of each frame. Only a load whose
    // last drawn frame left such work waits (runs that draw nothing never do), and a renderer
    // that stops drawing cannot keep the cover up past the longest hold.
    Platform::Engine& engine = GetEngine();
    const auto* renderer = engine.FindService<Platform::FrameRenderer>();
    if (!renderer || !renderer->PreparingUnderCover() ||
        engine.Service<Platform::ContentDatabase>().GetPreloadMode() !=
            Platform::ContentDatabase::PreloadMode::WaitAcrossFrames) {
        return {};
    }
    const Platform::Time& time = engine.GetTime();
    return [renderer, &time, since = time.UnscaledTimeSeconds(),
            from = renderer->FramesDrawn() + renderer->FramesUnchanged()] {
        if (time.UnscaledTimeSeconds() - since >= kMostCoverHoldSeconds) return true;
        return renderer->FramesDrawn() + renderer->FramesUnchanged() > from && !renderer->PreparingUnderCover();
    };
}

void GameManagerView::FailLoadScene(const std::string& sceneName, const std::string& why, bool isLevel,
                                    std::uint64_t serial) {
    // The declared preparation would otherwise stay open for good and block every request.
    Platform::Log::Error("Could not load scene \"" + sceneName + "\": " + why);
    if (OnStartLoading.HasHandlers()) OnStartLoading.Raise(false);
    // Comes ahead of the state changes below, because the START_MENU reaction may start the main
    // scene's load and store a new handle.
    if (loadSerial == serial) levelLoadCoroutine = {};
    gameStateManager->EndPreState();
    // Back to the menu from a level; a failing main scene is not retried in a loop. The next
    // play starts from the save file's continue point rather than the level that just failed.
    if (isLevel) {
        currentLevel = nullptr;
        // If the main scene is still the active one, the menu reaction tears down and loads
        // nothing. Otherwise it loads that scene with isLevel false, so a second failure stops
        // there.
        gameStateManager->StartStateChange(GameState::START_MENU);
    }
}

// --- level content ---------------------------------------------------------------------------

void GameManagerView::SetupLevel(Platform::GameObject* levelToLoad) {
    if (Platform::GameObject* old = levelObject.Get()) GetEngine().Destroy(*old);
    levelObject = nullptr;
    if (!levelToLoad) return;
    // Recorded before the parent is checked, so content that could not be placed is still removed
    // by the next teardown.
    levelObject = levelToLoad;
    PrefabManager* registry = PrefabManager::Instance();
    Platform::Transform* parent = registry ? registry->levelParent.Get() : nullptr;
    if (!parent) {
        Platform::Log::Error("No level parent to place the level content \"" + levelToLoad->Name() + "\" under");
        return;
    }
    Platform::Transform& t = levelToLoad->GetTransform();
    t.SetParent(parent, false);
    // Local values are relative to the parent, so they are reset after SetParent; the content then
    // sits exactly on the level parent whatever its template held.
    t.SetLocalPosition(Platform::Vec3::Zero());
    t.SetLocalRotation(Platform::Quat::Identity());
    t.SetLocalScale(Platform::Vec3::One());
}

// Both steps check for null, so repeated calls do no harm: StopLevel tears down, and if Continue
// then enters GAME_WON, that state's reaction tears down again. currentLevel is left alone.
void GameManagerView::TearDownLevel() {
    ResetLevelManager();
    if (Platform::GameObject* content = levelObject.Get()) {
        GetEngine().Destroy(*content);
        levelObject = nullptr;
    }
}

void GameManagerView::ResetLevelManager() {
    if (!levelManager) return;
    levelManager->Reset();
    levelManager.reset();
}

void GameManagerView::StartCredits() {
    PrefabManager* registry = PrefabManager::Instance();
    if (!registry || !registry->creditsLevel) {
        Platform::Log::Error("No credits template in the PrefabManager");
        return;
    }
    Platform::GameObject* credits =
        Platform::Instantiate(*registry->creditsLevel, Platform::Vec3::Zero(), Platform::Quat::Identity());
    // Credits take the level content slot, so the next teardown removes them just like a level.
    if (credits) SetupLevel(credits);
}

bool GameManagerView::OpenTutorial(std::vector<TutorialPage> tutAssets) {
    if (!OnShowTutorial.HasHandlers()) return false;
    const TutorialEventArgs args(std::move(tutAssets));
    OnShowTutorial.Raise(this, args);
    return true;
}

// --- catalogue and cards ---------------------------------------------------------------------

std::shared_ptr<ILevel> GameManagerView::SearchLevelContainer(int levelIndex) const {
    ILevelCatalogue* catalogue = Catalogue();
    if (!catalogue) return nullptr;
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        std::shared_ptr<ILevel> level = catalogue->LevelAt(i);
        // Compares the level's own number, not its place in the list: with levels numbered 10, 20
        // and 30, asking for 20 returns the entry at position 1. Empty entries are skipped, and
        // the first match wins.
        if (level && level->LevelIndex() == levelIndex) return level;
    }
    return nullptr;
}

void GameManagerView::SetupUnlockedCards() {
    unlockedCardsPool.clear();
    ILevelCatalogue* catalogue = Catalogue();
    if (!catalogue) return;
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        std::shared_ptr<ILevel> level = catalogue->LevelAt(i);
        if (level && level->IsUnlocked()) unlockedCardsPool.push_back(std::move(level));
    }
}

void GameManagerView::AddUnlockedCard(const std::shared_ptr<ILevel>& unlockedCard) {
    // Compares pointers, so the same level object is held once and the order of adding is kept.
    if (std::find(unlockedCardsPool.begin(), unlockedCardsPool.end(), unlockedCard) == unlockedCardsPool.end()) {
        unlockedCardsPool.push_back(unlockedCard);
    }
}

void GameManagerView::LevelCleared() {
    Platform::Log::Info("LEVEL CLEARED");
    if (!currentLevel) {
        Platform::Log::Error("A level was cleared while no level is current; nothing is recorded");
        return;
    }
    const double now = GetEngine().GetTime().TimeSeconds();
    Platform::Services().Analytics().CustomEvent(
        "LevelTime", {{"Level", currentLevel->AssetName()}, {"Time", static_cast<float>(now - levelSolvingTime)}});
    std::shared_ptr<ILevel> next = currentLevel->ContinueWithLevel();
    if (next) AddUnlockedCard(next);
    lastLevel = currentLevel;
    if (next) {
        if (saveLoadManager) saveLoadManager->UnlockLevel(*next);
        currentLevel = next;
    } else {
        showGameOver = true;
    }
    ResetLevelManager();
    const float pause = Model.rewardPauseSeconds;
    if (pause <= 0.0f) {
        gameStateManager->StartStateChange(GameState::LEVEL_CLEARED);
        return;
    }
    Platform::Log::Info("Picture lives: " + fmt::format("{}", pause) + " s");
    rewardPause = StartRoutine(RewardPause(pause));
}

Platform::Routine GameManagerView::RewardPause(float seconds) {
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        co_await Platform::NextFrame{};
        const GameState state = gameStateManager->CurrentGameState();
        // Leaving the level during the pause (the pause panel's menu button) drops the card.
        if (state != GameState::MAIN_PHASE && state != GameState::PAUSE) co_return;
        if (state == GameState::PAUSE) continue;
        const Platform::Input& input = GetEngine().Service<Platform::Input>();
        const bool tapped = input.GetMouseButtonDown(Platform::MouseButton::Left) ||
                            (input.TouchCount() > 0 && input.GetTouch(0).phase == Platform::TouchPhase::Began);
        if (tapped) break;
        elapsed += GetEngine().GetTime().DeltaSeconds();
    }
    gameStateManager->StartStateChange(GameState::LEVEL_CLEARED);
}

// --- state reactions -------------------------------------------------------------------------

void GameManagerView::OnGameStateChanged(const void* sender, const GameStateEventArgs& e) {
    (void)sender;
    const GameState state = e.Value();
    const StateLoop loop = e.Value2();
    // Time stops once PAUSE is fully entered and returns to exactly 1 on leaving, whatever the
    // scale was before. The early return keeps the level content in place.
    if (state == GameState::PAUSE) {
        if (loop == StateLoop::IN_STATE) GetEngine().GetTime().SetTimeScale(0.0f);
        if (loop == StateLoop::POST_STATE) GetEngine().GetTime().SetTimeScale(1.0f);
        return;
    }
    if (loop != StateLoop::PRE_STATE) return;
    // Has no default, so compilers that check enum switches can point out a newly added state
    // here.
    switch (state) {
    case GameState::NONE:
    case GameState::GAME_OVER:
    case GameState::GAME_WON:
    case GameState::LEVEL_SELECTION: TearDownLevel(); break;
    case GameState::START_MENU:
        TearDownLevel();
        if (GetEngine().Scenes().ActiveSceneName() != kMainSceneName) {
            if (musicManager) musicManager->StopLevelAudio();
            // Cleared before the load starts, so the next play is chosen from the save record.
            currentLevel = nullptr;
            StartLoadScene(kMainSceneName, false);
        }
        break;
    case GameState::CREDITS:
        TearDownLevel();
        StartCredits();
        break;
    case GameState::MAIN_PHASE:
    case GameState::PAUSE:
    case GameState::LEVEL_CLEARED:
    case GameState::STORY_SCREEN: break;
    }
}

} // namespace Tovanel::Framework
