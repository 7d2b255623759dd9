/*
 * Connects co_await to the scheduler. Each await_suspend finds the routine's state through its
 * promise and records there what it waits for; the scheduler later resumes the frame. The state
 * pointer must therefore be set before the first step, as the scheduler does when it registers a
 * frame.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"

#include <exception>

namespace Platform {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight so that the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
    // The scheduler checks this flag before done(), so a failed routine counts as stopped and the
    // routines waiting for it are stopped too.
    if (state) state->stopRequested = true;
}

bool Routine::await_suspend(Handle parent) {
    RoutineState* state = parent.promise().state;
    // Ownership of the child frame passes to the scheduler. A false result, when the child ended
    // in its first step, resumes the parent without suspending it.
    return state->scheduler->StartNested(*state, Release());
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopRequested;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->scheduler->SuspendFor(*s, RoutineWait::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->scheduler->SuspendFor(*s, RoutineWait::EndOfFrame);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    // The deadline is fixed at suspension: waiting 2 seconds from time 10 is due at 12.
    s->scheduler->SuspendUntilTime(*s, s->scheduler->GetTime().TimeSeconds() + seconds, false);
}

void WaitSecondsUnscaled::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->scheduler->SuspendUntilTime(*s, s->scheduler->GetTime().UnscaledTimeSeconds() + seconds, true);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->scheduler->SuspendOnCondition(*s, std::move(condition), true);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->scheduler->SuspendOnCondition(*s, std::move(condition), false);
}

void WaitFor::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    if (auto target = routine.Lock()) s->scheduler->SuspendOnRoutine(*s, target);
}

} // namespace Platform
