#include "framework/core/TimeMaster.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

namespace Tovanel::Framework {
namespace {
// A handle, so that a destroyed dispatcher (or one of an engine that is gone) frees the slot.
Platform::Handle<TimeMaster>& InstanceSlot() {
    static Platform::Handle<TimeMaster> slot;
    return slot;
}
} // namespace

Event<> TimeMaster::OnUpdate;
Event<> TimeMaster::OnFixedUpdate;
Event<> TimeMaster::OnLateUpdate;

TimeMaster::TimeMaster() {
    // Claimed at construction so that components of the same load can use it when created.
    if (InstanceSlot().IsEmpty()) {
        InstanceSlot() = Platform::Handle<TimeMaster>(this);
    } else {
        selfDestroy = true;
    }
}

TimeMaster* TimeMaster::Instance() { return InstanceSlot().Get(); }

bool TimeMaster::IsInCharge() const { return InstanceSlot().Get() == this; }

void TimeMaster::Awake() {
    if (selfDestroy) GetEngine().DestroyImmediate(static_cast<Platform::Component&>(*this));
}

void TimeMaster::Update() {
    if (IsInCharge()) OnUpdate.Raise();
}

void TimeMaster::FixedUpdate() {
    if (IsInCharge()) OnFixedUpdate.Raise();
}

void TimeMaster::LateUpdate() {
    if (IsInCharge()) OnLateUpdate.Raise();
}

Platform::RoutineHandle TimeMaster::RunCoroutine(Platform::Routine routine) { return StartRoutine(std::move(routine)); }

Platform::RoutineHandle TimeMaster::RunCoroutine(Platform::Routine routine, std::function<void()> callback) {
    auto startReturned = std::make_shared<bool>(false);
    Platform::RoutineHandle handle =
        StartRoutine(WaitForCoroutine(std::move(routine), std::move(callback), startReturned));
    *startReturned = true;
    return handle;
}

Platform::Routine TimeMaster::WaitForCoroutine(Platform::Routine routine, std::function<void()> callback,
                                               std::shared_ptr<bool> startReturned) {
    co_await std::move(routine);
    // A routine that never suspended ended inside RunCoroutine; its caller must get control
    // back before the callback runs.
    if (!*startReturned) co_await Platform::NextFrame{};
    if (callback) callback();
}

} // namespace Tovanel::Framework
