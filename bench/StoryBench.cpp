// A frame of the story screen while it reveals level 1's story (lines appearing and fading in
// through their materials, the "more text" sparkle running, the story set up afresh each time it
// is complete) against the same frame with the whole story shown and still: the cost of the
// reveal over a static text. Each frame runs the engine's frame and builds the screen's draw
// list (layout, and text through the renderer's text cache), without drawing it.
#include "game/screens/StoryScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "BenchMain.h"
#include "GameContent.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace Platform;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;

constexpr float kFrame = 1.0f / 60.0f;

class StoryGame {
public:
    StoryGame() : dataDir(std::filesystem::temp_directory_path() / ("ilvo_story_bench_" + std::to_string(getpid()))) {
        Log::SetStderrEnabled(false);
        std::filesystem::remove_all(dataDir);
        engine = std::make_unique<Engine>();
        engine->Service<Screen>().SetSize(1080, 1920);
        list = std::make_unique<DrawList>(&engine->Service<FrameRenderer>().Text());
        BenchSupport::UseGameContent(*engine, dataDir);
        if (!engine->Scenes().LoadSceneNow(GameManagerView::kMainSceneName)->succeeded) return;
        if (!StepUntil([] { return Settled(GameState::START_MENU); })) return;
        GameManagerView::Instance()->ExternalStartLevel(1);
        if (!StepUntil([] { return Settled(GameState::STORY_SCREEN) && GameManagerView::Instance()->LevelObject(); }))
            return;
        story = engine->FindObjectOfType<Tovanel::ILVO::StoryScreen>();
        if (!story) return;
        // A quick reveal, so that every frame measured has lines appearing or fading.
        story->waitBetweenSplits = 0.25f;
        story->timeToFadeIn = 0.3f;
        Restart();
    }
    ~StoryGame() {
        list.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static bool Settled(GameState state) {
        auto* m = GameManagerView::Instance();
        return m && m->GameStateManager()->CurrentGameState() == state &&
               m->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
    }
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 1200 && !done(); ++i) engine->Step(kFrame);
        return done();
    }
    /// Sets the story up afresh, as showing the screen does.
    void Restart() {
        story->GetGameObject().SetActive(false);
        story->GetGameObject().SetActive(true);
    }
    [[nodiscard]] bool Revealing() const {
        if (story->TextFieldObjs().size() < story->SplitLevelTexts().size()) return true;
        return story->TextFieldObjs().back().FadingSince() < story->timeToFadeIn;
    }
    /// One frame and the screen's draw list; returns the items drawn.
    std::size_t Frame() {
        engine->Step(kFrame);
        list->Clear();
        engine->Service<UiSystem>().SubmitDraws(*list);
        return list->Items().size();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    Tovanel::ILVO::StoryScreen* story = nullptr;
    std::unique_ptr<DrawList> list;
};

void BM_StoryFrameRevealing(benchmark::State& state) {
    StoryGame game;
    if (!game.story) {
        state.SkipWithError("level 1's story never came up");
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        if (!game.Revealing()) game.Restart();
        items = game.Frame();
        benchmark::DoNotOptimize(items);
    }
    state.counters["drawItems"] = static_cast<double>(items);
}
BENCHMARK(BM_StoryFrameRevealing)->Unit(benchmark::kMicrosecond);

// Baseline: the same screen with the whole story shown and every line faded in.
void BM_StoryFrameStatic(benchmark::State& state) {
    StoryGame game;
    if (!game.story) {
        state.SkipWithError("level 1's story never came up");
        return;
    }
    game.story->CommpleteStoryText();
    for (int i = 0; i < 60; ++i) game.Frame();
    std::size_t items = 0;
    for (auto _ : state) {
        items = game.Frame();
        benchmark::DoNotOptimize(items);
    }
    state.counters["drawItems"] = static_cast<double>(items);
}
BENCHMARK(BM_StoryFrameStatic)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
