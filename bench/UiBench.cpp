// A canvas of 200 controls: layout and hit testing against a bare walk over the same
// transforms; a frame of 50 texts rasterised fresh (first frame) against the same texts
// served from the caches (later frames).
#include "BenchMain.h"
#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/render/TextCache.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace {

constexpr int kButtons = 100; // each an image with a button and an icon image: 200 controls
// Raycasts made after each layout, so one measured pass is one layout plus twenty hit tests.
constexpr int kHitTests = 20;
constexpr int kTexts = 50;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The scaler's reference resolution equals the screen size, so one canvas unit is one pixel and
// HitPoint can give plain screen coordinates.
struct ControlCanvas {
    Engine engine;
    // Each button is followed by its icon, which makes 200 entries for 100 buttons. The pointers
    // are good while the engine member lives.
    std::vector<Transform*> controls;

    ControlCanvas() {
        Log::SetStderrEnabled(false);
        engine.Service<Screen>().SetSize(1080, 1920);
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>().SetReferenceResolution({1080, 1920});
        GameObject& grid = engine.CreateGameObject("grid", &root.GetTransform());
        // Stretched over the canvas less 40 units each way, the grid is 1040 wide. Ten cells of
        // 100 with nine gaps of 4 take 1036, so a row has room for ten buttons.
        grid.AddComponent<RectTransform>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0});
        auto& layout = grid.AddComponent<GridLayoutGroup>();
        layout.SetCellSize({100, 100});
        layout.SetSpacing({4, 4});
        for (int i = 0; i < kButtons; ++i) {
            GameObject& b = engine.CreateGameObject("button" + std::to_string(i), &grid.GetTransform());
            b.AddComponent<RectTransform>();
            b.AddComponent<UiImage>();
            b.AddComponent<Button>();
            GameObject& icon = engine.CreateGameObject("icon", &b.GetTransform());
            // Anchored from 0.2 to 0.8 of the button with no extra size, the icon covers the
            // middle 60 by 60 of a 100 by 100 cell.
            icon.AddComponent<RectTransform>().Set({0.2f, 0.2f}, {0.8f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // The icon lies over its button, so it is left out of raycasts and a hit in the middle
            // goes to the button.
            icon.AddComponent<UiImage>().SetRaycastTarget(false);
            controls.push_back(&b.GetTransform());
            controls.push_back(&icon.GetTransform());
        }
        // The transform walk does no layout of its own, so the positions it reads have to be
        // settled here.
        engine.Service<UiSystem>().UpdateLayout();
    }
};

// Spreads the points by fixed steps with wrap-around, so every pass tests the same ones. x stays
// within 40 to 1039 and y within 981 to 1880. For i = 11, 1067 wraps to 67 and 583 stays, giving
// (107, 1297).
Vec2 HitPoint(int i) {
    return {40.0f + static_cast<float>((i * 97) % 1000), 1880.0f - static_cast<float>((i * 53) % 900)};
}

void BM_BaselineTransformWalk200(benchmark::State& state) {
    ControlCanvas canvas;
    for (auto _ : state) {
        // The least a layout and a hit test must touch: every control's place on the screen.
        Vec3 sum;
        for (Transform* t : canvas.controls) sum += t->TransformPoint({1, 1, 0});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BaselineTransformWalk200);

void BM_CanvasLayoutAndHitTest200(benchmark::State& state) {
    ControlCanvas canvas;
    UiSystem& ui = canvas.engine.Service<UiSystem>();
    for (auto _ : state) {
        ui.MarkLayoutDirty();
        ui.UpdateLayout();
        int hits = 0;
        // The comparison is made before the addition, so a hit adds 1 and a miss 0. Summing them
        // uses every raycast's result.
        for (int i = 0; i < kHitTests; ++i) hits += ui.Raycast(HitPoint(i)) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_CanvasLayoutAndHitTest200);

void BM_CanvasDrawList200(benchmark::State& state) {
    ControlCanvas canvas;
    UiSystem& ui = canvas.engine.Service<UiSystem>();
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        ui.SubmitDraws(list); // a full layout as well
        benchmark::DoNotOptimize(list.Items().data());
    }
}
BENCHMARK(BM_CanvasDrawList200);

struct TextCanvas {
    Engine engine;
    std::vector<Text*> texts;
    // Lives as long as the canvas, while each frame's draw list is a local of Frame. That is how
    // text prepared in one frame can serve the next.
    TextCache cache;

    TextCanvas() {
        Log::SetStderrEnabled(false);
        engine.Service<Screen>().SetSize(1080, 1920);
        std::string error;
        std::shared_ptr<Font> font = Font::Open(kFont, 0, 48, error);
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        for (int i = 0; i < kTexts; ++i) {
            GameObject& o = engine.CreateGameObject("text", &root.GetTransform());
            // Each text is a strip 36 high, and the strips start 40 apart, so neighbours leave a
            // gap of 4. The text with i = 3 sits 120 below the top.
            o.AddComponent<RectTransform>().Set({0, 1}, {1, 1}, {0.5f, 1}, {-40, 36}, {0, -40.0f * i});
            auto& t = o.AddComponent<Text>();
            t.SetFont(font);
            t.SetFontSize(28);
            texts.push_back(&t);
        }
    }
    // The index makes the strings of one generation differ from each other, and the generation
    // makes them differ from all earlier ones. Calling this again with the same number gives the
    // same strings, which a cache may already hold.
    void SetTexts(int generation) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i]->SetText("Level " + std::to_string(i) + " of the <color=#ffcc00ff>story</color>, take " +
                              std::to_string(generation));
        }
    }
    void Frame() {
        DrawList list(&cache);
        engine.Service<UiSystem>().SubmitDraws(list);
        // Comes after the submission, so that the texts this frame used have been asked for before
        // the cache closes the frame.
        cache.EndFrame();
        benchmark::DoNotOptimize(list.Items().data());
    }
};

void BM_TextFirstFrame50(benchmark::State& state) {
    TextCanvas canvas;
    int generation = 0;
    for (auto _ : state) {
        // Building and setting the strings stays off the clock, so only the frame that meets them
        // is timed.
        state.PauseTiming();
        canvas.SetTexts(++generation); // texts never seen before: every word measured, every line rasterised
        state.ResumeTiming();
        canvas.Frame();
    }
}
BENCHMARK(BM_TextFirstFrame50)->Unit(benchmark::kMicrosecond);

void BM_TextCachedFrame50(benchmark::State& state) {
    TextCanvas canvas;
    canvas.SetTexts(0);
    // This untimed frame fills the cache. The loop then never changes the strings, so its frames
    // ask for the same texts again.
    canvas.Frame();
    for (auto _ : state) canvas.Frame();
}
BENCHMARK(BM_TextCachedFrame50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
