#include "game/dressing/AspectManager.h"

#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"

namespace Tovanel::ILVO {
namespace {
constexpr float kTargetWidthRatio = 9.0f;
constexpr float kTargetHeightRatio = 16.0f;

// The game manager builds the aspect manager as the last of its services.
[[maybe_unused]] const bool kFactoryRegistered = [] {
    Framework::GameExtensions::Instance().aspectManager =
        [](Framework::GameManagerView& manager) -> std::shared_ptr<Framework::GameService> {
        return std::make_shared<AspectManager>(manager.Model.targetResolution, kTargetWidthRatio, kTargetHeightRatio);
    };
    return true;
}();
} // namespace

AspectManager::AspectManager(Platform::Vec2 targetResolution, float targetWidthRatio, float targetHeightRatio)
    : targetWidthRatio(targetWidthRatio), targetHeightRatio(targetHeightRatio), targetResolution(targetResolution) {}

float AspectManager::windowaspect() const {
    const Platform::Screen& screen = Platform::Engine::Current().Service<Platform::Screen>();
    return static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
}

AspectManager* CurrentAspectManager() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // The manager's aspect slot is filled only by this class's factory.
    return manager ? manager->Service<AspectManager>() : nullptr;
}

} // namespace Tovanel::ILVO
