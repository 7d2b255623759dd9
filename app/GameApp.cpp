/*
 * Brings the game up, runs its frame loop and gives back the process exit code. RunGame keeps a
 * fixed order: read the replay, find the content, open the backend, configure the services, load
 * the first scene, step to a level if one was asked for, then hand over to the run loop. Start-up
 * frames are stepped directly on the engine, outside that loop, so neither the replay nor the
 * recorder takes part in them. Later steps go by the local headless flag, which opening the
 * backend may switch on.
 */
#include "app/GameApp.h"

#include "game/GameTypes.h"
#include "game/puzzle/PuzzleMotion.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/PrefabManager.h"

#include "app/LiveReload.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplay.h"
#include "platform/services/AssetBundleRequest.h"
#include "platform/services/ContentLocation.h"
#include "platform/services/LargeBlocks.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tovanel::ILVO::App {
namespace {

constexpr const char* kDefaultBootScene = "MainScene";

// headless goes in as the wish and comes out as the fact: when a run with --frames gets no window
// it is set to true, and RunGame then picks sound, time step and stop rule by it. On null the
// reason has been logged.
std::unique_ptr<Platform::Backend> OpenBackend(const CommandLine& options, bool& headless) {
    Platform::BackendOptions backendOptions;
    backendOptions.headless = headless;
    // A headless run renders only when a screenshot needs a picture. The fallback below works this
    // out again, since headless was still false here.
    backendOptions.offscreenRendering = headless && options.screenshot.has_value();
    if (options.window) {
        backendOptions.width = options.window->first;
        backendOptions.height = options.window->second;
    }
    std::string error;
    auto backend = Platform::CreateBackend(backendOptions, error);
    if (!backend && !headless) {
        // Only a run that ends by itself goes on unseen; a player's start says why it stops.
        if (!options.frames) {
            Platform::Log::Error("No window could be opened (" + error +
                                 "); start with --headless, or give --frames to play headless instead");
            return nullptr;
        }
        Platform::Log::Warning("No window could be opened (" + error + "); playing headless instead");
        headless = true;
        backendOptions.headless = true;
        backendOptions.offscreenRendering = options.screenshot.has_value();
        backend = Platform::CreateBackend(backendOptions, error);
    }
    if (!backend) Platform::Log::Error("Start-up failed: " + error);
    return backend;
}

constexpr int kMaxStartUpFrames = 600;
// A replay run without --frames: frames at rest that end it, and the most it may run past its
// last event.
constexpr int kQuietFramesToStop = 30;
// 3600 frames, one minute at the fixed step.
constexpr int kMaxSettleFrames = 60 * 60;

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::GameStateManagerView;
using Tovanel::Framework::StateLoop;

// Steps start-up frames (no drawing, no input) until the condition holds; false when it never did.
bool StepUntil(Platform::Engine& engine, const std::function<bool()>& condition) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // limit of 600 steps, 10 seconds of game time, is for each call. The condition is asked once
    // more at the end so that the last step counts too, so it should have no side effects.
    for (int i = 0; i < kMaxStartUpFrames && !condition(); ++i) engine.Step(1.0f / 60.0f);
    return condition();
}

// Both parts are needed: a state that is current but has not reached IN_STATE does not count. The
// state manager must exist.
bool Settled(GameManagerView& manager, GameState state) {
    const auto& machine = *manager.GameStateManager();
    return machine.CurrentGameState() == state && machine.State().CurrentStateLoop == StateLoop::IN_STATE;
}

// The level numbered n: the tutorial or a catalogue level; null when no level has that number.
std::shared_ptr<Tovanel::Framework::ILevel> FindLevel(const Tovanel::Framework::ILevelCatalogue& catalogue, int n) {
    // Levels are matched by LevelIndex(), not by their place in the catalogue: a level at place 4
    // with index 7 is found as 7. The tutorial is asked first and so wins a shared number.
    if (auto tutorial = catalogue.Tutorial(); tutorial && tutorial->LevelIndex() == n) return tutorial;
    for (int i = 0; i < catalogue.LevelCount(); ++i) {
        if (auto level = catalogue.LevelAt(i); level && level->LevelIndex() == n) return level;
    }
    return nullptr;
}

std::string LevelNumbers(const Tovanel::Framework::ILevelCatalogue& catalogue) {
    std::string out;
    auto add = [&out](int n) { out += (out.empty() ? "" : ", ") + std::to_string(n); };
    if (auto tutorial = catalogue.Tutorial()) add(tutorial->LevelIndex());
    for (int i = 0; i < catalogue.LevelCount(); ++i) {
        if (auto level = catalogue.LevelAt(i)) add(level->LevelIndex());
    }
    return out;
}

