/*
 * Raises goal and level-cleared events and holds a pointer down, then reads the particle manager's
 * list and finger trail to see which effects appear, where, and when they go. Bursts need a
 * started level, which supplies their parent and palette, while the trail is tried in the start
 * menu. The list holds handles that turn empty when their object is destroyed, so the tests look
 * both at the live systems and at the number of entries.
 */
#include "game/dressing/ParticleManager.h"

#include "game/puzzle/LevelManager.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/PrefabManager.h"

#include "DressingWorld.h"
#include "platform/content/ContentDatabase.h"

namespace DressingTest {
namespace {

using Tovanel::ILVO::CurrentParticleManager;
using Tovanel::ILVO::LevelManager;
using Tovanel::ILVO::ParticleManager;
using Tovanel::ILVO::QuestObjectView;

// The manager is looked up on each call and not kept, because nearly every case builds a new world
// and a stored reference would outlive its own.
ParticleManager& Particles() {
    ParticleManager* manager = CurrentParticleManager();
    EXPECT_NE(manager, nullptr);
    return *manager;
}

// Emptied handles are skipped, so the result can be shorter than particleList. The pointers are
// good only until the next step that may destroy a system; a test that waits for the end holds a
// handle instead.
std::vector<Platform::ParticleSystem*> LiveSystems() {
    std::vector<Platform::ParticleSystem*> out;
    for (const auto& entry : Particles().particleList)
        if (Platform::ParticleSystem* system = entry.Get()) out.push_back(system);
    return out;
}

void ReportGoal(Vec3 at, bool reached, bool isWinCondition) {
    const int sender = 0;
    // The flags go in as reached, then isWinCondition; both are bool, so swapping them would still
    // compile. Listeners run inside Raise, which is why callers can look for the burst without
    // stepping a frame.
    QuestObjectView::OnStateChanged.Raise(&sender, QuestObjectView::StateChangedArgs(at, {reached, isWinCondition}));
}

TEST(ParticleManager, BurstsOnlyWhereAWinConditionReachesItsGoal) {
    struct Case {
        const char* what;
        bool reached;
        bool isWinCondition;
        bool bursts;
    };
    // All four combinations of the two flags: only the one with both set may burst.
    const Case cases[] = {
        {"a win condition reaches its goal", true, true, true},
        {"a piece that is no win condition", true, false, false},
        {"a win condition leaves its goal", false, true, false},
        {"neither", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps the first row's burst out of the counts of the others.
        DressingWorld w;
        w.StartLevel();
        ReportGoal({1.5f, -2.0f, 0.7f}, c.reached, c.isWinCondition);
        const auto systems = LiveSystems();
        // This has to be fatal: the code below takes the first element, which an empty list does
        // not have.
        ASSERT_EQ(systems.size(), c.bursts ? 1u : 0u);
        if (!c.bursts) continue;
        Platform::ParticleSystem& burst = *systems.front();
        EXPECT_NEAR(burst.GetTransform().Position().x, 1.5f, 1e-4f);
        EXPECT_NEAR(burst.GetTransform().Position().y, -2.0f, 1e-4f);
        EXPECT_EQ(burst.SortingLayerName(), "UI"); // above the level's sprites
        // Hanging below the level object is what makes a burst disappear together with its level.
        EXPECT_TRUE(burst.GetTransform().IsChildOf(w.Manager().LevelObject()->GetTransform()));
        EXPECT_EQ(burst.startColor, Platform::Rgba(1, 0, 0, 1)); // the level's palette
    }
}

TEST(ParticleManager, LevelClearedBurstsAtTheOriginAndIsCleanedUpWhenDone) {
    DressingWorld w;
    w.StartLevel();
    w.Manager().LevelObject()->GetTransform().SetPosition({3, 4, 0}); // the origin is the world's, not the level's
    LevelManager::OnLevelCleared.Raise();
    ASSERT_EQ(LiveSystems().size(), 1u);
    Platform::ParticleSystem* burst = LiveSystems().front();
    EXPECT_EQ(burst->GetTransform().Position(), Vec3::Zero());
    ASSERT_EQ(burst->colorOverLifetime.size(), 2u); // two palette colours become a gradient
    EXPECT_EQ(burst->colorOverLifetime[1].time, 1.0f);
    // The handle can still be asked once the object is gone, whereas the raw burst pointer must
    // not be used after the steps below.
    Platform::Handle<Platform::GameObject> object(&burst->GetGameObject());

    w.world.Step(12); // 0.2 s: still emitting or alive
    EXPECT_EQ(LiveSystems().size(), 1u);
    ASSERT_TRUE(w.world.StepUntil([&] { return object.IsEmpty(); }, 120));
    EXPECT_TRUE(Particles().particleList.empty());
}

TEST(ParticleManager, EntriesWhoseObjectIsGoneAreDroppedAndEffectsGoWithTheLevel) {
    DressingWorld w;
    w.StartLevel();
    ReportGoal({0, 0, 0}, true, true);
    ReportGoal({1, 0, 0}, true, true);
    ASSERT_EQ(Particles().particleList.size(), 2u);
    // Two frames pass before the count is read, so the entry need not vanish within the call
    // itself. The second burst must survive the removal of the first.
    w.Engine().Destroy(LiveSystems().front()->GetGameObject());
    w.world.Step(2);
    EXPECT_EQ(Particles().particleList.size(), 1u);

    // The remaining burst is not destroyed directly here; it goes because its level does.
    w.Manager().StopLevel(false);
    w.world.Step(2);
    EXPECT_TRUE(Particles().particleList.empty());
}

TEST(ParticleManager, FingerTrailFollowsTheHeldPointerEvenInMenusAndIsRemovedOnRelease) {
    DressingWorld w; // START_MENU: no level
    ASSERT_EQ(w.Manager().GameStateManager()->CurrentGameState(), GameState::START_MENU);
    w.Down({-1, 2});
    Platform::GameObject* trail = Particles().fingerTrailObj.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_NEAR(trail->GetTransform().Position().x, -1.0f, 1e-3f);
    EXPECT_NEAR(trail->GetTransform().Position().y, 2.0f, 1e-3f);
    EXPECT_EQ(trail->GetTransform().Position().z, 0.0f);
    w.MoveTo({2, -3});
    // The same object is moved along; a trail made anew at each position would fail here.
    EXPECT_EQ(Particles().fingerTrailObj.Get(), trail);
    EXPECT_NEAR(trail->GetTransform().Position().x, 2.0f, 1e-3f);

    // The trail's system dies while the finger is held: the next frame makes a new one.
    w.Engine().Destroy(*trail);
    w.Frame();
    w.Frame();
    ASSERT_NE(Particles().fingerTrailObj.Get(), nullptr);
    // A copy of the handle is kept because the manager clears its own on release, while the object
    // itself is only expected to be gone a frame later.
    Platform::Handle<Platform::GameObject> second = Particles().fingerTrailObj;

    w.Up({2, -3});
    EXPECT_TRUE(Particles().fingerTrailObj.IsEmpty());
    w.Frame();
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_TRUE(Particles().particleList.empty());
}

TEST(ParticleManager, BrokenTemplatesAreReportedAndNothingIsTracked) {
    DressingWorld w;
    w.StartLevel();
    ParticleManager& particles = Particles();
    // The two failures differ in the name they log: without a template the manager names itself,
    // and with a template that lacks a particle system the message names that template's object.
    EXPECT_EQ(particles.InstantiateSystem(nullptr, Vec3::Zero()), nullptr);
    EXPECT_TRUE(w.Log().Contains("Tried to instantiate particle system, but reference is null on: ParticleManager",
                                 Platform::LogType::Error));

    std::string error;
    auto noSystem = w.world.Content().Load<Platform::Template>("templates/NoSystem.json", error);
    ASSERT_TRUE(noSystem) << error;
    EXPECT_EQ(particles.InstantiateSystem(noSystem, Vec3::Zero()), nullptr);
    EXPECT_TRUE(w.Log().Contains("Tried to instantiate particle system component, but reference is null on: NoSystem",
                                 Platform::LogType::Error));
    EXPECT_TRUE(particles.particleList.empty());

    // Without a trail template a held finger is reported once, not in every frame it rests.
    Tovanel::Framework::PrefabManager::Instance()->tapParticles = nullptr;
    // The two refused templates above have already logged errors, so the count is compared with
    // this starting point and not with zero.
    const int before = w.Log().Count(Platform::LogType::Error);
    w.Down({0, 0});
    for (int i = 0; i < 5; ++i) w.Frame();
    EXPECT_EQ(w.Log().Count(Platform::LogType::Error), before + 1);
}

} // namespace
} // namespace DressingTest
