/*
 * Compares the real screen's proportion with the target one and gives access to the instance the
 * game manager holds. The screen is read at each call, so the answers follow a resize.
 */
#include "game/dressing/AspectManager.h"

#include "framework/core/GameManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"

namespace Tovanel::ILVO {

AspectManager::AspectManager(Platform::Vec2 targetResolution, float targetWidthRatio, float targetHeightRatio)
    : targetWidthRatio(targetWidthRatio), targetHeightRatio(targetHeightRatio), targetResolution(targetResolution) {}

float AspectManager::windowaspect() const {
    const Platform::Screen& screen = Platform::Engine::Current().Service<Platform::Screen>();
    // The casts matter: as integers, 1080 / 1920 would be 0.
    return static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
}

AspectManager* CurrentAspectManager() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // The manager's aspect slot is filled only by this class's factory.
    return manager ? manager->Service<AspectManager>() : nullptr;
}

const AspectManager& CurrentAspectOrDefault() {
    // Static, so the returned reference stays valid after the call.
    static const AspectManager fallback({1080.0f, 1920.0f}, 9.0f, 16.0f);
    const AspectManager* current = CurrentAspectManager();
    return current ? *current : fallback;
}

} // namespace Tovanel::ILVO
