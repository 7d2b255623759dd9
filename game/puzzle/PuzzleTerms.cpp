/*
 * Gives the puzzle code null-tolerant access to the singletons it needs, plus text helpers for log
 * lines. Each lookup starts from an Instance() that may be null and passes that on as a null
 * result, so a caller has one pointer to test. Nothing is cached: a lookup asks the singleton
 * again on every call.
 */
#include "game/puzzle/PuzzleTerms.h"

#include "game/input/InputManager.h"
#include "game/puzzle/LevelManager.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

namespace Tovanel::ILVO {

std::string FloatText(float value) { return fmt::format("{}", value); }

std::string TransformText(const Platform::Transform* transform) {
    return transform ? transform->GetGameObject().Name() : std::string("null");
}

Platform::Transform* LevelParent() {
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    return registry ? registry->levelParent.Get() : nullptr;
}

Platform::Vec3 LevelToWorld(Platform::Vec3 levelPoint) {
    Platform::Transform* parent = LevelParent();
    return parent ? parent->TransformPoint(levelPoint) : levelPoint;
}

LevelManager* CurrentLevelManager() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // The cast gives null both when the manager holds no level manager and when the one it holds
    // is of another class.
    return manager ? dynamic_cast<LevelManager*>(manager->LevelManager()) : nullptr;
}

InputManager* CurrentInputManager() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // The manager's input slot is filled only by InputManager's own factory.
    return manager ? manager->Service<InputManager>() : nullptr;
}

} // namespace Tovanel::ILVO
