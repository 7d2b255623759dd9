/*
 * Creates particle effects from the prefab registry's templates and clears them away once they
 * finish. Goal reports, level clears and the held pointer all go through InstantiateSystem, which
 * parents the new object, sets its layer, thins it out if asked and adds a handle to particleList.
 * The caller then tints the result from the level's palette, if there is one. A frame tick moves
 * or ends the finger trail first, then sweeps the list for finished effects.
 */
#include "game/dressing/ParticleManager.h"

#include "game/comfort/ComfortSettings.h"
#include "game/dressing/ParticlePalette.h"
#include "game/puzzle/LevelManager.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <vector>

namespace Tovanel::ILVO {

using Framework::GameManagerView;
using Framework::PrefabManager;
using Platform::Vec2;
using Platform::Vec3;

namespace {
constexpr const char* kClassName = "ParticleManager";

struct Pointer {
    bool held = false;
    bool released = false;
    Vec2 position;
};

// The primary pointer: the first touch, or the left mouse button without touches.
Pointer ReadPrimaryPointer(const Platform::Input& input) {
    Pointer pointer;
    // Any touch takes over from the mouse. In the frame where the touch ends, held is false and
    // released is true, which is what makes the trail go away.
    if (input.TouchCount() > 0) {
        const Platform::Touch& touch = input.GetTouch(0);
        pointer.position = touch.position;
        const bool ending = touch.phase == Platform::TouchPhase::Ended || touch.phase == Platform::TouchPhase::Canceled;
        pointer.held = !ending;
        pointer.released = ending;
        return pointer;
    }
    pointer.position = input.MousePosition();
    pointer.held = input.GetMouseButton(Platform::MouseButton::Left);
    pointer.released = input.GetMouseButtonUp(Platform::MouseButton::Left);
    return pointer;
}

// Looked up anew for each effect, so the colours come from the level loaded at that moment. The
// result is null without a manager, a level or a palette in the level.
const ParticlePalette* LevelPalette() {
    const GameManagerView* manager = GameManagerView::Instance();
    Platform::GameObject* level = manager ? manager->LevelObject() : nullptr;
    return level ? level->GetComponentInChildren<ParticlePalette>() : nullptr;
}

// The member pointer picks which registry template to return, such as
// &PrefabManager::goalParticles. Without a registry the result is null, which InstantiateSystem
// reports as an error.
std::shared_ptr<Platform::Template> RegistryTemplate(std::shared_ptr<Platform::Template> PrefabManager::*member) {
    const PrefabManager* registry = PrefabManager::Instance();
    return registry ? registry->*member : nullptr;
}

} // namespace

ParticleManager* CurrentParticleManager() {
    GameManagerView* manager = GameManagerView::Instance();
    // The manager's particle slot is filled only by this class's factory.
    return manager ? manager->Service<ParticleManager>() : nullptr;
}

ParticleManager::ParticleManager() {
    RegisterUpdate();
    QuestObjectView::OnStateChanged.Add<&ParticleManager::OnGoalReachedParticles>(this);
    LevelManager::OnLevelCleared.Add<&ParticleManager::OnLevelCleared>(this);
}

ParticleManager::~ParticleManager() {
    // Both events are static and can outlive this object, so it must drop out of them here, or a
    // later raise could reach a destroyed listener.
    QuestObjectView::OnStateChanged.Forget(this);
    LevelManager::OnLevelCleared.Forget(this);
}

void ParticleManager::OnGoalReachedParticles(const void* /*sender*/, const QuestObjectView::StateChangedArgs& e) {
    const auto [reached, isWinCondition] = e.Value2();
    // A report that the goal is not reached, or that comes from a piece that is no win condition,
    // makes no burst.
    if (!reached || !isWinCondition) return;
    if (Platform::ParticleSystem* system =
            InstantiateSystem(RegistryTemplate(&PrefabManager::goalParticles), e.Value()))
        if (const ParticlePalette* palette = LevelPalette()) ParticlePalette::Apply(*system, palette->goalColors);
}

void ParticleManager::OnLevelCleared() {
    if (Platform::ParticleSystem* system =
            InstantiateSystem(RegistryTemplate(&PrefabManager::levelClearedParticles), Vec3::Zero()))
        if (const ParticlePalette* palette = LevelPalette())
            ParticlePalette::Apply(*system, palette->levelClearedColors);
}

Platform::ParticleSystem* ParticleManager::InstantiateSystem(const std::shared_ptr<Platform::Template>& templ,
                                                             Vec3 pos) {
    Platform::GameObject* instance = templ ? Platform::Instantiate(*templ, pos, Platform::Quat::Identity()) : nullptr;
    if (!instance) {
        Platform::Log::Error(std::string("Tried to instantiate particle system, but reference is null on: ") +
                             kClassName);
        return nullptr;
    }
    if (const GameManagerView* manager = GameManagerView::Instance())
        if (Platform::GameObject* level = manager->LevelObject())
            instance->GetTransform().SetParent(&level->GetTransform(), true);
    auto* system = instance->GetComponent<Platform::ParticleSystem>();
    if (!system) {
        Platform::Log::Error("Tried to instantiate particle system component, but reference is null on: " +
                             instance->Name());
        return nullptr;
    }
    (void)system->SetSortingLayerName(kEffectsSortingLayer);
    if (ComfortSettings::ReduceMotion()) CutToAFew(*system);
    particleList.emplace_back(system);
    return system;
}

void ParticleManager::CutToAFew(Platform::ParticleSystem& system) {
    system.rateOverTime /= static_cast<float>(kReducedMotionShare);
    // Integer division turns a burst of 12 into 2, while one of 3 would become 0 and is raised to
    // 1. The rate above is a float with no lower limit, so 2 per second becomes 0.4.
    for (Platform::ParticleBurst& burst : system.bursts) burst.count = std::max(1, burst.count / kReducedMotionShare);
    system.maxParticles = std::max(1, system.maxParticles / kReducedMotionShare);
}

void ParticleManager::OnUpdate() {
    UpdateFingerTrail();
    CleanUp();
}

void ParticleManager::UpdateFingerTrail() {
    Platform::Engine* engine = Platform::Engine::CurrentOrNull();
    if (!engine) return;
    const Pointer pointer = ReadPrimaryPointer(engine->Service<Platform::Input>());
    if (pointer.held && !trailRefused) {
        const Platform::Camera* camera = Platform::Camera::Main();
        // Without a main camera the pointer's screen position is used as the world position
        // unchanged.
        const Vec3 world = camera ? camera->ScreenToWorld(Vec3(pointer.position)) : Vec3(pointer.position);
        const Vec3 at(world.x, world.y, 0.0f);
        // The handle empties when the trail object is destroyed, for example along with its level,
        // so a pointer still held then gets a new trail.
        if (Platform::GameObject* trail = fingerTrailObj.Get()) {
            trail->GetTransform().SetPosition(at);
        } else if (Platform::ParticleSystem* system =
                       InstantiateSystem(RegistryTemplate(&PrefabManager::tapParticles), at)) {
            if (const ParticlePalette* palette = LevelPalette()) ParticlePalette::Apply(*system, palette->trailColors);
            fingerTrailObj = &system->GetGameObject();
        } else {
            trailRefused = true; // reported once per hold, not in every frame the finger rests
        }
    }
    if (pointer.released) {
        // Release also lifts the refusal, so the next hold tries the template again.
        trailRefused = false;
        if (Platform::GameObject* trail = fingerTrailObj.Get()) engine->Destroy(*trail);
        fingerTrailObj = nullptr;
    }
}

void ParticleManager::CleanUp() {
    Platform::Engine* engine = Platform::Engine::CurrentOrNull();
    std::erase_if(particleList, [engine](const Platform::Handle<Platform::ParticleSystem>& entry) {
        Platform::ParticleSystem* system = entry.Get();
        // A living system stays in the list. A finished one has its whole object destroyed through
        // the engine and its entry removed. An empty handle, whose object is already gone, only
        // loses its entry.
        if (system && system->IsAlive()) return false;
        if (system && engine) engine->Destroy(system->GetGameObject());
        return true;
    });
}

} // namespace Tovanel::ILVO
