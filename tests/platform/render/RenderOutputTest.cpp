// Whole frames through the headless backend's offscreen renderer: screenshots and world text.
#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Platform {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int CountPixels(const Image& image, const std::function<bool(Rgba)>& pick) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) n += pick(image.PixelAt(x, y)) ? 1 : 0;
    return n;
}

TEST(RenderOutputTest, HeadlessRunWritesAScreenshotOfTheLastFrame) {
    Engine engine;
    IlvoTest::LogCapture log;
    BackendOptions options;
    options.headless = true;
    options.offscreenRendering = true;
    options.width = 180;
    options.height = 240; // wider than 9:16: the camera is pillarboxed
    std::string error;
    auto backend = CreateBackend(options, error);
    ASSERT_TRUE(backend) << error;
    engine.CreateGameObject("Camera").AddComponent<Camera>().SetBackgroundColor({0, 0, 1, 1});
    auto file = std::filesystem::temp_directory_path() / ("ilvo_shot_" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(file);

    RunOptions run;
    run.frames = 3;
    run.screenshotPath = file.string();
    RunResult result = RunLoop(engine, *backend, run);
    EXPECT_EQ(result.frames, 3);
    EXPECT_TRUE(result.screenshotWritten);
    EXPECT_EQ(engine.Service<FrameRenderer>().FramesDrawn(), 1u) << "headless draws only the pictured frame";
    EXPECT_NEAR(engine.GetTime().TimeSeconds(), 3.0 / 60.0, 1e-6) << "fixed steps";

    auto shot = LoadPng(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->Width(), 180);
    EXPECT_EQ(shot->Height(), 240);
    EXPECT_EQ(shot->PixelAt(90, 120), (Rgba{0, 0, 1, 1})) << "the camera's background";
    EXPECT_EQ(shot->PixelAt(2, 120), Rgba::Black()) << "the pillarbox bar";
    std::filesystem::remove(file);
}

TEST(RenderOutputTest, ScreenshotIntoAMissingFolderFailsWithAMessage) {
    Engine engine;
    IlvoTest::LogCapture log;
    std::string error;
    auto device = CreateOffscreenRenderDevice(9, 16, error);
    ASSERT_TRUE(device) << error;
    engine.Service<FrameRenderer>().RequestScreenshot("/proc/ilvo-no-such-dir/shot.png");
    engine.Service<FrameRenderer>().Render(*device);
    EXPECT_FALSE(engine.Service<FrameRenderer>().LastScreenshotOk());
    EXPECT_TRUE(log.Contains("/proc/ilvo-no-such-dir/shot.png", LogType::Error));
}

TEST(RenderOutputTest, TextMeshAndLineDrawPixelsOfTheirColour) {
    Engine engine;
    std::string error;
    auto device = CreateOffscreenRenderDevice(216, 384, error);
    ASSERT_TRUE(device) << error;
    engine.CreateGameObject("Camera").AddComponent<Camera>();
    auto font = Font::Open(kDejaVu, 0, 48, error);
    ASSERT_TRUE(font) << error;
    auto& text = engine.CreateGameObject("Title").AddComponent<TextMesh>();
    text.SetFont(font);
    text.SetText("Ilva");
    text.SetLineHeight(2.0f);
    text.SetColor({1, 1, 0, 1});
    auto& line = engine.CreateGameObject("Line").AddComponent<LineRenderer>();
    line.SetPositions({{-5, -8, 0}, {5, -8, 0}});
    line.SetWidth(0.5f);
    line.SetColors({0, 1, 0, 1}, {0, 1, 0, 1});

    engine.Service<FrameRenderer>().Draw(*device);
    auto frame = device->ReadPixels(error);
    ASSERT_TRUE(frame) << error;
    int yellow = CountPixels(*frame, [](Rgba c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.2f; });
    EXPECT_GT(yellow, 200) << "glyphs were drawn";
    EXPECT_LT(yellow, 216 * 384 / 4) << "as glyphs, not a filled block";
    // The line spans x -5..5 at y -8: pixel row 384 - (1.6 * 20) from the top.
    EXPECT_EQ(frame->PixelAt(108, 384 - 32), (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(frame->PixelAt(108, 384 - 60), Rgba::Black());
}

} // namespace
} // namespace Platform
