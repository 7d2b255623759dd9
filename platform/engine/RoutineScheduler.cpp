#include "platform/engine/RoutineScheduler.h"

#include "platform/engine/Time.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Platform {

RoutineScheduler::~RoutineScheduler() {
    // Destroy every frame still suspended, newest first, so nested routines go before parents.
    for (auto it = routines_.rbegin(); it != routines_.rend(); ++it) {
        RoutineState& s = **it;
        s.waiters.clear();
        s.nestedChild.reset();
        if (s.frame) {
            s.frame.destroy();
            s.frame = {};
        }
        s.finished = true;
    }
}

std::shared_ptr<RoutineState> RoutineScheduler::Create(Routine::Handle frame, const Object* owner) {
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->frame = frame;
    if (owner) {
        state->ownerToken = owner->Token();
        state->owner = owner;
        state->hasOwner = true;
    }
    frame.promise().state = state.get();
    Track(state);
    return state;
}

void RoutineScheduler::Track(const std::shared_ptr<RoutineState>& state) {
    routines_.push_back(state);
    if (state->hasOwner) byOwner_[state->owner].push_back(state);
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Object* owner) {
    if (!routine.IsValid()) return {};
    auto state = Create(routine.Release(), owner);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished || state->running) return;
    if (state->hasOwner && state->ownerToken.expired()) {
        Finish(state, true);
        return;
    }
    state->wait = RoutineWait::None;
    state->condition = nullptr;
    state->running = true;
    state->frame.resume();
    state->running = false;
    if (state->stopRequested) {
        Finish(state, true);
    } else if (state->frame.done()) {
        Finish(state, false);
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, bool stopped) {
    if (state->finished) return;
    if (state->running) {
        // Stopped from inside its own step: end it when that step suspends.
        state->stopRequested = true;
        return;
    }
    state->finished = true;
    state->stopped = stopped;
    if (auto child = std::move(state->nestedChild)) Finish(child, true);
    if (state->frame) {
        state->frame.destroy();
        state->frame = {};
    }
    compactPending_ = true;
    auto waiters = std::move(state->waiters);
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (!waiter || waiter->finished || waiter->wait != RoutineWait::Routine) continue;
        if (waiter->awaited.lock() != state) continue;
        waiter->nestedChild.reset();
        if (stopped) {
            Finish(waiter, true);
        } else {
            Resume(waiter);
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto state = handle.Lock()) Finish(state, true);
}

void RoutineScheduler::StopAllOwnedBy(const void* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // A snapshot: stopping one may start others (for this owner too), which this call leaves be.
    const std::vector<std::weak_ptr<RoutineState>> owned = it->second;
    for (const auto& w : owned) {
        if (auto s = w.lock(); s && !s->finished) Finish(s, true);
    }
}

void RoutineScheduler::SuspendFor(RoutineState& state, RoutineWait wait) {
    state.wait = wait;
    state.waitFrame = frame_;
}

void RoutineScheduler::SuspendUntilTime(RoutineState& state, double resumeAt, bool unscaled) {
    state.wait = unscaled ? RoutineWait::UnscaledTime : RoutineWait::ScaledTime;
    state.resumeAt = resumeAt;
    state.waitFrame = frame_;
}

void RoutineScheduler::SuspendOnCondition(RoutineState& state, std::function<bool()> condition, bool resumeWhen) {
    state.wait = RoutineWait::Condition;
    state.condition = std::move(condition);
    state.conditionValue = resumeWhen;
    state.waitFrame = frame_;
}

void RoutineScheduler::SuspendOnRoutine(RoutineState& state, const std::shared_ptr<RoutineState>& awaited) {
    state.wait = RoutineWait::Routine;
    state.awaited = awaited;
    for (auto& s : routines_) {
        if (s.get() == &state) {
            awaited->waiters.push_back(s);
            break;
        }
    }
}

bool RoutineScheduler::StartNested(RoutineState& parent, Routine::Handle child) {
    // The child belongs to the parent's owner and is stopped with the parent. The parent stays
    // marked running during the child's first step, so a stop aimed at it waits until it has
    // suspended and its frame is never destroyed under its own feet.
    auto childState = std::make_shared<RoutineState>();
    childState->scheduler = this;
    childState->frame = child;
    childState->ownerToken = parent.ownerToken;
    childState->owner = parent.owner;
    childState->hasOwner = parent.hasOwner;
    child.promise().state = childState.get();
    Track(childState);
    Resume(childState);
    if (childState->finished) {
        if (!childState->stopped) return false; // ended in its first step: go straight on
        parent.stopRequested = true;
        return true;
    }
    parent.nestedChild = childState;
    SuspendOnRoutine(parent, childState);
    return true;
}

void RoutineScheduler::ResumeFrameWaits(std::uint64_t frameCount) {
    frame_ = frameCount;
    // Routines started while resuming are appended; they wait for a later frame, so only the ones
    // there at the start are visited (by index and by value: resuming may grow the list).
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<RoutineState> s = routines_[i];
        if (s->finished || s->running || s->waitFrame >= frame_) continue;
        bool due = false;
        switch (s->wait) {
        case RoutineWait::NextFrame: due = true; break;
        case RoutineWait::ScaledTime: due = time_.TimeSeconds() + 1e-9 >= s->resumeAt; break;
        case RoutineWait::UnscaledTime: due = time_.UnscaledTimeSeconds() + 1e-9 >= s->resumeAt; break;
        case RoutineWait::Condition: due = s->condition && s->condition() == s->conditionValue; break;
        default: break;
        }
        if (due) Resume(s);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    // A wait that begins during this pass (a routine started or resumed by one that just woke)
    // still belongs to this frame's end, so the pass repeats until only routines that already
    // woke in it wait again. Those wait for the end of the next frame.
    ++endOfFramePass_;
    for (int round = 0; round < kMaxEndOfFrameRounds; ++round) {
        const std::size_t count = routines_.size();
        bool resumedAny = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<RoutineState> s = routines_[i];
            if (s->finished || s->running || s->wait != RoutineWait::EndOfFrame) continue;
            if (s->endOfFramePass == endOfFramePass_) continue;
            s->endOfFramePass = endOfFramePass_;
            resumedAny = true;
            Resume(s);
        }
        if (!resumedAny) break;
        if (round + 1 == kMaxEndOfFrameRounds) {
            Log::Warning("Routines kept starting end-of-frame waits; the rest wait for the next frame");
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!compactPending_) return;
    compactPending_ = false;
    for (const auto& s : routines_) {
        if (!s->finished || !s->hasOwner) continue;
        auto it = byOwner_.find(s->owner);
        if (it == byOwner_.end()) continue;
        std::erase_if(it->second, [&](const std::weak_ptr<RoutineState>& w) {
            auto owned = w.lock();
            return !owned || owned == s;
        });
        if (it->second.empty()) byOwner_.erase(it);
    }
    std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

} // namespace Platform
