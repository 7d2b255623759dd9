// Scene dressing cost, beside a baseline measured in the same run: one frame of a bundled level
// (the night train, with its own dressing) against the same frame with 200 ambient animators
// (faders, both kinds of rotator, turning wheels, followers, aligners, random triggers) and
// 2,000 live particles in ten looping systems added. Headless: engine and game logic only (the
// particle simulation included), and again with every frame drawn by SDL's software renderer
// into an offscreen surface of 1080 x 1920. The level scene is loaded on its own, without the
// menus.

#include "game/dressing/AlwaysAlign.h"
#include "game/dressing/DampMover.h"
#include "game/dressing/RandomAnimator.h"
#include "game/dressing/Rotator.h"
#include "game/dressing/SelfWorkingObject.h"
#include "game/dressing/SpriteFader.h"

#include "framework/core/TimeMaster.h"

#include "BenchMain.h"
#include "GameContent.h"
#include "platform/backend/Backend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace Platform;
using namespace Tovanel::ILVO;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAnimators = 200;
constexpr int kParticleSystems = 10;
constexpr int kParticlesEach = 200;

class DressedLevel {
public:
    explicit DressedLevel(bool drawn) : dataDir(std::filesystem::temp_directory_path() / "ilvo_dressing_bench") {
        Log::SetStderrEnabled(false);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<Engine>();
        if (drawn) {
            std::string error;
            device = CreateOffscreenRenderDevice(1080, 1920, error);
            if (!device) return;
            engine->Service<Screen>().SetSize(1080, 1920);
            engine->SetRender([this] { engine->Service<FrameRenderer>().Render(*device); });
        }
        BenchSupport::UseGameContent(*engine, dataDir);
        engine->GetRandom().Seed(11);
        ok = engine->Scenes().LoadSceneNow("Level8")->succeeded;
        // The frame dispatcher the main scene would bring: the faders and triggers tick through it.
        engine->CreateGameObject("TimeMaster").AddComponent<Tovanel::Framework::TimeMaster>();
        Step(30);
    }
    ~DressedLevel() {
        engine.reset();
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(kFrame);
    }

    // 200 animators of every kind, each on its own sprite, spread over the picture.
    void AddAnimators() {
        ContentReport report;
        const auto controller = AnimatorController::Parse(
            ParseContentJson(
                R"({"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Puff", "clip": "puff", "next": "Idle"}],
                "transitions": [{"from": "Idle", "to": "Puff", "trigger": "Puff"}],
                "clips": {"puff": {"length": 1, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1], [1, 0]]}]}}})",
                "bench", report)
                .value(),
            "bench", report);
        GameObject& leader = engine->CreateGameObject("Leader");
        leader.AddComponent<SelfWorkingObject>().rotationSpeed = 20;
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& o =
                engine->CreateGameObject("Ambient" + std::to_string(i), i % 7 == 5 ? &leader.GetTransform() : nullptr);
            o.SetActive(false);
            o.GetTransform().SetPosition(
                {-5.0f + 0.05f * static_cast<float>(i), -9.0f + 0.09f * static_cast<float>(i), 0});
            auto& sprite = o.AddComponent<SpriteRenderer>();
            sprite.SetSprite(Sprite::Solid(16, 16, Rgba::White()));
            switch (i % 7) {
            case 0: {
                auto& fader = o.AddComponent<SpriteFader>();
                fader.isRandom = true;
                fader.fadeSpeed = 0.5f;
                break;
            }
            case 1: o.AddComponent<Rotator>().rotationSpeed = 45; break;
            case 2: {
                auto& r = o.AddComponent<Rotator>();
                r.myRotatorType = RotatorType::RANDOM;
                r.minSpeed = 30;
                r.maxSpeed = 90;
                r.minCooldown = 0.1f;
                r.maxCooldown = 0.4f;
                break;
            }
            case 3: o.AddComponent<SelfWorkingObject>().rotationSpeed = 30; break;
            case 4: {
                auto& mover = o.AddComponent<DampMover>();
                mover.objectToFollow = Handle<Transform>::FromOwner(&leader, &leader.GetTransform());
                break;
            }
            case 5: o.AddComponent<AlwaysAlign>().keepRotationZ = 5; break;
            default: {
                o.AddComponent<Animator>().SetController(controller);
                auto& random = o.AddComponent<RandomAnimator>();
                random.minWait = 0.2f;
                random.maxWait = 1.5f;
                random.triggerName = "Puff";
                break;
            }
            }
            o.SetActive(true);
        }
    }

    // Ten looping systems that keep 200 particles each alive.
    void AddParticles() {
        for (int i = 0; i < kParticleSystems; ++i) {
            GameObject& o = engine->CreateGameObject("Particles" + std::to_string(i));
            o.SetActive(false);
            o.GetTransform().SetPosition({-4.0f + 0.9f * static_cast<float>(i), 0, 0});
            auto& system = o.AddComponent<ParticleSystem>();
            system.maxParticles = kParticlesEach + 1; // one slot is refilled in the frame after a particle dies
            system.startLifetime = {2.0f, 2.0f};
            system.rateOverTime = 400.0f; // above what dies: every system stays full
            system.startSpeed = {0.2f, 1.0f};
            system.startSize = {0.15f, 0.35f}; // the size of the game's own sparks and trail dots
            system.gravity = {0, -0.3f};
            system.colorOverLifetime = {{0, Rgba::White()}, {1, {1, 1, 1, 0}}};
            o.SetActive(true);
        }
        Step(150); // every system reaches its maximum
    }
    [[nodiscard]] int LiveParticles() const {
        int n = 0;
        for (ParticleSystem* s : engine->FindObjectsOfType<ParticleSystem>()) n += s->ParticleCount();
        return n;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderDevice> device;
    bool ok = false;
};

void RunPlain(benchmark::State& state, bool drawn) {
    DressedLevel level(drawn);
    if (!level.ok) return state.SkipWithError("the level did not load");
    for (auto _ : state) level.engine->Step(kFrame);
    state.counters["objects"] = static_cast<double>(level.engine->ObjectCount());
}

void RunDressed(benchmark::State& state, bool drawn) {
    DressedLevel level(drawn);
    if (!level.ok) return state.SkipWithError("the level did not load");
    level.AddAnimators();
    level.AddParticles();
    if (level.LiveParticles() < kParticleSystems * kParticlesEach)
        return state.SkipWithError("fewer live particles than asked for");
    for (auto _ : state) level.engine->Step(kFrame);
    state.counters["particles"] = static_cast<double>(level.LiveParticles());
}

void BM_LevelFrame(benchmark::State& state) { RunPlain(state, false); }
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWith200AnimatorsAnd2000Particles(benchmark::State& state) { RunDressed(state, false); }
BENCHMARK(BM_LevelFrameWith200AnimatorsAnd2000Particles)->Unit(benchmark::kMicrosecond);

void BM_DrawnLevelFrame(benchmark::State& state) { RunPlain(state, true); }
BENCHMARK(BM_DrawnLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawnLevelFrameWith200AnimatorsAnd2000Particles(benchmark::State& state) { RunDressed(state, true); }
BENCHMARK(BM_DrawnLevelFrameWith200AnimatorsAnd2000Particles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
