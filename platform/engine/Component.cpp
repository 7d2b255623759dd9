/*
 * Forwards a component's queries to its game object, and passes enable changes and routines to the
 * engine.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace Platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
Engine& Component::GetEngine() const { return gameObject_->GetEngine(); }
const std::string& Component::Name() const { return gameObject_->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Only the flag changes while a load is still building the component or its object is
    // inactive; no hook runs from here.
    if (!lifecycleReady_ || destroyed_ || !gameObject_->IsActiveInHierarchy()) return;
    Engine& e = GetEngine();
    if (enabled) {
        e.Awaken(*this);
        // Awake may itself disable or destroy the component, so both flags are checked again.
        if (enabled_ && !destroyed_) e.Enable(*this);
    } else {
        e.Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    // Stays false until OnEnable has been noted, even with the enabled flag set.
    return enabled_ && !destroyed_ && gameObject_->IsActiveInHierarchy() && enableNotified_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The enabled flag isn't tested, so a disabled component on an active object can start
    // routines.
    if (destroyed_ || !gameObject_->IsActiveInHierarchy()) {
        Log::Warning("Routine not started: " + Name() + " is inactive or destroyed");
        return {};
    }
    return GetEngine().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& routine) { GetEngine().Routines().Stop(routine); }

void Component::StopAllRoutines() { GetEngine().Routines().StopAllOwnedBy(this); }

} // namespace Platform
