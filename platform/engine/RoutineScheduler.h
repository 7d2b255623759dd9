#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Platform {

class Time;
class Component;

/// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, EndOfFrame, ScaledTime, UnscaledTime, Condition, Routine };

/// The scheduler's record of one started routine.
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle frame;
    std::weak_ptr<LifeToken> ownerToken; // empty for routines owned by the scheduler itself
    const void* owner = nullptr;
    bool hasOwner = false;
    RoutineWait wait = RoutineWait::None;
    double resumeAt = 0.0;
    std::function<bool()> condition;
    bool conditionValue = true; // resume when condition() == conditionValue
    std::weak_ptr<RoutineState> awaited;
    std::vector<std::weak_ptr<RoutineState>> waiters; // routines suspended until this one ends
    std::shared_ptr<RoutineState> nestedChild; // owned nested routine
    std::uint64_t waitFrame = 0;
    std::uint64_t endOfFramePass = 0; // the end-of-frame pass that last woke it
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    bool stopped = false; // finished by a stop rather than by reaching its end
};

/// Runs routines: owns their frames, resumes them at the frame points they wait for, stops
/// them by handle or with their owner. Everything happens on the main thread.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine; owner may be null (the routine then lives until it ends or is stopped).
    /// The first step runs before this returns.
    RoutineHandle Start(Routine routine, const Object* owner = nullptr);
    /// Stops a routine (and the routines waiting on it) at once.
    void Stop(const RoutineHandle& handle);
    /// Stops every routine started with this owner.
    void StopAllOwnedBy(const void* owner);
    /// Step 4 of the frame: next-frame, timed and condition waits.
    void ResumeFrameWaits(std::uint64_t frameCount);
    /// Step 9 of the frame: end-of-frame waits, including those begun during this pass by
    /// routines it woke or started; a routine woken here that waits again goes to the next frame.
    void ResumeEndOfFrameWaits();
    [[nodiscard]] std::size_t RunningCount() const;

    // Used by the awaitables.
    void SuspendFor(RoutineState& state, RoutineWait wait);
    void SuspendUntilTime(RoutineState& state, double resumeAt, bool unscaled);
    void SuspendOnCondition(RoutineState& state, std::function<bool()> condition, bool resumeWhen);
    void SuspendOnRoutine(RoutineState& state, const std::shared_ptr<RoutineState>& awaited);
    /// Runs the child's first step; true when the parent must suspend until the child ends.
    bool StartNested(RoutineState& parent, Routine::Handle child);
    [[nodiscard]] const Time& GetTime() const { return time_; }
    [[nodiscard]] std::uint64_t CurrentFrame() const { return frame_; }

private:
    std::shared_ptr<RoutineState> Create(Routine::Handle frame, const Object* owner);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state, bool stopped);
    void Release(const std::shared_ptr<RoutineState>& state);
    void Compact();
    void Track(const std::shared_ptr<RoutineState>& state);

    const Time& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    /// The routines of each owner in start order, so that destroying an object that started
    /// none (most of a level's pieces) does not walk every routine.
    std::unordered_map<const void*, std::vector<std::weak_ptr<RoutineState>>> byOwner_;
    std::uint64_t frame_ = 0;
    std::uint64_t endOfFramePass_ = 0;
    bool compactPending_ = false;
    /// Bounds the repeats of one pass (a chain of routines each starting the next).
    static constexpr int kMaxEndOfFrameRounds = 64;
};

} // namespace Platform
