#pragma once

#include <cstdint>

namespace Platform {

/// The engine's clocks. Game time is scaled by TimeScale (0 pauses timed behaviour); unscaled
/// time is the platform's. Advanced by the engine at the start of each frame.
class Time {
public:
    static constexpr float kFixedDeltaSeconds = 0.02f;
    /// Frames longer than this are shortened so a hitch does not make timed things jump.
    static constexpr float kMaxDeltaSeconds = 1.0f / 3.0f;

    /// Scaled game time since start, in seconds.
    [[nodiscard]] double TimeSeconds() const { return time_; }
    /// Scaled duration of the current frame.
    [[nodiscard]] float DeltaSeconds() const { return delta_; }
    [[nodiscard]] double UnscaledTimeSeconds() const { return unscaledTime_; }
    [[nodiscard]] float UnscaledDeltaSeconds() const { return unscaledDelta_; }
    [[nodiscard]] float FixedDeltaSeconds() const { return kFixedDeltaSeconds; }
    /// Game time at the current fixed step.
    [[nodiscard]] double FixedTimeSeconds() const { return fixedTime_; }
    [[nodiscard]] float TimeScale() const { return timeScale_; }
    /// Sets the time scale (negative values are treated as 0).
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Number of frames started so far (the first frame is 1).
    [[nodiscard]] std::uint64_t FrameCount() const { return frameCount_; }

    /// Starts a frame that lasted unscaledDeltaSeconds of platform time.
    void BeginFrame(float unscaledDeltaSeconds) {
        if (unscaledDeltaSeconds < 0.0f) unscaledDeltaSeconds = 0.0f;
        if (unscaledDeltaSeconds > kMaxDeltaSeconds) unscaledDeltaSeconds = kMaxDeltaSeconds;
        ++frameCount_;
        unscaledDelta_ = unscaledDeltaSeconds;
        unscaledTime_ += unscaledDeltaSeconds;
        delta_ = unscaledDeltaSeconds * timeScale_;
        time_ += delta_;
        fixedAccumulator_ += delta_;
    }
    /// True (and consumes one step) while a fixed step is due.
    bool ConsumeFixedStep() {
        if (fixedAccumulator_ + 1e-7 < kFixedDeltaSeconds) return false;
        fixedAccumulator_ -= kFixedDeltaSeconds;
        fixedTime_ += kFixedDeltaSeconds;
        return true;
    }

private:
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
};

} // namespace Platform
