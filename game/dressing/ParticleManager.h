#pragma once

#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameService.h"
#include "framework/core/NonMonoListener.h"

#include "platform/content/Template.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec3.h"
#include "platform/render/ParticleSystem.h"

#include <memory>
#include <vector>

namespace Tovanel::ILVO {

/// Spawns the shared particle effects and removes them when they are done: a burst where a
/// win-condition piece reaches its goal, a burst at the world origin when the level is cleared,
/// and a trail under the primary pointer (first touch, else the left mouse button) while it is
/// held, in every game state. Effects made during a level are children of the level content, so
/// they go with it. The game manager makes the one instance at start-up (ParticleSysManager).
class ParticleManager final : public Framework::NonMonoListener, public Framework::GameService {
public:
    /// Sorting layer every effect is drawn on, above the level's sprites.
    static constexpr const char* kEffectsSortingLayer = "UI";
    /// With less motion asked for, an effect emits this many times fewer particles.
    static constexpr int kReducedMotionShare = 5;

    /// Subscribes to frame ticks, QuestObjectView::OnStateChanged and LevelManager::OnLevelCleared.
    ParticleManager();
    ~ParticleManager() override;

    /// Instantiates template at pos (no rotation), under the level content when there is one,
    /// draws it on the effects layer and watches it (cut to a few particles when the player asked
    /// for less motion); null (with an error) when the template
    /// gives no object or the object has no particle system.
    Platform::ParticleSystem* InstantiateSystem(const std::shared_ptr<Platform::Template>& templ, Platform::Vec3 pos);

    /// A goal report: bursts when the goal was reached by a win condition.
    void OnGoalReachedParticles(const void* sender, const QuestObjectView::StateChangedArgs& e);
    void OnLevelCleared();
    /// The finger trail, then the clean-up of finished effects.
    void OnUpdate() override;

    /// Every system made and still watched (its handle empties when its object is destroyed).
    std::vector<Platform::Handle<Platform::ParticleSystem>> particleList;
    /// The finger trail while the pointer is held.
    Platform::Handle<Platform::GameObject> fingerTrailObj;

    /// Cuts an effect's bursts, rate and limit to a fifth (at least one particle each).
    static void CutToAFew(Platform::ParticleSystem& system);

private:
    void UpdateFingerTrail();
    void CleanUp();

    bool trailRefused = false; // the trail template failed during this hold
};

/// The game manager's particle manager, or null.
[[nodiscard]] ParticleManager* CurrentParticleManager();

} // namespace Tovanel::ILVO
