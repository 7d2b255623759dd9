/*
 * Drives a FrameRunner from a blocking loop: measure the time since the previous frame began, run
 * one frame, then sleep for as long as the pacer says.
 */
#include "platform/backend/RunLoop.h"

#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/backend/FrameRunner.h"

#include <chrono>
#include <thread>

namespace Platform {

RunResult RunLoop(Engine& engine, Backend& backend, const RunOptions& options) {
    FrameRunner runner(engine, backend, options);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    FramePacer pacer(backend.GetWindow().RefreshRate());
    auto previous = Clock::now();
    while (runner.Running()) {
        const auto now = Clock::now();
        // Measured from start to start, so the pacer's sleep is part of the next frame's time; the
        // first frame gets almost zero.
        runner.Frame(std::chrono::duration<float>(now - previous).count());
        previous = now;
        // Fixed-step runs go unpaced, and no sleep follows the last frame.
        if (runner.Running() && !runner.FixedStep()) {
            // Presenting need not wait for the display (and an unchanged frame presents nothing).
            if (const double sleep = pacer.SleepAfterFrame(seconds()); sleep > 0.0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
            }
            pacer.Started(seconds());
        }
    }
    return runner.Finish();
}

} // namespace Platform