// --level and --continue act as the menu does, so they wait for the start menu to settle. A
// level started with a replay (or to record one) goes on past its story into play, where a
// level's recorded touches begin (their frame 1 is the first frame of play).
int StartRequestedLevel(Platform::Engine& engine, const CommandLine& options, bool replayed) {
    // 0 lets RunGame go on; any other value becomes the exit code. Without either option no frame
    // is stepped here.
    if (!options.level && !options.continueGame) return 0;
    bool menuReady = false;
    int key = 0;
    // The address of key identifies the listener for Remove. The listener refers to locals, so it
    // must be gone before this function returns; it is removed whether or not the menu came up.
    // Once set, menuReady stays true.
    GameStateManagerView::OnGameStateChanged.Add(
        &key, [&](const void*, const Tovanel::Framework::GameStateEventArgs& e) {
            if (e.Value() == GameState::START_MENU && e.Value2() == StateLoop::IN_STATE) menuReady = true;
        });
    StepUntil(engine, [&] { return menuReady; });
    GameStateManagerView::OnGameStateChanged.Remove(&key);
    GameManagerView* manager = GameManagerView::Instance();
    if (!menuReady || !manager) {
        Platform::Log::Error("Start-up failed: the start menu never came up, so no level can be started");
        return 1;
    }
    if (!options.level) {
        manager->Continue();
        return 0;
    }
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    const auto* catalogue = registry ? registry->allLevelsObject.get() : nullptr;
    auto level = catalogue ? FindLevel(*catalogue, *options.level) : nullptr;
    if (!level) {
        // A wrong number counts as a malformed command line: status 2 and the usage text, where
        // the start-up failures around it give 1.
        std::fprintf(stderr, "ilvo: --level %d: no level has that number; the levels are %s\n%s", *options.level,
                     catalogue ? LevelNumbers(*catalogue).c_str() : "(none: the game has no level catalogue)",
                     UsageText().c_str());
        return 2;
    }
    manager->ExternalStartLevel(level);
    // This is also true for --record. Without a replay or a recording, the level is left to show
    // its story in the run loop.
    if (!replayed) return 0;
    if (!StepUntil(engine, [&] { return manager->LevelObject() && Settled(*manager, GameState::STORY_SCREEN); })) {
        Platform::Log::Error("Start-up failed: level " + std::to_string(*options.level) + " never showed its story");
        return 1;
    }
    // Play is asked for once the story has settled, and the run loop waits until play has settled
    // as well. Otherwise a replay's first touches would fall into the change between states.
    manager->GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
    if (!StepUntil(engine, [&] { return Settled(*manager, GameState::MAIN_PHASE); })) {
        Platform::Log::Error("Start-up failed: level " + std::to_string(*options.level) + " never came into play");
        return 1;
    }
    return 0;
}

} // namespace

std::vector<Platform::ContentFolders> ContentCandidates() {
    std::vector<Platform::ContentFolders> candidates;
    if (std::filesystem::path program = Platform::ContentLocation::ExecutableFolder(); !program.empty()) {
        // The path is tidied as text, without looking at the disk: with "../share/ilvo", a program
        // in /opt/bin gives /opt/share/ilvo.
        const std::filesystem::path installed = (program / ILVO_INSTALLED_DATA).lexically_normal();
        candidates.push_back({installed / "content", installed / "generated"});
    }
    candidates.push_back(
        {std::filesystem::path(ILVO_SOURCE_DIR) / "content", std::filesystem::path(ILVO_BINARY_DIR) / "generated"});
    return candidates;
}

