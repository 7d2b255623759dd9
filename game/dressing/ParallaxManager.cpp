/*
 * Turns tilt reports into small shifts of two scenery layers. Awake records where the layers rest,
 * and those origins are both the centre of the later clamping and the place reduced motion returns
 * the layers to. The handler is added in OnEnable and removed in OnDisable, and a report adds a
 * step to a layer's current position rather than setting an absolute one.
 */
#include "game/dressing/ParallaxManager.h"

#include "game/comfort/ComfortSettings.h"
#include "game/input/InputManager.h"

#include "framework/core/GameManagerView.h"

#include "platform/content/Registration.h"

#include <algorithm>

namespace Tovanel::ILVO {
namespace {
constexpr float kMiddlegroundShare = 0.5f;
} // namespace

using Platform::Vec2;
using Platform::Vec3;

void ParallaxManager::Describe(Platform::Fields<ParallaxManager>& f) {
    f.Field("maxMovement", &ParallaxManager::maxMovement)
        .Field("backgroundContainer", &ParallaxManager::backgroundContainer)
        .Field("middlegroundContainer", &ParallaxManager::middlegroundContainer);
}

void ParallaxManager::Awake() {
    if (Platform::Transform* background = backgroundContainer.Get()) backgroundOrigin = background->LocalPosition();
    if (Platform::Transform* middleground = middlegroundContainer.Get())
        middlegroundOrigin = middleground->LocalPosition();
}

void ParallaxManager::OnEnable() { InputManager::OnParallax.Add<&ParallaxManager::OnParallax>(this); }

void ParallaxManager::OnDisable() { InputManager::OnParallax.Remove<&ParallaxManager::OnParallax>(this); }

void ParallaxManager::OnDestroy() {
    InputManager::OnParallax.Forget(this);
    MonoListener::OnDestroy();
}

void ParallaxManager::OnParallax(Vec2 inputDelta) {
    // With less motion asked for the layers stay where the picture was drawn.
    if (ComfortSettings::ReduceMotion()) {
        // The setting is read at each report, so switching it on takes effect with the next one.
        // Going back to the origin undoes any shift gathered before.
        if (Platform::Transform* background = backgroundContainer.Get()) background->SetLocalPosition(backgroundOrigin);
        if (Platform::Transform* middleground = middlegroundContainer.Get())
            middleground->SetLocalPosition(middlegroundOrigin);
        return;
    }
    const Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // Without a game manager the speed is 0, so reports add no shift.
    const float speed = manager ? manager->ParallaxSpeed() : 0.0f;
    Move(inputDelta, backgroundContainer.Get(), backgroundOrigin, maxMovement, speed);
    Move(inputDelta, middlegroundContainer.Get(), middlegroundOrigin, maxMovement * kMiddlegroundShare,
         speed * kMiddlegroundShare);
}

void ParallaxManager::Move(Vec2 dir, Platform::Transform* obj, Vec3 orgn, float maxMvmnt, float moveSpeed) {
    if (!obj) return;
    // A rate about the device's y axis moves the layer sideways, one about its x axis up or down.
    const Vec2 offset = Vec2(dir.y, -dir.x) * moveSpeed;
    // With dir (0, 2) and speed 0.1 the offset is (0.2, 0), so the layer moves 0.2 towards
    // negative x. With dir (2, 0) it moves 0.2 towards positive y.
    const Vec3 p = obj->LocalPosition() - Vec3(offset.x, offset.y, 0.0f);
    const float box = std::max(maxMvmnt, 0.0f); // a negative setting would make an empty box
    // An origin x of 3 and a box of 1 keep x within 2 to 4.
    const float x = std::clamp(p.x, orgn.x - box, orgn.x + box);
    const float y = std::clamp(p.y, orgn.y - box, orgn.y + box);
    obj->SetLocalPosition(Vec3(x, y, 0.0f));
}

} // namespace Tovanel::ILVO
