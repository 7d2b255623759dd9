#pragma once

#include "framework/core/BaseMonoView.h"
#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerController.h"
#include "framework/core/GameManagerModel.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/LevelCatalogue.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tovanel::Framework {

/// The scene component that owns the game: it starts the game-state machine and the
/// long-lived services, chooses the level to play, loads level scenes while the state waits,
/// places and removes level content, reacts to state changes and records cleared levels.
/// Its scene object survives scene loads; a second manager (the main scene loaded again)
/// removes its whole object with a warning. Needs a live TimeMaster and PrefabManager, which
/// the main scene creates first.
class GameManagerView final : public BaseMonoView<GameManagerModel, GameManagerController> {
public:
    static constexpr int kExecutionOrder = -80;
    /// The scene the game starts in and returns to.
    static constexpr const char* kMainSceneName = "MainScene";

    /// One tutorial page: (text key, picture).
    using TutorialPage = std::pair<std::string, std::shared_ptr<const Platform::Sprite>>;
    using TutorialEventArgs = EventArgs<std::vector<TutorialPage>>;

    /// The live manager, or null.
    [[nodiscard]] static GameManagerView* Instance();

    /// Raised with true when a scene load starts and false when it has finished.
    static Event<bool> OnStartLoading;
    /// While frames are drawn, a load replaces the old scene only once the loading cover hides
    /// the whole screen, or after this long without such a cover (none, or a broken one).
    static constexpr double kMostCoverWaitSeconds = 0.5;
    /// Once the new scene is in, the cover stays while the renderer still prepares the pictures
    /// behind it, for this long at most.
    static constexpr double kMostCoverHoldSeconds = 0.25;

    /// The loading cover reports each frame whether it hides the whole screen.
    void ReportLoadingCover(bool hidesScreen) { loadingCoverHides = hidesScreen; }
    /// Asks the tutorial screen to show pages (sender: this manager).
    Event<const void*, const TutorialEventArgs&> OnShowTutorial;

    /// The game-state machine; null before the manager was created.
    [[nodiscard]] GameStateManagerView* GameStateManager() const { return gameStateManager.get(); }
    /// The level cleared most recently.
    [[nodiscard]] const std::shared_ptr<ILevel>& LastLevel() const { return lastLevel; }
    /// The level being played or to be played next; null when the save file decides.
    [[nodiscard]] const std::shared_ptr<ILevel>& CurrentLevel() const { return currentLevel; }
    /// The current level's win-condition registry; null outside a level.
    [[nodiscard]] ILevelRegistry* LevelManager() const { return levelManager.get(); }
    /// The level (or credits) content under the level parent; null when there is none.
    [[nodiscard]] Platform::GameObject* LevelObject() const { return levelObject.Get(); }
    /// Set when the last level has been cleared: the next Continue goes to GAME_WON.
    [[nodiscard]] bool ShowGameOver() const { return showGameOver; }
    /// The cards the player owns, in the order they were added.
    [[nodiscard]] const std::vector<std::shared_ptr<ILevel>>& UnlockedCardsPool() const { return unlockedCardsPool; }
    /// Game time (seconds) at which the current level's load began.
    [[nodiscard]] double LevelSolvingTime() const { return levelSolvingTime; }

    // The services, as their factories built them (see GameExtensions); null when absent.
    /// The long-lived service of type T (localization, input, particles or aspect), or nullptr
    /// when the game provides none of that type.
    template <class T>
    [[nodiscard]] T* Service() const {
        static_assert(std::is_base_of_v<GameService, T>, "the game manager's services derive from GameService");
        for (GameService* service :
             {localizationManager.get(), inputManager.get(), particleSysManager.get(), aspectManager.get()}) {
            if (auto* typed = dynamic_cast<T*>(service)) return typed;
        }
        return nullptr;
    }
    [[nodiscard]] const std::shared_ptr<ILevelMusic>& MusicManager() const { return musicManager; }

    [[nodiscard]] float SwipeThreshold() const { return Model.swipeThreshold; }
    [[nodiscard]] float ParallaxSpeed() const { return Model.parallaxSpeed; }
    [[nodiscard]] float InputHoverMargin() const { return Model.inputHoverCheckMargin; }
    [[nodiscard]] float InputHoverDropTime() const { return Model.inputHoverDropTime; }
    [[nodiscard]] std::uint32_t InputLayerMask() const { return Model.inputLayerMask; }

