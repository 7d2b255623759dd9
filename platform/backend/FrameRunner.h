#pragma once

#include "platform/backend/RunLoop.h"

#include <cstdint>

namespace Platform {

class Backend;
class Engine;
class FrameRenderer;

/// One run of frames, driven from outside one frame at a time: by a loop on the desktop, by the
/// browser's animation frames on the web. It sets the engine's event and render hooks for its
/// lifetime and clears them when destroyed.
class FrameRunner {
public:
    FrameRunner(Engine& engine, Backend& backend, const RunOptions& options);
    ~FrameRunner();
    FrameRunner(const FrameRunner&) = delete;
    FrameRunner& operator=(const FrameRunner&) = delete;

    /// True until the frame count is reached, the platform asked to quit or the stop condition held.
    [[nodiscard]] bool Running() const { return running_; }
    /// True when frames advance by the fixed step whatever time has passed.
    [[nodiscard]] bool FixedStep() const { return fixed_; }
    /// Runs one frame; `realSeconds` is the time since the last one (ignored with a fixed step).
    void Frame(float realSeconds);
    /// Draws the last picture when one is still owed and says how the run ended.
    RunResult Finish();

private:
    Engine& engine_;
    Backend& backend_;
    RunOptions options_;
    FrameRenderer& renderer_;
    bool fixed_ = false;
    bool quit_ = false;
    bool running_ = true;
    std::int64_t frame_ = 0;
    double runSeconds_ = 0.0; // time of the frame being stepped since the run's first frame
    std::uint64_t screenshotsBefore_ = 0;
};

} // namespace Platform
