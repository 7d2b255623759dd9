// Puzzle costs, each beside a baseline measured in the same run:
// - one frame of a level with 1,000 pieces, 100 listeners on ten shared event layers and 20
//   meeting pieces waiting over goal spots, while a finger turns a rotation piece (input pickup
//   state, meeting point queries, listener fan-out, registry of 880 win conditions), against
//   the same frame of the same level with no pieces and the finger moving over empty ground;
// - the release of a win-condition piece that runs the group and level checks over 200
//   registered win conditions, against the release of a piece that is no win condition.
// The level is the puzzle test fixture (main scene, one empty level), played in MAIN_PHASE.

#include "game/input/InputManager.h"
#include "game/puzzle/GoalObjectView.h"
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
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/LargeBlocks.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::ILVO::GoalObjectView;
using Tovanel::ILVO::QuestObjectView;
using QType = QuestObjectView::Type;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A game on the puzzle fixture with its level loaded and MAIN_PHASE entered.
class PlayingLevel : public BenchSupport::FixtureLevel {
public:
    PlayingLevel() : FixtureLevel("puzzle", "ilvo_puzzle_bench") { engine->Service<Input>().SetTouchSupported(true); }

    GameObject& Object(const std::string& name, Vec3 at, int sortingLayer = 0) {
        GameObject& o = engine->CreateGameObject(name, Parent());
        o.SetActive(false);
        o.GetTransform().SetPosition(at);
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(Sprite::Solid(20, 20, Rgba::White()));
        (void)sprite.SetSortingLayerId(sortingLayer);
        o.AddComponent<BoxCollider2D>(Vec2(0.2f, 0.2f));
        return o;
    }
    QuestObjectView& Piece(const std::string& name, QType type, Vec3 at, bool winCondition) {
        GameObject& o = Object(name, at);
        auto& q = o.AddComponent<QuestObjectView>();
        q.questType = type;
        q._isInteractive = true;
        q._isWinCondition = winCondition;
        return q;
    }
    // One frame in which touch 0 is at a screen point (Down the first time, Move after).
    void TouchFrame(Vec2 screen, bool down) {
        Input& input = engine->Service<Input>();
        input.BeginFrame();
        input.OnTouch(down ? TouchAction::Down : TouchAction::Move, 0, screen);
        engine->Step(kFrame);
    }
};

// Builds 1,000 pieces: 100 listeners (ten per event layer 0-9, turning), 20 meeting pieces over
// goal spots that are not their partners, and 880 rotation win conditions in a grid. Returns the
// screen point of the rotation piece the finger holds (it publishes on layer 0).
Vec2 BuildCrowdedLevel(PlayingLevel& level) {
    for (int i = 0; i < 100; ++i) {
        QuestObjectView& listener = level.Piece("listener" + std::to_string(i), QType::MEETING,
                                                {-4.0f + 0.08f * static_cast<float>(i), 8.5f, 0}, false);
        listener.questListener.listensToObjects = true;
        listener.questListener.eventListeningLayer = i % 10;
        listener.questListener.listeningChangesRotation = true;
        listener.questListener.listeningRotationSpeed = 0.5f;
        listener.GetGameObject().SetActive(true);
    }
    for (int i = 0; i < 20; ++i) {
        const Vec3 at(-4.0f + 0.4f * static_cast<float>(i), 7.5f, 0);
        GameObject& spot = level.Object("spot" + std::to_string(i), at, 3);
        spot.AddComponent<GoalObjectView>();
        spot.SetActive(true);
        QuestObjectView& meeting = level.Piece("meeting" + std::to_string(i), QType::MEETING, at, false);
        meeting.GetGameObject().SetActive(true);
    }
    for (int i = 0; i < 880; ++i) {
        const Vec3 at(-4.0f + 0.3f * static_cast<float>(i % 28), -7.0f + 0.45f * static_cast<float>(i / 28), 0);
        QuestObjectView& piece = level.Piece("piece" + std::to_string(i), QType::ROTATION, at, true);
        piece.objectEventLayer = (i % 28 == 14 && i / 28 == 16) ? 0 : 20;
        piece.GetGameObject().SetActive(true);
    }
    const Vec3 held(-4.0f + 0.3f * 14, -7.0f + 0.45f * 16, 0);
    return Camera::Main()->WorldToScreen(held).XY();
}

void RunFingerCircle(benchmark::State& state, PlayingLevel& level, Vec2 centre) {
    level.TouchFrame(centre + Vec2(30, 0), true);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.2f;
        level.TouchFrame(centre + Vec2(30 * std::cos(angle), 30 * std::sin(angle)), false);
    }
}

void BM_FrameEmptyLevel(benchmark::State& state) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("fixture level did not start");
    RunFingerCircle(state, level, {540, 400}); // a swipe over empty ground
}
BENCHMARK(BM_FrameEmptyLevel)->Unit(benchmark::kMicrosecond);

