// A window keeps to the display's rate when presenting does not wait for it, and an unchanged
// frame is neither drawn nor presented while the window still shows it.
#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace Platform {
namespace {

// Runs frames that each take `work` seconds before any sleep; returns when each one started.
std::vector<double> FrameStarts(FramePacer& pacer, const std::vector<double>& work) {
    // Time here is only a number: it moves by the work and by the sleep the pacer asks for, so
    // nothing really waits and the results are exact.
    std::vector<double> starts;
    double now = 0.0;
    // The pacer is told of each start, including this first one, before it is asked how long to
    // sleep.
    pacer.Started(now);
    for (double w : work) {
        starts.push_back(now);
        now += w;
        // At 60 Hz a frame with 2 ms of work gets about 14.7 ms of sleep, so the next one starts
        // 16.7 ms after it.
        now += pacer.SleepAfterFrame(now);
        pacer.Started(now);
    }
    return starts;
}

TEST(FramePacer, ShortFramesStartOnePeriodApartSlowOrWaitingOnesAreNotHeldBack) {
    struct Case {
        const char* what;
        double hz;
        double work;
        // The longer of the period and the work: 30 ms frames at 60 Hz stay 30 ms apart, as there
        // is no time left to sleep.
        double expectedInterval;
    };
    const Case cases[] = {
        {"quick frames at 60 Hz", 60.0, 0.002, 1.0 / 60.0},
        {"quick frames at 144 Hz", 144.0, 0.001, 1.0 / 144.0},
        {"an unknown rate counts as 60 Hz", 0.0, 0.0005, 1.0 / 60.0},
        {"presenting waits for the display itself", 60.0, 1.0 / 60.0, 1.0 / 60.0},
        {"frames slower than the display", 60.0, 0.030, 0.030},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.hz);
        const auto starts = FrameStarts(pacer, std::vector<double>(120, c.work));
        // Looks at the second half only, when the pacer has had 60 frames to settle.
        for (std::size_t i = 60; i < starts.size(); ++i) {
            ASSERT_NEAR(starts[i] - starts[i - 1], c.expectedInterval, 1e-9) << c.what << ", frame " << i;
        }
    }
}

TEST(FramePacer, ALateFrameDoesNotMakeTheNextOnesHurry) {
    FramePacer pacer(60.0);
    std::vector<double> work(40, 0.002);
    work[20] = 0.1; // a hitch
    const auto starts = FrameStarts(pacer, work);
    // The gap from start 20 to start 21 holds the 0.1 s hitch. From start 22 on each gap must
    // again be a full period, not a shorter one that catches up.
    for (std::size_t i = 22; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 1.0 / 60.0 - 1e-9) << "frame " << i;
    }
}

// The window a backend just opened: the one with the highest id.
Uint32 NewestWindowId() {
    // SDL numbers windows from 1 upwards, so 0 can mean that none was found.
    Uint32 newest = 0;
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_GetWindowFromID(id)) newest = id;
    }
    return newest;
}

class UnchangedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        BackendOptions options;
        options.width = 90;
        options.height = 160;
        std::string error;
        backend = CreateBackend(options, error);
        // Skipping in SetUp also keeps the test body from running, so the tests can use the
        // backend without checking it.
        if (!backend) GTEST_SKIP() << "no window can be opened here: " << error;
        GameObject& cam = engine.CreateGameObject("Camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().SetBackgroundColor({0, 1, 0, 1});
        piece = &engine.CreateGameObject("Piece");
        piece->AddComponent<SpriteRenderer>().SetSprite(Sprite::Solid(100, 100, Rgba{1, 0, 0, 1}));
    }
    // Renders a frame; true when it was drawn.
    bool Render() {
        FrameRenderer& renderer = engine.Service<FrameRenderer>();
        // The renderer's count goes up only for frames it draws, so comparing it before and after
        // tells a drawn frame from a skipped one.
        const auto drawn = renderer.FramesDrawn();
        renderer.Render(*backend->Device());
        return renderer.FramesDrawn() > drawn;
    }

    Engine engine;
    std::unique_ptr<Backend> backend;
    GameObject* piece = nullptr;
};

TEST_F(UnchangedFrames, AreSkippedUntilSomethingMovesOrTheWindowIsUncovered) {
    EXPECT_TRUE(Render()) << "the first frame";
    EXPECT_FALSE(Render()) << "the same picture again";
    piece->GetTransform().SetPosition({0.5f, 0, 0});
    EXPECT_TRUE(Render()) << "the piece moved";
    EXPECT_FALSE(Render());
    // Plays the part of the window system reporting that the window was uncovered. The picture
    // itself is unchanged, so only this event can cause the redraw.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The event has to name the backend's own window.
    exposed.window.windowID = NewestWindowId();
    SDL_PushEvent(&exposed);
    SDL_PumpEvents();
    EXPECT_TRUE(Render()) << "the window was uncovered";
    EXPECT_FALSE(Render());
    // No directory can be made under /proc, so no file is left behind; the request alone is enough
    // to force the drawing.
    engine.Service<FrameRenderer>().RequestScreenshot("/proc/ilvo-no-such-dir/shot.png");
    EXPECT_TRUE(Render()) << "a screenshot needs the drawn pixels";
}

TEST(UnchangedFramesOffscreen, AreAlwaysDrawnWhereThePixelsAreReadBack) {
    Engine engine;
    std::string error;
    auto device = CreateOffscreenRenderDevice(9, 16, error);
    ASSERT_TRUE(device) << error;
    FrameRenderer& renderer = engine.Service<FrameRenderer>();
    // Nothing changes between these three frames, which a window would show by drawing only the
    // first.
    for (int i = 0; i < 3; ++i) renderer.Render(*device);
    EXPECT_EQ(renderer.FramesDrawn(), 3u);
}

} // namespace
} // namespace Platform
