// Point queries among many colliders: the physics world's tree against a linear scan that
// tests every collider itself, over the same colliders in the same run.
#include "game/GameTypes.h"

#include "RatioReporter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Platform;

namespace {

constexpr int kQueryPoints = 1024;

// Colliders about one unit across, spread so that the density stays the same at any count
// (about one collider per four square units, as on a crowded level): boxes, circles and
// triangles, turned and scaled at random.
struct Scene {
    Engine engine;
    std::vector<Collider2D*> colliders;
    std::vector<Vec2> points;
    std::vector<RaycastHit2D> hits;

    explicit Scene(int count) {
        std::mt19937 rng(1234);
        const float side = std::sqrt(static_cast<float>(count) * 4.0f);
        std::uniform_real_distribution<float> pos(0.0f, side);
        std::uniform_real_distribution<float> size(0.5f, 1.5f);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        for (int i = 0; i < count; ++i) {
            GameObject& o = engine.CreateGameObject("c" + std::to_string(i));
            o.GetTransform().SetPosition({pos(rng), pos(rng), 0});
            o.GetTransform().SetEulerAngles({0, 0, angle(rng)});
            o.GetTransform().SetLocalScale({size(rng), size(rng), 1});
            o.SetLayer(i % 4);
            switch (i % 3) {
            case 0: colliders.push_back(&o.AddComponent<BoxCollider2D>(Vec2{1, 1})); break;
            case 1: colliders.push_back(&o.AddComponent<CircleCollider2D>(0.5f)); break;
            default:
                colliders.push_back(
                    &o.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}));
            }
        }
        for (int i = 0; i < kQueryPoints; ++i) points.push_back({pos(rng), pos(rng)});
        // The first query synchronises every collider; neither side pays for that below.
        engine.Service<PhysicsWorld>().RaycastAll({0, 0}, {0, 0}, PhysicsWorld::kUnlimited, -1, hits);
    }
};

Scene& SceneOf(int count) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[count];
    if (!s) s = std::make_unique<Scene>(count);
    return *s;
}

constexpr int kMask = ~(1 << 3); // every layer but 3, as a pick that ignores the held piece

void BM_PointQueryTree(benchmark::State& state) {
    Scene& s = SceneOf(static_cast<int>(state.range(0)));
    PhysicsWorld& world = s.engine.Service<PhysicsWorld>();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        world.RaycastAll(s.points[i++ % kQueryPoints], {0, 0}, PhysicsWorld::kUnlimited, kMask, s.hits);
        found += s.hits.size();
        benchmark::DoNotOptimize(s.hits.data());
    }
    state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointQueryTree)->Arg(1000)->Arg(10000);

void BM_PointQueryLinearScan(benchmark::State& state) {
    Scene& s = SceneOf(static_cast<int>(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 p = s.points[i++ % kQueryPoints];
        s.hits.clear();
        for (Collider2D* c : s.colliders) {
            if (((kMask >> c->GetGameObject().Layer()) & 1) == 0 || !c->OverlapPoint(p)) continue;
            RaycastHit2D h;
            h.point = p;
            h.collider = c;
            s.hits.push_back(std::move(h));
        }
        found += s.hits.size();
        benchmark::DoNotOptimize(s.hits.data());
    }
    state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointQueryLinearScan)->Arg(1000)->Arg(10000);

// Level teardown: destroying every collider of a level, once they have been synchronised once
// (the baseline) and after every one of them moved 20 times between queries, as dragged and
// turning pieces do. Linear teardown keeps the two equal at every count.
void Teardown(benchmark::State& state, int movesPerCollider) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(count);
        PhysicsWorld& world = scene->engine.Service<PhysicsWorld>();
        // The pieces of a level hang under its content root, which the teardown destroys.
        GameObject& level = scene->engine.CreateGameObject("level");
        for (Collider2D* c : scene->colliders) c->GetTransform().SetParent(&level.GetTransform(), true);
        world.RaycastAll({0, 0}, {0, 0}, PhysicsWorld::kUnlimited, -1, scene->hits);
        for (int m = 0; m < movesPerCollider; ++m) {
            for (Collider2D* c : scene->colliders) {
                Transform& t = c->GetTransform();
                t.SetPosition(t.Position() + Vec3{m % 2 ? 0.01f : -0.01f, 0.0f, 0.0f});
            }
            world.RaycastAll({0, 0}, {0, 0}, PhysicsWorld::kUnlimited, -1, scene->hits);
        }
        state.ResumeTiming();
        scene->engine.DestroyImmediate(level);
        benchmark::DoNotOptimize(world.ColliderCount());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_TeardownFresh(benchmark::State& state) { Teardown(state, 0); }
void BM_TeardownAfterMoves(benchmark::State& state) { Teardown(state, 20); }
BENCHMARK(BM_TeardownFresh)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_TeardownAfterMoves)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond)->Iterations(5);

// Linear scan time / tree time for each collider count, from the runs the reporter kept.
void PrintQueryRatios(const BenchSupport::RatioReporter& reporter) {
    const std::string tree = "BM_PointQueryTree/";
    for (const auto& [name, treeNs] : reporter.AllNanos()) {
        if (!name.starts_with(tree)) continue;
        const std::string count = name.substr(tree.size());
        const auto scanNs = reporter.Nanos("BM_PointQueryLinearScan/" + count);
        if (!scanNs || treeNs <= 0) continue;
        std::printf("point query among %s colliders: tree %.0f ns, linear scan %.0f ns, linear/tree = %.1fx\n",
                    count.c_str(), treeNs, *scanNs, *scanNs / treeNs);
    }
}

} // namespace

int main(int argc, char** argv) {
    Tovanel::ILVO::RegisterGameTypes();
    const auto consoleOptions = BenchSupport::ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BenchSupport::RatioReporter reporter(consoleOptions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintQueryRatios(reporter);
    return 0;
}
