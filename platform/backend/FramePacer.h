#pragma once

namespace Platform {

/// Keeps a window's frames to the display's rate when presenting does not wait for the display
/// (vsync not honoured, or a frame that drew nothing new): after each frame it says how long
/// to sleep so that frames start one display period apart. Frames that take a period or more
/// on their own (presenting waited for the display, or the frame was slow) are not held back,
/// and a late frame starts the next period from itself instead of hurrying to catch up.
class FramePacer {
public:
    /// `refreshHz` is the display's rate; 0 or less (unknown) counts as 60 Hz.
    explicit FramePacer(double refreshHz);

    /// Call when a frame is done, with the time in seconds on a steady clock; returns the
    /// seconds to sleep before the next frame starts (0: start it now). Call `Started` after
    /// sleeping.
    [[nodiscard]] double SleepAfterFrame(double now);
    /// The time the next frame actually started (after the sleep).
    void Started(double now) { frameStart_ = now; }

    [[nodiscard]] double PeriodSeconds() const { return period_; }

private:
    double period_;
    double frameStart_ = -1.0;
    double nextStart_ = -1.0;
};

} // namespace Platform
