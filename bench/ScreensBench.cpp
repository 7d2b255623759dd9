// The level selection with every catalogue level's card: one layout of the whole shown user
// interface (the scrolling grid, its cards, frames and locks) against a bare walk over the
// same transforms, and building the card buttons against instantiating the same number of
// empty templates.
#include "game/screens/CardButtonUI.h"
#include "game/screens/LevelSelectionScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/PrefabManager.h"

#include "BenchMain.h"
#include "GameContent.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/content/Template.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Quat.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Platform;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::ILVO::UI::LevelSelectionScreen;

namespace {

/// The game's main scene, settled in the level selection.
struct SelectionGame {
    // The process id in the name keeps benchmark processes running at the same time out of each
    // other's data.
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    // Stays null when the scene fails to load or holds no such screen, so each benchmark tests it
    // first and skips with an error.
    LevelSelectionScreen* screen = nullptr;
    // Raw pointers into the engine's tree, good only while those objects live. The card set-up
    // benchmark destroys cards and reads none of these afterwards.
    std::vector<Transform*> shown; // every transform of the level selection's tree

    SelectionGame()
        : dataDir(std::filesystem::temp_directory_path() / ("ilvo_screens_bench_" + std::to_string(getpid()))) {
        Log::SetStderrEnabled(false);
        // Clears what an earlier process with the same id may have left, so that the run does not
        // start from old data.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<Engine>();
        engine->Service<Screen>().SetSize(1080, 1920);
        BenchSupport::UseGameContent(*engine, dataDir);
        if (!engine->Scenes().LoadSceneNow("MainScene")->succeeded) return;
        // The scene gets five frames to start before the state change is asked for, and the change
        // gets five more before the screen is looked up.
        for (int i = 0; i < 5; ++i) engine->Step(1.0f / 60.0f);
        GameManagerView::Instance()->GameStateManager()->StartStateChange(GameState::LEVEL_SELECTION);
        for (int i = 0; i < 5; ++i) engine->Step(1.0f / 60.0f);
        screen = engine->FindObjectOfType<LevelSelectionScreen>();
        if (screen) Collect(screen->GetTransform());
        // Collect stores only pointers, so laying out after it is early enough for the walk to
        // read laid-out positions.
        engine->Service<UiSystem>().UpdateLayout();
    }
    ~SelectionGame() {
        // The engine was given this directory, so it goes before the directory does. The error
        // code overload keeps a failed deletion from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Collect(Transform& t) {
        // An inactive object ends the descent, since everything below it is inactive in the
        // hierarchy too.
        if (!t.GetGameObject().IsActiveInHierarchy()) return;
        shown.push_back(&t);
        for (Transform* child : t.Children()) Collect(*child);
    }
};

void BM_BaselineSelectionTransformWalk(benchmark::State& state) {
    SelectionGame game;
    if (!game.screen) return state.SkipWithError("the level selection did not come up");
    for (auto _ : state) {
        // The least a layout must touch: every shown object's place on the screen.
        Vec3 sum;
        // The point lies off the local origin, so scale and rotation enter the result as well as
        // position.
        for (Transform* t : game.shown) sum += t->TransformPoint({1, 1, 0});
        benchmark::DoNotOptimize(sum);
    }
    state.counters["transforms"] = static_cast<double>(game.shown.size());
}
BENCHMARK(BM_BaselineSelectionTransformWalk);

void BM_LevelSelectionLayout(benchmark::State& state) {
    SelectionGame game;
    if (!game.screen) return state.SkipWithError("the level selection did not come up");
    UiSystem& ui = game.engine->Service<UiSystem>();
    for (auto _ : state) {
        // Nothing in the tree changes between passes, so without this mark a later pass could find
        // no layout to do.
        ui.MarkLayoutDirty();
        ui.UpdateLayout();
        benchmark::DoNotOptimize(ui.DrawItems().data());
    }
    state.counters["cards"] =
        static_cast<double>(game.engine->FindObjectsOfType<Tovanel::ILVO::UI::CardButtonUI>().size());
}
BENCHMARK(BM_LevelSelectionLayout);

void BM_BaselineEmptyTemplates(benchmark::State& state) {
    SelectionGame game;
    if (!game.screen) return state.SkipWithError("the level selection did not come up");
    auto& content = game.engine->Service<ContentDatabase>();
    ContentReport report;
    // With a lone RectTransform in the template, the loop times creation and parenting without any
    // card content.
    const Template empty{
        "bench",
        ParseContentJson(R"({"name": "Empty", "components": [{"type": "RectTransform"}]})", "bench", report).value()};
    const int levels = Tovanel::Framework::PrefabManager::Instance()->NumberOfLevels();
    for (auto _ : state) {
        std::vector<GameObject*> made;
        for (int i = 0; i < levels; ++i)
            made.push_back(content.Instantiate(empty, {}, Quat::Identity(), game.screen->cardsParent.Get()));
        // Clearing up is not timed, but it must happen in each pass: otherwise the parent would
        // gather more children every time and later passes would measure a fuller tree.
        state.PauseTiming();
        for (GameObject* o : made) game.engine->DestroyImmediate(*o);
        game.engine->Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BaselineEmptyTemplates)->Unit(benchmark::kMicrosecond);

void BM_SetupCardButtons(benchmark::State& state) {
    SelectionGame game;
    if (!game.screen) return state.SkipWithError("the level selection did not come up");
    for (auto _ : state) {
        // The cards are removed before the timed call rather than after it, because the first pass
        // already finds those built when the screen came up.
        state.PauseTiming();
        for (auto* card : game.engine->FindObjectsOfType<Tovanel::ILVO::UI::CardButtonUI>(true)) {
            game.engine->DestroyImmediate(card->GetGameObject());
        }
        // Runs a frame while the clock is stopped, so that work the engine puts off after the
        // destruction does not count against the set-up.
        game.engine->Step(1.0f / 60.0f);
        state.ResumeTiming();
        game.screen->SetupCardButtons();
    }
}
BENCHMARK(BM_SetupCardButtons)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
