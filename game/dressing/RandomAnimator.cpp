/*
 * Runs a repeating countdown: Awake draws the first deadline, and each OnUpdate past it sets the
 * trigger and draws the next one.
 */
#include "game/dressing/RandomAnimator.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
void RandomAnimator::Describe(Platform::Fields<RandomAnimator>& f) {
    f.Field("minWait", &RandomAnimator::minWait)
        .Field("maxWait", &RandomAnimator::maxWait)
        .Field("triggerName", &RandomAnimator::triggerName)
        .Method("SetStartTime", &RandomAnimator::SetStartTime);
}

void RandomAnimator::Awake() {
    myAnimator = GetComponent<Platform::Animator>();
    if (!myAnimator) Platform::Log::Warning("RandomAnimator without an animator on: " + Name());
    // nextStartTime begins at 0, so without this draw the first tick at a positive game time would
    // fire the trigger at once.
    SetStartTime();
    RegisterUpdate();
}

void RandomAnimator::SetStartTime() {
    Platform::Engine& engine = GetEngine();
    nextStartTime = engine.GetTime().TimeSeconds() + engine.GetRandom().Range(minWait, maxWait);
}

void RandomAnimator::OnUpdate() {
    if (!(GetEngine().GetTime().TimeSeconds() > nextStartTime)) return;
    // Without an animator the trigger is skipped, but waits are still drawn.
    if (myAnimator) myAnimator->SetTrigger(triggerName);
    SetStartTime();
}

} // namespace Tovanel::ILVO