void BM_FrameLevelWith1000Pieces(benchmark::State& state) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("fixture level did not start");
    const Vec2 held = BuildCrowdedLevel(level);
    level.Step(1);
    RunFingerCircle(state, level, held);
    auto* input = Tovanel::ILVO::CurrentInputManager();
    if (!input || !input->HeldObject()) state.SkipWithError("the finger holds no piece");
    state.counters["conditions"] = static_cast<double>(Tovanel::ILVO::CurrentLevelManager()->WinConditions().size());
}
BENCHMARK(BM_FrameLevelWith1000Pieces)->Unit(benchmark::kMicrosecond);

// 200 buttons in groups of 20, all pushed except the last; releasing one re-checks its group
// and the whole level (the level check runs to the last condition and stops there).
void RunRelease(benchmark::State& state, bool winCondition) {
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("fixture level did not start");
    std::vector<QuestObjectView*> buttons;
    for (int i = 0; i < 200; ++i) {
        QuestObjectView& b = level.Piece("button" + std::to_string(i), QType::BUTTON,
                                         {-4.0f + 0.04f * static_cast<float>(i), 0, 0}, true);
        b._isWinGroup = true;
        b._winGroupNumber = i / 20;
        b.GetGameObject().SetActive(true);
        buttons.push_back(&b);
    }
    for (int i = 0; i < 199; ++i) {
        buttons[static_cast<std::size_t>(i)]->Activate({});
        buttons[static_cast<std::size_t>(i)]->Release({});
    }
    QuestObjectView* released = buttons[100];
    QuestObjectView& loner = level.Piece("loner", QType::BUTTON, {4, 4, 0}, false);
    loner.GetGameObject().SetActive(true);
    loner.Activate({});
    QuestObjectView* target = winCondition ? released : &loner;
    for (auto _ : state) target->Release({});
    auto* registry = Tovanel::ILVO::CurrentLevelManager();
    if (!registry) return state.SkipWithError("the level was cleared");
    state.counters["conditions"] = static_cast<double>(registry->WinConditions().size());
}

void BM_ReleaseNoWinCondition(benchmark::State& state) { RunRelease(state, false); }
BENCHMARK(BM_ReleaseNoWinCondition)->Unit(benchmark::kMicrosecond);

void BM_ReleaseWith200WinConditions(benchmark::State& state) { RunRelease(state, true); }
BENCHMARK(BM_ReleaseWith200WinConditions)->Unit(benchmark::kMicrosecond);

// A level of N turning win-condition pieces (sprite, collider, piece) built under one holder and
// torn down with it: microseconds per piece at every count, the smallest count the baseline.
// Both halves should cost the same per piece whatever the count.
void BM_LevelBuildAndTeardown(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    PlayingLevel level;
    if (!level.ok) return state.SkipWithError("fixture level did not start");
    double buildSeconds = 0.0, teardownSeconds = 0.0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        GameObject& holder = level.engine->CreateGameObject("holder", level.Parent());
        for (int i = 0; i < pieces; ++i) {
            const Vec3 at(-4.0f + 0.01f * static_cast<float>(i % 800), -7.0f + 0.01f * static_cast<float>(i / 800), 0);
            GameObject& o = level.engine->CreateGameObject("piece", &holder.GetTransform());
            o.SetActive(false);
            o.GetTransform().SetPosition(at);
            o.AddComponent<SpriteRenderer>().SetSprite(Sprite::Solid(4, 4, Rgba::White()));
            o.AddComponent<BoxCollider2D>(Vec2(0.01f, 0.01f));
            auto& q = o.AddComponent<QuestObjectView>();
            q.questType = QType::ROTATION;
            q._isInteractive = true;
            q._isWinCondition = true;
            o.SetActive(true);
        }
        level.Step(1);
        const auto built = Clock::now();
        level.engine->Destroy(holder);
        level.Step(1);
        const auto torn = Clock::now();
        // The registry is dropped with its level; here the level goes on, so it is emptied.
        if (auto* registry = Tovanel::ILVO::CurrentLevelManager()) registry->Reset();
        buildSeconds += std::chrono::duration<double>(built - start).count();
        teardownSeconds += std::chrono::duration<double>(torn - built).count();
        state.SetIterationTime(std::chrono::duration<double>(torn - start).count());
    }
    const double perPiece = 1e6 / (static_cast<double>(state.iterations()) * pieces);
    state.counters["build_us_per_piece"] = buildSeconds * perPiece;
    state.counters["teardown_us_per_piece"] = teardownSeconds * perPiece;
}
BENCHMARK(BM_LevelBuildAndTeardown)->Arg(500)->Arg(2000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The heap as the game sets it up.
    Platform::ReturnLargeBlocksToTheSystem();
    Platform::MergeFreedSmallBlocksAtOnce();
    return BenchSupport::RunBenchmarks(argc, argv);
}
