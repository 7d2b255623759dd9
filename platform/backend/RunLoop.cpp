#include "platform/backend/RunLoop.h"

#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplay.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace Platform {

RunResult RunLoop(Engine& engine, Backend& backend, const RunOptions& options) {
    RunResult result;
    const bool fixed = options.fixedStep || backend.IsHeadless();
    RenderDevice* device = backend.Device();
    FrameRenderer& renderer = engine.Service<FrameRenderer>();
    Input& input = engine.Service<Input>();
    Screen& screen = engine.Service<Screen>();
    bool quit = false;
    std::int64_t frame = 0;
    double runSeconds = 0.0; // time of the frame being stepped since the run's first frame
    const std::uint64_t screenshotsBefore = renderer.ScreenshotsAttempted();
    // A window draws every frame: scene loads decode their pictures ahead, behind the cover.
    // Headless runs draw at most their last frame, so pictures wait until then.
    if (device && !backend.IsHeadless()) {
        engine.Service<ContentDatabase>().SetPreloadMode(ContentDatabase::PreloadMode::WaitAcrossFrames);
    }

    if (!options.screenshotPath.empty() && !device) {
        Log::Error("Screenshot " + options.screenshotPath + " cannot be taken: this backend draws nothing");
        result.screenshotWritten = false;
    }

    engine.SetPollEvents([&] {
        int w = device ? device->Width() : backend.GetWindow().Width();
        int h = device ? device->Height() : backend.GetWindow().Height();
        screen.SetSize(w, h);
        if (options.recorder) {
            options.recorder->BeginFrame(runSeconds);
            input.SetObserver(options.recorder);
        }
        if (!backend.Events().Poll(input, w, h)) quit = true;
        if (options.recorder) {
            input.SetObserver(nullptr);
            options.recorder->Flush();
        }
        const std::uint64_t frameCount = engine.GetTime().FrameCount();
        if (options.replay && frameCount > options.replayFrameOffset) {
            options.replay->Feed(frameCount - options.replayFrameOffset, input, w, h);
        }
    });
    engine.SetRender([&] {
        if (!device) return;
        const bool last = options.frames >= 0 && frame + 1 >= options.frames;
        if (last && !options.screenshotPath.empty()) renderer.RequestScreenshot(options.screenshotPath);
        // Headless runs draw only when a picture is wanted.
        if (!backend.IsHeadless() || renderer.HasPendingScreenshot()) renderer.Render(*device);
    });

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    FramePacer pacer(backend.GetWindow().RefreshRate());
    auto previous = Clock::now();
    while (!quit && (options.frames < 0 || frame < options.frames)) {
        float dt = options.fixedStepSeconds;
        if (!fixed) {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - previous).count();
            previous = now;
        }
        engine.Step(dt);
        runSeconds += dt;
        ++frame;
        if (options.afterFrame) options.afterFrame();
        if (options.stopWhen && options.stopWhen()) break;
        if (!fixed) {
            // Presenting need not wait for the display (and an unchanged frame presents nothing).
            if (const double sleep = pacer.SleepAfterFrame(seconds()); sleep > 0.0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
            }
            pacer.Started(seconds());
        }
    }
    result.frames = frame;
    result.quitRequested = quit;

    // A run that ended by quitting (or ran no frame) has not drawn its picture yet: draw the
    // final state once more.
    if (!options.screenshotPath.empty() && device) {
        if (renderer.ScreenshotsAttempted() == screenshotsBefore) {
            renderer.RequestScreenshot(options.screenshotPath);
            renderer.Render(*device);
        }
        result.screenshotWritten = renderer.ScreenshotsAttempted() > screenshotsBefore && renderer.LastScreenshotOk();
    }
    engine.SetPollEvents(nullptr);
    engine.SetRender(nullptr);
    return result;
}

} // namespace Platform
