// The frame dispatcher against a plain loop of indirect calls over the same listeners, raising an
// event with a payload (allocations counted), and one full game-state change with 50 screens.
#include "game/GameTypes.h"

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/MonoListener.h"
#include "framework/core/TimeMaster.h"

#include "RatioReporter.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Every heap allocation of the process is counted. (GCC takes the malloc/free pairs below for
// mismatched new/delete; they are the replacement itself.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace Tovanel::Framework;

namespace {

constexpr int kListeners = 10000;
constexpr int kPayloadHandlers = 100;
constexpr int kScreens = 50;

struct PayloadSink {
    long long sum = 0;
    void OnEvent(const void* sender, const EventArgs<int, float>& e) {
        sum += e.Value() + static_cast<long long>(e.Value2()) + (sender != nullptr);
    }
};

void BM_RaisePayloadTo100(benchmark::State& state) {
    Event<const void*, const EventArgs<int, float>&> event;
    std::vector<PayloadSink> sinks(kPayloadHandlers);
    for (auto& s : sinks) event.Add<&PayloadSink::OnEvent>(&s);
    int n = 0;
    const long long before = gAllocations.load();
    for (auto _ : state) {
        const EventArgs<int, float> payload(++n, 0.5f); // a new payload per raise, on the stack
        event.Raise(&sinks, payload);
    }
    const long long allocations = gAllocations.load() - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(sinks.front().sum);
}
BENCHMARK(BM_RaisePayloadTo100);

class Screen final : public MonoListener {
public:
    long long seen = 0;
    void OnGameStateChanged(const void*, const GameStateEventArgs& e) override { seen += static_cast<int>(e.Value2()); }
};

void BM_StateChangeWith50Screens(benchmark::State& state) {
    Platform::Engine engine;
    engine.CreateGameObject("Dispatcher").AddComponent<TimeMaster>();
    Platform::GameObject& ui = engine.CreateGameObject("Screens");
    for (int i = 0; i < kScreens; ++i) ui.AddComponent<Screen>().RegisterGameState();
    GameStateManagerView machine;
    bool toMenu = true;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        // POST_STATE and PRE_STATE now, IN_STATE at the end of the frame.
        machine.StartStateChange(toMenu ? GameState::START_MENU : GameState::MAIN_PHASE);
        engine.Step(1.0f / 60.0f);
        allocations += gAllocations.load() - before;
        toMenu = !toMenu;
    }
    long long seen = 0;
    for (Screen* s : ui.GetComponents<Screen>()) seen += s->seen;
    // PRE_STATE (1) + IN_STATE (2) + POST_STATE (3) reach every screen once per change.
    state.counters["screen_calls_per_change"] =
        benchmark::Counter(static_cast<double>(seen) / 6.0 * 3.0 / static_cast<double>(state.iterations()));
    state.counters["allocs_per_change"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StateChangeWith50Screens);

// After the state change: the fan-out world lives until the process ends, and its dispatcher
// holds the one dispatcher slot.
class TickCounter final : public MonoListener {
public:
    long long ticks = 0;
    void OnUpdate() override { ++ticks; }
};

// An engine with a dispatcher and kListeners subscribed listeners, shared by the two fan-out runs.
struct FanOutWorld {
    Platform::Engine engine;
    TimeMaster* master = nullptr;
    std::vector<MonoListener*> listeners;

    FanOutWorld() {
        master = &engine.CreateGameObject("Dispatcher").AddComponent<TimeMaster>();
        Platform::GameObject& holder = engine.CreateGameObject("Listeners");
        for (int i = 0; i < kListeners; ++i) {
            auto& l = holder.AddComponent<TickCounter>();
            l.RegisterUpdate();
            listeners.push_back(&l);
        }
    }
};

FanOutWorld& World() {
    static FanOutWorld world;
    return world;
}

void BM_PlainIndirectCalls(benchmark::State& state) {
    FanOutWorld& w = World();
    for (auto _ : state) {
        for (MonoListener* l : w.listeners) l->OnUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_PlainIndirectCalls);

void BM_TimeMasterFanOut(benchmark::State& state) {
    FanOutWorld& w = World();
    for (auto _ : state) {
        w.master->Update(); // the engine's frame call: one dispatch to every handler
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_TimeMasterFanOut);

} // namespace

int main(int argc, char** argv) {
    Tovanel::ILVO::RegisterGameTypes();
    Platform::Log::SetStderrEnabled(false); // state changes log their announcements
    const auto consoleOptions = BenchSupport::ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter(consoleOptions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ratio = reporter.Ratio("BM_TimeMasterFanOut", "BM_PlainIndirectCalls");
    if (!ratio) return 0;
    std::printf("TimeMaster fan-out / plain indirect calls (%d handlers): %.2fx (limit 1.50x)\n", kListeners, *ratio);
    return *ratio <= 1.5 ? 0 : 1;
}
