/*
 * Plays the same scene with full and with less motion, then compares where the backdrop ends up
 * and how many particles a goal burst throws. Tilts and the reached goal are raised directly on
 * static events, so no touch or real piece is needed. Each run has its own world, so the particle
 * counts are copied into arrays indexed by the setting and compared after the loop.
 */
#include "game/comfort/ComfortSettings.h"
#include "game/dressing/ParallaxManager.h"
#include "game/dressing/ParticleManager.h"
#include "game/input/InputManager.h"
#include "game/puzzle/QuestObjectView.h"

#include "DressingWorld.h"
#include "platform/services/PlatformServices.h"

#include <algorithm>
#include <vector>

namespace DressingTest {
namespace {

using Tovanel::ILVO::ComfortSettings;
using Tovanel::ILVO::CurrentParticleManager;
using Tovanel::ILVO::InputManager;
using Tovanel::ILVO::ParallaxManager;
using Tovanel::ILVO::ParticleManager;
using Tovanel::ILVO::QuestObjectView;

struct Dressing {
    Platform::GameObject* background;
    ParallaxManager* parallax;
};

Dressing MakeParallax(DressingWorld& w, Vec3 origin) {
    Dressing d{};
    d.background = &w.Engine().CreateGameObject("Background");
    d.background->GetTransform().SetLocalPosition(origin);
    Platform::GameObject& holder = w.Engine().CreateGameObject("Parallax");
    // The holder stays inactive until the limit and the container are set, so the component never
    // runs half filled in.
    holder.SetActive(false);
    d.parallax = &holder.AddComponent<ParallaxManager>();
    d.parallax->maxMovement = 0.4f;
    d.parallax->backgroundContainer =
        Platform::Handle<Platform::Transform>::FromOwner(d.background, &d.background->GetTransform());
    holder.SetActive(true);
    return d;
}

// With less motion asked for, the backdrop does not follow the tilt (and a shifted one goes back),
// and a goal burst throws a fifth of its particles; switched off, both are as drawn.
TEST(ReducedMotion, NoParallaxShiftAndBurstsCutToAFew) {
    std::vector<int> burstCounts[2];
    int maxParticles[2] = {0, 0};
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "less motion" : "full motion");
        DressingWorld w;
        w.world.Services().Motion().SetOverride(false);
        w.StartLevel();
        const Vec3 origin(2, -1, 0);
        Dressing d = MakeParallax(w, origin);
        // This tilt comes before the setting is made, so the backdrop is already shifted. Less
        // motion must bring it back, not merely stop it.
        InputManager::OnParallax.Raise(Vec2(1, 0));
        ComfortSettings::SetReduceMotion(reduce);
        // With full motion and the fixture's speed of 0.5, these tilts push both axes to the 0.4
        // limit, and the layer ends near (1.6, -0.6).
        for (int i = 0; i < 10; ++i) InputManager::OnParallax.Raise(Vec2(0.5f, 0.5f));
        const Vec3 at = d.background->GetTransform().LocalPosition();
        EXPECT_EQ(at.x == origin.x && at.y == origin.y, reduce) << at.x << ", " << at.y;

        const int sender = 0;
        QuestObjectView::OnStateChanged.Raise(&sender, QuestObjectView::StateChangedArgs(Vec3(), {true, true}));
        ASSERT_EQ(CurrentParticleManager()->particleList.size(), 1u);
        const Platform::ParticleSystem* burst = CurrentParticleManager()->particleList.front().Get();
        ASSERT_NE(burst, nullptr);
        for (const Platform::ParticleBurst& b : burst->bursts) burstCounts[reduce].push_back(b.count);
        maxParticles[reduce] = burst->maxParticles;
    }
    ASSERT_FALSE(burstCounts[0].empty()) << "the fixture's goal burst has bursts";
    ASSERT_EQ(burstCounts[1].size(), burstCounts[0].size());
    for (std::size_t i = 0; i < burstCounts[0].size(); ++i) {
        // The division drops the remainder and the floor of 1 keeps small bursts visible: at a
        // fifth, 12 becomes 2 and 3 becomes 1.
        EXPECT_EQ(burstCounts[1][i], std::max(1, burstCounts[0][i] / ParticleManager::kReducedMotionShare));
        // This holds only while each burst in the fixture has more than one particle, since a
        // count of 1 stays 1.
        EXPECT_LT(burstCounts[1][i], burstCounts[0][i]);
    }
    EXPECT_EQ(maxParticles[1], std::max(1, maxParticles[0] / ParticleManager::kReducedMotionShare));
}

} // namespace
} // namespace DressingTest
