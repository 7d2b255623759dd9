/*
 * Flies one hint particle to its target, then fades and removes it. It idles until SetGoal
 * registers the frame update; from then on OnUpdate checks the target, moves towards it and, on
 * arrival, calls StartDying. That starts two things over the same hintDieTime: Fade, run by
 * OnUpdate, and DieLater, which destroys the object.
 */
#include "game/hints/HintParticle.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {

void HintParticle::Describe(Platform::Fields<HintParticle>& f) {
    f.Field("hintMoveSpeed", &HintParticle::hintMoveSpeed)
        .Field("hintDieTime", &HintParticle::hintDieTime)
        .Field("targetToMove", &HintParticle::targetToMove)
        .Field("minRingDistance", &HintParticle::minRingDistance)
        .Field("maxRingDistance", &HintParticle::maxRingDistance)
        .Field("targetToRotate", &HintParticle::targetToRotate);
}

Platform::Transform& HintParticle::Mover() const {
    Platform::Transform* mover = targetToMove.Get();
    return mover ? *mover : GetTransform();
}

void HintParticle::Awake() {
    if (Platform::Transform* ring = targetToRotate.Get()) {
        const float r = GetEngine().GetRandom().Range(minRingDistance, maxRingDistance);
        // Only the distance is random here; the direction is the local x axis, so going round
        // depends on something turning the parent.
        ring->SetLocalPosition(Platform::Vec3(r, 0.0f, 0.0f));
    }
}

void HintParticle::SetGoal(Tovanel::ILVO::IHint* targetHint) {
    myTarget = Tovanel::ILVO::MakeHintHandle(targetHint);
    myState = HintState::TRAVELING;
    // Updates begin only now; a waiting particle has no target and would be killed by the first
    // check in OnUpdate.
    RegisterUpdate();
}

// The object is gone when this returns, so callers must not touch the particle afterwards.
void HintParticle::InstaKill() { GetEngine().DestroyImmediate(GetGameObject()); }

void HintParticle::OnUpdate() {
    Tovanel::ILVO::IHint* target = myTarget.Get();
    if (!target || !target->IsHinting()) {
        // Log before the object goes: the line names the target, and nothing runs afterwards.
        Platform::Log::Warning("Killing hint because is not hinting: " + Tovanel::ILVO::HintText(target));
        InstaKill();
        return;
    }
    if (dying) Fade();
    // The state stays TRAVELING while dying, so a fading particle keeps following a target that
    // moves.
    if (myState == HintState::TRAVELING) {
        if (Platform::Transform* goal = target->HintTransform(); goal && MoveTowards(goal->Position(), 1.0f))
            StartDying();
    }
}

bool HintParticle::MoveTowards(Platform::Vec3 goalPos, float speedModifier) {
    Platform::Transform& mover = Mover();
    const float step = hintMoveSpeed * GetEngine().GetTime().DeltaSeconds() * speedModifier;
    const Platform::Vec3 position = mover.Position();
    const Platform::Vec2 d = goalPos.XY() - position.XY();
    // Arrival is judged in x and y alone, with squares to spare a root. With a step of 0.1, a
    // particle 0.05 away is put exactly on the goal instead of overshooting.
    if (d.SqrLength() > step * step) {
        mover.SetPosition(Platform::Vec3::MoveTowards(position, goalPos, step));
        return false;
    }
    mover.SetPosition(goalPos);
    return true;
}

void HintParticle::StartDying() {
    // Called on every frame on the target: the first call's time holds.
    if (dying) return;
    dying = true;
    dieAt = GetEngine().GetTime().TimeSeconds() + hintDieTime;
    for (Platform::SpriteRenderer* sprite : GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>()) {
        // The starting alpha is kept because Fade scales from it; scaling the current alpha would
        // compound from frame to frame.
        fading.emplace_back(sprite, sprite->GetColor().a);
    }
    StartRoutine(DieLater(hintDieTime));
}

Platform::Routine HintParticle::DieLater(float seconds) {
    co_await Platform::WaitSeconds(seconds);
    GetEngine().Destroy(GetGameObject());
}

void HintParticle::Fade() {
    // Guards the division below; with no lifetime there is nothing to fade.
    if (hintDieTime <= 0.0f) return;
    const double left = dieAt - GetEngine().GetTime().TimeSeconds();
    const float alpha = std::clamp(static_cast<float>(left / hintDieTime), 0.0f, 1.0f);
    for (auto& [handle, baseAlpha] : fading) {
        if (Platform::SpriteRenderer* sprite = handle.Get()) {
            Platform::Rgba colour = sprite->GetColor();
            // With hintDieTime 2 and 0.5 s left the factor is 0.25, so a sprite that began at 0.8
            // is drawn at 0.2.
            colour.a = baseAlpha * alpha;
            sprite->SetColor(colour);
        }
    }
}

} // namespace Tovanel::ILVO
