#include "game/dressing/ParallaxManager.h"

#include "game/input/InputManager.h"

#include "DressingWorld.h"

namespace DressingTest {
namespace {

using Tovanel::ILVO::InputManager;
using Tovanel::ILVO::ParallaxManager;

struct Layers {
    Platform::GameObject* background;
    Platform::GameObject* middleground;
    ParallaxManager* parallax;
};

// The fixture's game manager has a parallax speed of 0.5.
Layers MakeLayers(DressingWorld& w, Vec3 backgroundAt, Vec3 middlegroundAt, float maxMovement) {
    Layers l{};
    l.background = &w.Engine().CreateGameObject("Background");
    l.background->GetTransform().SetLocalPosition(backgroundAt);
    l.middleground = &w.Engine().CreateGameObject("Middleground");
    l.middleground->GetTransform().SetLocalPosition(middlegroundAt);
    Platform::GameObject& holder = w.Engine().CreateGameObject("Parallax");
    holder.SetActive(false);
    l.parallax = &holder.AddComponent<ParallaxManager>();
    l.parallax->maxMovement = maxMovement;
    l.parallax->backgroundContainer =
        Platform::Handle<Platform::Transform>::FromOwner(l.background, &l.background->GetTransform());
    l.parallax->middlegroundContainer =
        Platform::Handle<Platform::Transform>::FromOwner(l.middleground, &l.middleground->GetTransform());
    holder.SetActive(true);
    return l;
}

TEST(ParallaxManager, ASteadyTiltStopsAtTheClampBoxAndTheMiddlegroundAtHalf) {
    struct Case {
        const char* what;
        Vec2 tilt;
        Vec2 backgroundShift; // in units of maxMovement, once saturated
    };
    // The tilt is turned a quarter turn: a rate about the device's x axis moves the layer up or
    // down, one about its y axis sideways.
    const Case cases[] = {
        {"about +x", {1, 0}, {0, 1}},  {"about -x", {-1, 0}, {0, -1}}, {"about +y", {0, 1}, {-1, 0}},
        {"about -y", {0, -1}, {1, 0}}, {"diagonal", {3, -2}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DressingWorld w;
        const Vec3 bgOrigin(2, -1, 0.5f); // z is dropped by the first move
        const Vec3 mgOrigin(-1, 3, 0.25f);
        Layers l = MakeLayers(w, bgOrigin, mgOrigin, 0.4f);
        for (int i = 0; i < 50; ++i) InputManager::OnParallax.Raise(c.tilt * 0.3f);
        const Vec3 bg = l.background->GetTransform().LocalPosition();
        const Vec3 mg = l.middleground->GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(bg.x, bgOrigin.x + 0.4f * c.backgroundShift.x);
        EXPECT_FLOAT_EQ(bg.y, bgOrigin.y + 0.4f * c.backgroundShift.y);
        EXPECT_FLOAT_EQ(mg.x, mgOrigin.x + 0.2f * c.backgroundShift.x);
        EXPECT_FLOAT_EQ(mg.y, mgOrigin.y + 0.2f * c.backgroundShift.y);
        EXPECT_EQ(bg.z, 0.0f);
        EXPECT_EQ(mg.z, 0.0f);
    }
}

TEST(ParallaxManager, ShiftsAccumulateStayWhenTheTiltStopsAndStopWhenInactive) {
    DressingWorld w;
    Layers l = MakeLayers(w, Vec3::Zero(), Vec3::Zero(), 1.0f);
    InputManager::OnParallax.Raise({0.2f, 0});
    InputManager::OnParallax.Raise({0.2f, 0});
    EXPECT_NEAR(l.background->GetTransform().LocalPosition().y, 0.2f, 1e-6f); // 2 x 0.2 x speed 0.5
    EXPECT_NEAR(l.middleground->GetTransform().LocalPosition().y, 0.1f, 1e-6f); // half the speed
    w.world.Step(10);
    EXPECT_NEAR(l.background->GetTransform().LocalPosition().y, 0.2f, 1e-6f);

    l.parallax->GetGameObject().SetActive(false);
    InputManager::OnParallax.Raise({0.2f, 0});
    EXPECT_NEAR(l.background->GetTransform().LocalPosition().y, 0.2f, 1e-6f);

    // A missing layer is skipped; the other one still moves.
    l.parallax->GetGameObject().SetActive(true);
    w.Engine().DestroyImmediate(*l.middleground);
    InputManager::OnParallax.Raise({0.2f, 0});
    EXPECT_NEAR(l.background->GetTransform().LocalPosition().y, 0.3f, 1e-6f);
}

} // namespace
} // namespace DressingTest
