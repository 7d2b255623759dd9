// The browser owns the loop on the web: it calls us once per animation frame, and the call that
// starts the loop never returns, so the run's state lives on until the page closes.
#include "platform/backend/FrameRunner.h"
#include "platform/backend/RunLoop.h"
#include "platform/render/ImageDecoder.h"
#include "platform/services/Log.h"

#include <chrono>
#include <emscripten.h>
#include <memory>

namespace Platform {
namespace {

using Clock = std::chrono::steady_clock;
// Share of a 60 Hz frame that pictures prefetched for a scene may take between frames.
constexpr auto kDecodeBudget = std::chrono::milliseconds(6);

struct WebRun {
    std::unique_ptr<FrameRunner> runner;
    Clock::time_point previous;
};

void OneFrame(void* arg) {
    auto& run = *static_cast<WebRun*>(arg);
    const auto now = Clock::now();
    run.runner->Frame(std::chrono::duration<float>(now - run.previous).count());
    run.previous = now;
    // Without worker threads, pictures a load asked for ahead are decoded here, after the frame.
    (void)ImageDecoder::Instance().DecodeQueued(kDecodeBudget);
    if (!run.runner->Running()) {
        (void)run.runner->Finish();
        Log::Info("The game has stopped");
        emscripten_cancel_main_loop();
    }
}

} // namespace

RunResult RunLoop(Engine& engine, Backend& backend, const RunOptions& options) {
    // Kept for the page's lifetime: the browser calls OneFrame after this function has left.
    auto* run = new WebRun{std::make_unique<FrameRunner>(engine, backend, options), Clock::now()};
    // 0 frames per second: the browser's animation frames. Simulating an infinite loop leaves
    // the caller's stack (the engine and the backend live there) in place for the callbacks.
    emscripten_set_main_loop_arg(&OneFrame, run, 0, 1);
    return {}; // not reached
}

} // namespace Platform