    /// GAME_WON after the last level, else starts the current (or continued) level.
    void Continue();
    /// Tears the level down, then continues when asked to.
    void StopLevel(bool doContine);
    /// Starts over with an empty save record and forgets the current level.
    void ClearSaveFile();
    /// Called as the game quits: writes progress that a failed save still holds.
    void SaveBeforeQuit();
    /// Starts the catalogue level with this number (locked or not); nothing when none has it.
    void ExternalStartLevel(int levelIndex);
    /// Starts the given level.
    void ExternalStartLevel(std::shared_ptr<ILevel> levelCon);
    /// In MAIN_PHASE only: tears the level down, continues, and requests GAME_OVER.
    void StartGameOver();
    /// Records the cleared level (analytics, unlock, card pool) at once and requests
    /// LEVEL_CLEARED, after the reward pause when the model sets one: the solved picture plays
    /// on for that long, and a new touch or click ends the wait early.
    void LevelCleared();
    /// True while a cleared level's picture plays on before the level-cleared card.
    [[nodiscard]] bool RewardPauseRunning() const { return rewardPause.IsRunning(); }
    /// Makes levelToLoad the level content under the level parent (null: no content).
    void SetupLevel(Platform::GameObject* levelToLoad);
    /// Raises OnShowTutorial; false when nobody listens.
    [[nodiscard]] bool OpenTutorial(std::vector<TutorialPage> tutAssets);
    /// Creates the services in their start-up order.
    void SetupExtensions();

    static void Describe(Platform::Fields<GameManagerView>& f);
    void Awake() override;
    void OnGameStateChanged(const void* sender, const GameStateEventArgs& e) override;

private:
    void SetupGame();
    void GetCurrentLevel();
    void StartLevel() { GetCurrentLevel(); }
    Platform::Routine LoadScene(std::string sceneName, bool isLevel, std::uint64_t serial);
    [[nodiscard]] std::function<bool()> SceneSwapGate();
    // Holds the cover after a load while the renderer prepares what is behind it (empty: no wait).
    [[nodiscard]] std::function<bool()> CoverHoldGate();
    void StartLoadScene(const std::string& sceneName, bool isLevel);
    void FailLoadScene(const std::string& sceneName, const std::string& why, bool isLevel, std::uint64_t serial);
    [[nodiscard]] bool IsLoadRunning() const { return loadStarting || levelLoadCoroutine.IsRunning(); }
    void TearDownLevel();
    void ResetLevelManager();
    Platform::Routine RewardPause(float seconds);
    void StartCredits();
    [[nodiscard]] std::shared_ptr<ILevel> SearchLevelContainer(int levelIndex) const;
    void SetupUnlockedCards();
    void AddUnlockedCard(const std::shared_ptr<ILevel>& unlockedCard);
    void ClearUnlockedCards() { unlockedCardsPool.clear(); }
    [[nodiscard]] int ContinueIndex() const;
    [[nodiscard]] static ILevelCatalogue* Catalogue();

    std::unique_ptr<GameStateManagerView> gameStateManager;
    std::shared_ptr<GameService> particleSysManager;
    std::shared_ptr<GameService> inputManager;
    std::shared_ptr<ILevel> lastLevel;
    std::shared_ptr<ILevel> currentLevel;
    std::unique_ptr<ILevelRegistry> levelManager;
    Platform::Handle<Platform::GameObject> levelObject;
    Platform::RoutineHandle levelLoadCoroutine;
    Platform::RoutineHandle rewardPause;
    bool loadStarting = false; // the load routine's first step is running
    std::uint64_t loadSerial = 0;
    std::shared_ptr<GameService> localizationManager;
    bool showGameOver = false;
    std::shared_ptr<ILevelMusic> musicManager;
    std::shared_ptr<IProgressStore> saveLoadManager;
    std::vector<std::shared_ptr<ILevel>> unlockedCardsPool;
    std::shared_ptr<GameService> aspectManager;
    double levelSolvingTime = 0.0;
    bool loadingCoverHides = false;
};

} // namespace Tovanel::Framework