int RunGame(const CommandLine& options) {
    Tovanel::ILVO::RegisterGameTypes();
    Platform::ReturnLargeBlocksToTheSystem();
    Platform::MergeFreedSmallBlocksAtOnce();
    std::optional<Platform::InputReplay> replay;
    if (options.replayFile) {
        std::string error;
        // Read before the backend is opened, so a replay that cannot be loaded ends the run before
        // any window appears.
        replay = Platform::InputReplay::Load(*options.replayFile, error);
        if (!replay) {
            Platform::Log::Error("Replay refused: " + error);
            return 2;
        }
    }

    const std::vector<Platform::ContentFolders> candidates = ContentCandidates();
    const std::optional<Platform::ContentFolders> folders = Platform::ContentLocation::Find(candidates);
    if (!folders) {
        std::string places;
        for (const auto& candidate : candidates) places += (places.empty() ? "" : ", ") + candidate.content.string();
        Platform::Log::Error("Start-up failed: no game content found (looked for project.json in " + places + "; " +
                             Platform::ContentLocation::kContentVariable + " names another folder)");
        return 1;
    }

    // On the heap: in a browser page the frame loop goes on after this function has returned to
    // the page, and what the loop uses must outlive this call's stack frame.
    auto ownedEngine = std::make_unique<Platform::Engine>();
    Platform::Engine& engine = *ownedEngine;
    bool headless = options.headless;
    auto backend = OpenBackend(options, headless);
    if (!backend) return 1;

    Platform::PlatformConfig config;
    if (options.dataDir) config.dataDir = *options.dataDir;
    config.contentDir = folders->content;
    if (headless) config.webOpener = Platform::WebOpener::LogOnly();
    // Headless frames hold no one up; a downloaded bundle then completes at the same frame on
    // every run instead of whenever a worker thread is done.
    Platform::AssetBundleRequest::SetFinishOnWorkerThread(!headless);
    engine.Service<Platform::PlatformServices>().Configure(config);
    // Seeded before the first scene loads, so numbers drawn from this generator during loading
    // already follow the seed.
    if (options.seed) engine.GetRandom().Seed(*options.seed);
    (void)engine.Service<Platform::AudioSystem>().Open(headless ? Platform::AudioBackend::Headless
                                                                : Platform::AudioBackend::Sdl);

    Platform::Log::Info("Content from: " + folders->content.string());
    auto& content = engine.Service<Platform::ContentDatabase>();
    content.SetRoot(config.contentDir);
    if (!folders->generated.empty()) content.AddOverlayRoot(folders->generated);

    // --scene wins, then the project's bootScene, then kDefaultBootScene. The content root has to
    // be set before the project is asked.
    std::string boot = options.scene.value_or(content.ProjectText("bootScene", kDefaultBootScene));
    auto load = engine.Scenes().LoadSceneNow(boot);
    if (!load->succeeded) {
        Platform::Log::Error("Start-up failed: scene \"" + boot + "\" could not be loaded");
        return 1;
    }

    const bool intoPlay = replay.has_value() || options.recordFile.has_value();
    if (int code = StartRequestedLevel(engine, options, intoPlay); code != 0) return code;

    Platform::InputRecorder recorder;
    // Opened after the start-up steps, so a level that cannot be started leaves the named file
    // untouched.
    if (options.recordFile) {
        Platform::RenderDevice* device = backend->Device();
        const int w = device ? device->Width() : backend->GetWindow().Width();
        const int h = device ? device->Height() : backend->GetWindow().Height();
        std::string error;
        if (!recorder.Open(*options.recordFile, w, h, error)) {
            std::fprintf(stderr, "ilvo: --record %s\n", error.c_str());
            return 2;
        }
    }

    Platform::RunOptions run;
    run.fixedStep = headless;
    int quietFrames = 0;
    // --frames comes first and sets no stopWhen, so a replay run with it is not ended early by
    // coming to rest. A windowed run without --frames gets no limit here, with a replay or
    // without.
    if (options.frames) {
        run.frames = *options.frames;
    } else if (headless && replay) {
        // A replay runs until what it started has come to rest: its last touch is done, the
        // game is not between states or in a cleared level's reward pause, and no piece is still
        // snapping or gliding.
        run.frames = static_cast<std::int64_t>(replay->LastFrame()) + kMaxSettleFrames;
        run.stopWhen = [&] {
            GameManagerView* manager = GameManagerView::Instance();
            const bool resting = replay->Finished() && !Tovanel::ILVO::PuzzleMotion::AnyRunning() && manager &&
                                 manager->GameStateManager() && !manager->RewardPauseRunning() &&
                                 manager->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
            // One busy frame sets the count back to 0: after 29 quiet frames and a busy one, 30
            // new quiet frames are needed. A short lull therefore does not end the run.
            quietFrames = resting ? quietFrames + 1 : 0;
            return quietFrames >= kQuietFramesToStop;
        };
    } else if (headless) {
        run.frames = 600;
    }
    if (options.screenshot) run.screenshotPath = *options.screenshot;
    if (options.recordFile) run.recorder = &recorder;
    LiveReload reload(engine);
    if (options.watch) {
        std::string error;
        // With no generated folder, converted pictures are written under the content folder. When
        // watching cannot begin, the error is logged and the game plays on without it.
        if (reload.Open(config.contentDir, folders->generated.empty() ? config.contentDir : folders->generated,
                        error)) {
            run.afterFrame = [&reload] { reload.Frame(); };
            Platform::Log::Info("Watching " + config.contentDir.string() + " for saved files");
        } else {
            Platform::Log::Error("--watch: " + error);
        }
    }
    if (replay) {
        run.replay = &*replay;
        // Start-up may already have counted frames. After 90 of them the offset is 90, so the
        // replay's first frame falls on the loop's first frame and not back in start-up.
        run.replayFrameOffset = engine.GetTime().FrameCount();
    }
    Platform::RunResult result = Platform::RunLoop(engine, *backend, run);
    // Reached once the run loop has returned; the start-up failures above return without saving.
    if (GameManagerView* manager = GameManagerView::Instance()) manager->SaveBeforeQuit();
    return result.screenshotWritten ? 0 : 1;
}

} // namespace Tovanel::ILVO::App
