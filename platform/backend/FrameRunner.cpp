/*
 * Joins an engine to a backend for one run of frames. The constructor installs two hooks on the
 * engine, one gathering platform and replayed input, one drawing; both read counters that Frame
 * moves on only after the engine's step returns. Frame then decides whether the run continues, and
 * Finish reports how it ended.
 */
#include "platform/backend/FrameRunner.h"

#include "platform/backend/Backend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplay.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"

namespace Platform {

FrameRunner::FrameRunner(Engine& engine, Backend& backend, const RunOptions& options)
    : engine_(engine), backend_(backend), options_(options), renderer_(engine.Service<FrameRenderer>()),
      fixed_(options.fixedStep || backend.IsHeadless()), screenshotsBefore_(renderer_.ScreenshotsAttempted()) {
    RenderDevice* device = backend.Device();
    Input& input = engine.Service<Input>();
    Screen& screen = engine.Service<Screen>();
    // A window draws every frame: scene loads decode their pictures ahead, behind the cover.
    // Headless runs draw at most their last frame, so pictures wait until then.
    if (device && !backend.IsHeadless()) {
        engine.Service<ContentDatabase>().SetPreloadMode(ContentDatabase::PreloadMode::WaitAcrossFrames);
    }
    if (!options_.screenshotPath.empty() && !device) {
        Log::Error("Screenshot " + options_.screenshotPath + " cannot be taken: this backend draws nothing");
    }
    engine.SetPollEvents([this, device, &input, &screen] {
        int w = device ? device->Width() : backend_.GetWindow().Width();
        int h = device ? device->Height() : backend_.GetWindow().Height();
        screen.SetSize(w, h);
        // The observer is attached only around Poll, so what the replay feeds further down goes
        // unrecorded.
        if (options_.recorder) {
            options_.recorder->BeginFrame(runSeconds_);
            input.SetObserver(options_.recorder);
        }
        if (!backend_.Events().Poll(input, w, h)) quit_ = true;
        if (options_.recorder) {
            input.SetObserver(nullptr);
            options_.recorder->Flush();
        }
        // With an offset of 2, engine frame 3 feeds replay frame 1, and frames 1 and 2 feed
        // nothing. The strict comparison also keeps the unsigned subtraction from wrapping.
        const std::uint64_t frameCount = engine_.GetTime().FrameCount();
        if (options_.replay && frameCount > options_.replayFrameOffset) {
            options_.replay->Feed(frameCount - options_.replayFrameOffset, input, w, h);
        }
    });
    engine.SetRender([this, device] {
        if (!device) return;
        // frame_ counts finished frames: with a limit of 3, the last is drawn while it is still 2.
        // An end through quitting or stopWhen cannot be foreseen here, so Finish covers it.
        const bool last = options_.frames >= 0 && frame_ + 1 >= options_.frames;
        if (last && !options_.screenshotPath.empty()) renderer_.RequestScreenshot(options_.screenshotPath);
        // Headless runs draw only when a picture is wanted.
        if (!backend_.IsHeadless() || renderer_.HasPendingScreenshot()) renderer_.Render(*device);
    });
    running_ = options_.frames != 0;
}

// Both hooks capture this, so the engine must not keep them beyond the runner's life.
FrameRunner::~FrameRunner() {
    engine_.SetPollEvents(nullptr);
    engine_.SetRender(nullptr);
}

void FrameRunner::Frame(float realSeconds) {
    if (!running_) return;
    const float dt = fixed_ ? options_.fixedStepSeconds : realSeconds;
    engine_.Step(dt);
    // Added after the step, so the recorder's first frame begins at 0.
    runSeconds_ += dt;
    ++frame_;
    if (options_.afterFrame) options_.afterFrame();
    // The frame in which a quit arrives still completes and counts. stopWhen is not asked once a
    // quit or the frame limit has ended the run.
    running_ =
        !quit_ && (options_.frames < 0 || frame_ < options_.frames) && !(options_.stopWhen && options_.stopWhen());
}

RunResult FrameRunner::Finish() {
    RunResult result;
    result.frames = frame_;
    result.quitRequested = quit_;
    RenderDevice* device = backend_.Device();
    if (!options_.screenshotPath.empty() && !device) result.screenshotWritten = false;
    // A run that ended by quitting (or ran no frame) has not drawn its picture yet: draw the
    // final state once more.
    if (!options_.screenshotPath.empty() && device) {
        // Compared with the count taken at construction, since the renderer may have attempted
        // screenshots before this run.
        if (renderer_.ScreenshotsAttempted() == screenshotsBefore_) {
            renderer_.RequestScreenshot(options_.screenshotPath);
            renderer_.Render(*device);
        }
        result.screenshotWritten =
            renderer_.ScreenshotsAttempted() > screenshotsBefore_ && renderer_.LastScreenshotOk();
    }
    return result;
}

} // namespace Platform
