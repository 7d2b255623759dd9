// Engine core costs, each beside a baseline measured in the same run:
// - one frame of the loop with 10,000 active components that have an Update hook, against a
//   plain loop of virtual calls over 10,000 heap objects;
// - loading a scene of 1,000 objects from JSON, against parsing the same file with no objects
//   built (by the JSON library alone, and into the content loader's own values).

#include "BenchMain.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/content/Registration.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using namespace Platform;

namespace {

// The component behind both engine measurements: the frame benchmark adds ten thousand of them in
// code, and the load benchmark has them named in the scene file. Update does the same single
// addition as PlainTicker, so the gap between the two loops is what the engine spends around the
// call.
struct Ticker : Component {
    float value = 0.0f;
    float speed = 1.0f;
    void Update() override { value += speed; }
    // Makes speed settable from scene JSON; value is left out, so it starts at 0.
    static void Describe(Fields<Ticker>& f) { f.Field("speed", &Ticker::speed); }
};
// The name must equal the "type" string that WriteBigScene puts in the file. Being a
// namespace-scope object, it is constructed during static initialisation.
const ComponentRegistration<Ticker> kTickerReg("BenchTicker");

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
// Keep the fields and Update in step with Ticker, or the baseline stops being comparable.
struct PlainTicker : PlainBase {
    float value = 0.0f;
    float speed = 1.0f;
    void Update() override { value += speed; }
};

constexpr int kComponents = 10000;

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        // Forces the writes to value to count as observable, so the optimiser cannot drop them or
        // merge passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame10kUpdaters(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    for (int i = 0; i < kComponents; ++i) engine.CreateGameObject("t").AddComponent<Ticker>();
    // Stepped outside the timed loop, so one-off first-frame work is not measured.
    engine.Step(1.0f / 60); // Start hooks
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EngineFrame10kUpdaters);

// Writes the scene afresh and returns the content root. Callers run it before their timed loop, so
// generating the file costs them nothing and they work from the same text.
std::filesystem::path WriteBigScene() {
    auto root = std::filesystem::temp_directory_path() / "ilvo_bench_content";
    std::filesystem::create_directories(root / "scenes");
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        // Ten objects to a row: object 437 sits at (7, 43) with rotation 437 % 360 = 77.
        objects.push_back({{"name", "piece" + std::to_string(i)},
                           {"position", {i % 10, i / 10}},
                           {"rotation", i % 360},
                           {"components", {{{"type", "BenchTicker"}, {"speed", 0.5}}}}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // caller opens it.
    std::ofstream(root / "scenes" / "Big.json") << nlohmann::json{{"objects", objects}}.dump();
    return root;
}

void BM_ParseSceneJsonOnly(benchmark::State& state) {
    auto root = WriteBigScene();
    for (auto _ : state) {
        // Opening and reading are timed here, as in BM_ParseSceneContentOnly.
        std::ifstream in(root / "scenes" / "Big.json");
        auto j = nlohmann::json::parse(in);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ParseSceneJsonOnly)->Unit(benchmark::kMillisecond);

void BM_ParseSceneContentOnly(benchmark::State& state) {
    auto root = WriteBigScene();
    for (auto _ : state) {
        std::ifstream in(root / "scenes" / "Big.json");
        std::stringstream text;
        text << in.rdbuf();
        ContentReport report;
        auto value = ParseContentJson(text.str(), "scenes/Big.json", report);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseSceneContentOnly)->Unit(benchmark::kMillisecond);

void BM_LoadScene1000Objects(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    auto root = WriteBigScene();
    // One engine serves every pass, which keeps its construction out of the timing.
    Engine engine;
    engine.Service<ContentDatabase>().SetRoot(root);
    for (auto _ : state) {
        auto r = engine.Scenes().LoadSceneNow("Big");
        if (!r->succeeded) state.SkipWithError(r->error.c_str());
    }
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
