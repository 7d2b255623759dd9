// Hint costs, each beside a baseline measured in the same run:
// - choosing a hint target among 200 unfinished pieces and 50 manual pointers (25 mixed, 25 last;
//   no priority pointer, so the pieces and mixed pointers are the candidates), as both hint
//   systems choose it: prune the pointers, sort them by mode, collect the candidates of the
//   first tier that has any, draw one; against a plain scan of the same 250 targets that keeps
//   the hinting ones and draws one;
// - one frame with 300 hint particles in flight towards a far target, against the same frame
//   with the 300 particles waiting at the button (they do not tick then).
// The level is the card test fixture (main scene, one empty level), played in MAIN_PHASE.

#include "game/hints/HintParticle.h"
#include "game/hints/HintPointer.h"
#include "game/hints/HintTargets.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "BenchMain.h"
#include "FixtureLevel.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::ILVO::HintPointer;
using Tovanel::ILVO::IHint;
using Tovanel::ILVO::QuestObjectView;

namespace {

using Tovanel::ILVO::HintParticle;

constexpr float kFrame = 1.0f / 60.0f;

class PlayingLevel : public BenchSupport::FixtureLevel {
public:
    PlayingLevel() : FixtureLevel("cards", "ilvo_hint_bench") {}

    template <class T>
    T& Make(const std::string& name, Vec3 at) {
        GameObject& o = engine->CreateGameObject(name, Parent());
        o.SetActive(false);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<T>();
    }
};

/// 200 unfinished win-condition pieces and 50 pointers.
struct CrowdedHints {
    explicit CrowdedHints(PlayingLevel& level) {
        for (int i = 0; i < 200; ++i) {
            QuestObjectView& piece =
                level.Make<QuestObjectView>("piece" + std::to_string(i), {0.02f * static_cast<float>(i), 0, 0});
            piece.questType = QuestObjectView::Type::BUTTON;
            piece._isWinCondition = true;
            piece.GetGameObject().SetActive(true);
            all.push_back(&piece);
        }
        for (int i = 0; i < 50; ++i) {
            HintPointer& p =
                level.Make<HintPointer>("pointer" + std::to_string(i), {0, 0.1f * static_cast<float>(i), 0});
            p.hintingMode = i < 25 ? HintPointer::HintingMode::MIXED : HintPointer::HintingMode::LAST;
            p.GetGameObject().SetActive(true);
            pointers.emplace_back(&p);
            all.push_back(&p);
        }
    }
    Tovanel::ILVO::HintPointerList pointers;
    std::vector<IHint*> all;
};

void BM_HintTargetPlainScan(benchmark::State& state) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("the level did not start");
    CrowdedHints hints(level);
    Random& random = level.engine->GetRandom();
    std::vector<IHint*> hinting;
    hinting.reserve(hints.all.size());
    for (auto _ : state) {
        hinting.clear();
        for (IHint* h : hints.all) {
            if (h->IsHinting()) hinting.push_back(h);
        }
        IHint* chosen = hinting[static_cast<std::size_t>(random.Range(0, static_cast<int>(hinting.size())))];
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["targets"] = static_cast<double>(hints.all.size());
}
BENCHMARK(BM_HintTargetPlainScan)->Unit(benchmark::kMicrosecond);

void BM_HintTargetChoice200Pieces50Pointers(benchmark::State& state) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("the level did not start");
    CrowdedHints hints(level);
    for (auto _ : state) {
        IHint* chosen = Tovanel::ILVO::ChooseHintTarget(hints.pointers);
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["pointers"] = static_cast<double>(hints.pointers.size());
}
BENCHMARK(BM_HintTargetChoice200Pieces50Pointers)->Unit(benchmark::kMicrosecond);

void RunParticles(benchmark::State& state, bool flying) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("the level did not start");
    std::string error;
    auto tmpl = level.engine->Service<ContentDatabase>().Load<Template>("templates/HintParticle.json", error);
    if (!tmpl) return state.SkipWithError(error.c_str());
    HintPointer& far = level.Make<HintPointer>("far", {1.0e6f, 0, 0});
    far.GetGameObject().SetActive(true);
    for (int i = 0; i < 300; ++i) {
        GameObject* o = Instantiate(*tmpl, Vec3(0.01f * static_cast<float>(i), -8, 0), Quat::Identity());
        auto* particle = o ? o->GetComponent<HintParticle>() : nullptr;
        if (!particle) return state.SkipWithError("no particle");
        particle->hintMoveSpeed = 0.5f;
        if (flying) particle->SetGoal(&far);
    }
    for (auto _ : state) level.engine->Step(kFrame);
    state.counters["particles"] = 300;
}

void BM_FrameWith300WaitingParticles(benchmark::State& state) { RunParticles(state, false); }
BENCHMARK(BM_FrameWith300WaitingParticles)->Unit(benchmark::kMicrosecond);

void BM_FrameWith300ParticlesInFlight(benchmark::State& state) { RunParticles(state, true); }
BENCHMARK(BM_FrameWith300ParticlesInFlight)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
