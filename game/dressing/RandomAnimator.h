#pragma once

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"

#include <string>

namespace Platform {
class Animator;
}

namespace Tovanel::ILVO {

/// Fires an animator trigger on its object at random moments: after a wait drawn from
/// [minWait, maxWait] seconds of game time, again and again (a gull crossing the sky, a puff of
/// smoke). Waits come from the engine's shared (seedable) generator and stand still while the
/// game is paused. Content type "RandomAnimator"; fields "minWait", "maxWait", "triggerName";
/// bindable method "SetStartTime".
class RandomAnimator final : public Framework::MonoListener {
public:
    Platform::Animator* myAnimator = nullptr;
    float minWait = 0.0f;
    float maxWait = 0.0f;
    /// Game time (seconds) after which the trigger fires.
    double nextStartTime = 0.0;
    std::string triggerName;

    /// Draws a new wait from now.
    void SetStartTime();

    static void Describe(Platform::Fields<RandomAnimator>& f);
    void Awake() override;
    void OnUpdate() override;
};

} // namespace Tovanel::ILVO
