#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace Platform {

class RoutineScheduler;
struct RoutineState;

/// A resumable routine: a C++20 coroutine returning Routine. It does nothing until started
/// (Component::StartRoutine or RoutineScheduler::Start); its first step then runs inside the
/// start call. Inside, it may co_await NextFrame{}, EndOfFrame{}, WaitSeconds{s},
/// WaitUntil{pred}, WaitWhile{pred}, WaitFor{handle}, or another Routine (nested: this one
/// resumes in the frame the nested one ends, and stopping this one stops the nested one).
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool IsValid() const { return static_cast<bool>(handle_); }
    /// Gives the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it nested (see class comment).
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Refers to a started routine; empty or "not running" once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    /// True while the routine has neither finished nor been stopped.
    [[nodiscard]] bool IsRunning() const;
    [[nodiscard]] std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }
    bool operator==(const RoutineHandle& o) const { return state_.lock() == o.state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

/// Resumes at step 4 of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes at step 4 of the first frame whose scaled game time has reached now + seconds.
/// With a time scale of 0 it waits until time moves again.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// The same with unscaled (platform) time.
struct WaitSecondsUnscaled {
    float seconds;
    explicit WaitSecondsUnscaled(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Tests the condition once per frame at step 4 (first test: the next frame); resumes when true.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Resumes once the condition is false, testing it as WaitUntil does.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Waits for another, independently started routine to end; if that one is stopped, the
/// waiting routine is stopped as well.
struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle r) : routine(std::move(r)) {}
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

} // namespace Platform
