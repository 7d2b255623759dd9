#pragma once

#include "framework/core/Event.h"

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>

namespace Tovanel::Framework {

/// The frame dispatcher: takes the engine's frame, physics-step and late calls and fans each
/// out to a static handler list, and runs routines for objects that cannot (or must not) own
/// them. The first dispatcher constructed claims Instance; a later one, while that one lives,
/// removes itself (its component only) when created, so it never dispatches.
class TimeMaster final : public Platform::Component {
public:
    static constexpr int kExecutionOrder = -100;

    TimeMaster();

    /// The live dispatcher, or null.
    [[nodiscard]] static TimeMaster* Instance();

    /// Called once per frame, per physics step, and after every frame's updates.
    static Event<> OnUpdate;
    static Event<> OnFixedUpdate;
    static Event<> OnLateUpdate;

    /// Starts routine on the dispatcher, which owns it from now on (stop it with StopRoutine).
    Platform::RoutineHandle RunCoroutine(Platform::Routine routine);
    /// Runs routine and then callback, once, in the frame the routine ends; never before this
    /// call has returned (a routine that ends at once calls back on the next frame).
    Platform::RoutineHandle RunCoroutine(Platform::Routine routine, std::function<void()> callback);

    /// True when this dispatcher found another one in charge at construction.
    [[nodiscard]] bool SelfDestroy() const { return selfDestroy; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    static Platform::Routine WaitForCoroutine(Platform::Routine routine, std::function<void()> callback,
                                              std::shared_ptr<bool> startReturned);
    [[nodiscard]] bool IsInCharge() const;

    bool selfDestroy = false;
};

} // namespace Tovanel::Framework
