#pragma once

#include "game/hints/HintPointer.h"

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec3.h"
#include "platform/render/SpriteRenderer.h"

#include <utility>
#include <vector>

namespace Tovanel::ILVO {

/// One hint particle (content type "HintParticle", on the root of the hint particle template).
/// It waits at the hint button without ticking until the hint manager sends it to a target; it
/// then flies there in world space, stays on it (following a moving target) and fades out over
/// hintDieTime, or disappears at once when its target stops hinting.
class HintParticle final : public Tovanel::Framework::MonoListener {
public:
    enum class HintState { WAITING = 0, TRAVELING = 1 };

    /// Sends the particle to a target and starts its frame tick.
    void SetGoal(Tovanel::ILVO::IHint* targetHint);
    /// Destroys the particle's object now.
    void InstaKill();

    [[nodiscard]] HintState State() const { return myState; }
    [[nodiscard]] Tovanel::ILVO::IHint* Target() const { return myTarget.Get(); }
    /// True once it sits on its target and its end is scheduled.
    [[nodiscard]] bool IsDying() const { return dying; }

    void Awake() override;
    void OnUpdate() override;

    float hintMoveSpeed = 6.0f;
    float hintDieTime = 1.5f;
    Platform::Handle<Platform::Transform> targetToMove;
    float minRingDistance = 0.3f;
    float maxRingDistance = 0.6f;
    Platform::Handle<Platform::Transform> targetToRotate;

    static void Describe(Platform::Fields<HintParticle>& f);

private:
    /// Steps towards goalPos (x and y decide arrival); true once there.
    bool MoveTowards(Platform::Vec3 goalPos, float speedModifier);
    void StartDying();
    void Fade();
    Platform::Routine DieLater(float seconds);
    [[nodiscard]] Platform::Transform& Mover() const;

    Tovanel::ILVO::HintHandle myTarget;
    HintState myState = HintState::WAITING;
    bool dying = false;
    double dieAt = 0.0;
    /// The sprites that fade while the particle dies, with their alpha at arrival.
    std::vector<std::pair<Platform::Handle<Platform::SpriteRenderer>, float>> fading;
};

} // namespace Tovanel::ILVO
