#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

class Backend;
class Engine;
class InputRecorder;
class InputReplay;

/// How the frame loop runs.
struct RunOptions {
    /// Stop after this many frames (negative: until the platform asks to quit).
    std::int64_t frames = -1;
    /// Advance by fixedStepSeconds per frame, uncapped, instead of real time.
    bool fixedStep = false;
    float fixedStepSeconds = 1.0f / 60.0f;
    /// Write a PNG of the last frame here (empty: none). Needs a backend that draws.
    std::string screenshotPath;
    /// Recorded input fed after each frame's platform events (may be null; not owned).
    InputReplay* replay = nullptr;
    /// Engine frames run before the replay's frame 1 (start-up frames stepped before the loop).
    std::uint64_t replayFrameOffset = 0;
    /// Told of every platform event of the run, with the time since the run's first frame
    /// (may be null; not owned). Replayed events are not recorded.
    InputRecorder* recorder = nullptr;
    /// Called after every frame, before stopWhen (empty: nothing).
    std::function<void()> afterFrame;
    /// Checked after every frame: the run ends once it returns true (empty: never). The frame
    /// limit still applies.
    std::function<bool()> stopWhen;
};

/// What a run ended with.
struct RunResult {
    std::int64_t frames = 0;
    bool quitRequested = false;
    /// False when a screenshot was asked for and could not be written.
    bool screenshotWritten = true;
};

/// Runs frames until the frame count is reached or the platform asks to quit. A headless
/// backend always uses the fixed step. Without a screenshot, a headless backend renders
/// nothing; with one, it renders the last frame. The engine's event and render hooks are set
/// for the run and cleared afterwards.
RunResult RunLoop(Engine& engine, Backend& backend, const RunOptions& options);

} // namespace Platform
