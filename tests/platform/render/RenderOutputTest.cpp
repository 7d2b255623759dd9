// Whole frames through the headless backend's offscreen renderer: screenshots and world text.
#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/ServicesTestFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace Platform {
namespace {

// The text test needs a font at exactly this path: it asserts that the font opens, so where the
// file is absent that test fails rather than being skipped.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Asks the predicate about each pixel once; channels run from 0 to 1. Callers compare the count
// with frame areas, for example 216 * 384 = 82944 for a full frame.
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
    // A picture left under the same name would let LoadPng succeed even if this run wrote nothing.
    std::filesystem::remove(file);

    RunOptions run;
    run.frames = 3;
    run.screenshotPath = file.string();
    RunResult result = RunLoop(engine, *backend, run);
    EXPECT_EQ(result.frames, 3);
    EXPECT_TRUE(result.screenshotWritten);
    EXPECT_EQ(engine.Service<FrameRenderer>().FramesDrawn(), 1u) << "headless draws only the pictured frame";
    // Three steps of 1/60 s make 0.05 s. Time taken from the wall clock would not land within a
    // millionth of that.
    EXPECT_NEAR(engine.GetTime().TimeSeconds(), 3.0 / 60.0, 1e-6) << "fixed steps";

    auto shot = LoadPng(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->Width(), 180);
    EXPECT_EQ(shot->Height(), 240);
    // At 240 high, a 9:16 view is 135 wide, which leaves (180 - 135) / 2 = 22.5 pixels on either
    // side. So x = 90 lies in the middle of the view and x = 2 well inside the left bar.
    EXPECT_EQ(shot->PixelAt(90, 120), (Rgba{0, 0, 1, 1})) << "the camera's background";
    EXPECT_EQ(shot->PixelAt(2, 120), Rgba::Black()) << "the pillarbox bar";
    std::filesystem::remove(file);
}

TEST(RenderOutputTest, AWindowSaysWhichRenderDriverItGot) {
    IlvoTest::LogCapture log;
    BackendOptions options;
    options.width = 90;
    options.height = 160;
    std::string error;
    auto backend = CreateBackend(options, error);
    if (!backend) GTEST_SKIP() << "no window can be opened here: " << error;
    // The capture was set up before the backend was made, because the driver line is logged during
    // creation.
    const auto lines = log.Messages(LogType::Info);
    const auto line =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Render driver: "); });
    ASSERT_NE(line, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(line->find("accelerated") != std::string::npos || line->find("software") != std::string::npos) << *line;
}

// A screenshot asked for in a folder that does not exist yet makes the folder; one in a folder that
// cannot be made fails, and the log names the file.
TEST(RenderOutputTest, ScreenshotMakesItsFolderOrFailsWithAMessage) {
    // Two levels of the path are absent, so making only the last folder would not be enough.
    const std::filesystem::path missing = IlvoTest::FreshServicesFolder() / "not" / "yet" / "shot.png";
    const struct {
        std::filesystem::path file;
        // The second path lies in /proc, where Linux lets nobody make a folder, not even root, so
        // the case needs no change of permissions.
        bool written;
    } cases[] = {{missing, true}, {"/proc/ilvo-no-such-dir/shot.png", false}};
    for (const auto& c : cases) {
        // Engine and log are new for each case, so an error logged for one path cannot count for
        // the other.
        Engine engine;
        IlvoTest::LogCapture log;
        std::string error;
        auto device = CreateOffscreenRenderDevice(9, 16, error);
        ASSERT_TRUE(device) << error;
        // The request only marks the next frame; Render draws that frame and writes the file, so
        // the outcome can be read only after it.
        engine.Service<FrameRenderer>().RequestScreenshot(c.file.string());
        engine.Service<FrameRenderer>().Render(*device);
        EXPECT_EQ(engine.Service<FrameRenderer>().LastScreenshotOk(), c.written) << c.file;
        EXPECT_EQ(std::filesystem::is_regular_file(c.file), c.written) << c.file;
        EXPECT_EQ(log.Contains(c.file.string(), LogType::Error), !c.written) << c.file;
    }
}

TEST(RenderOutputTest, TextMeshAndLineDrawPixelsOfTheirColour) {
    Engine engine;
    std::string error;
    // The size is exactly 9:16, so the view fills the frame without bars and 20 pixels make one
    // unit: 10.8 units across and 19.2 up.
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
    // The thresholds count pixels that a glyph covers almost fully; its blended edge pixels are
    // darker and drop out.
    int yellow = CountPixels(*frame, [](Rgba c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.2f; });
    EXPECT_GT(yellow, 200) << "glyphs were drawn";
    EXPECT_LT(yellow, 216 * 384 / 4) << "as glyphs, not a filled block";
    // The line spans x -5..5 at y -8: pixel row 384 - (1.6 * 20) from the top.
    EXPECT_EQ(frame->PixelAt(108, 384 - 32), (Rgba{0, 1, 0, 1}));
    // Row 324 is at y -6.6. The line is 0.5 units or 10 pixels thick, about rows 347 to 357, and
    // the title stands near y 0, so only background can be here.
    EXPECT_EQ(frame->PixelAt(108, 384 - 60), Rgba::Black());
}

// One picture shown three ways at once (scaled, tinted, turned), drawn by the software device.
class PreparedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = CreateOffscreenRenderDevice(216, 384, error);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // device.
        ASSERT_TRUE(device) << error;
        // The grey matters to ExpectSamePictures, which takes a pixel for part of a picture when
        // its red or blue is away from 0.2.
        engine.CreateGameObject("Camera").AddComponent<Camera>().SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
        // Red grows to the right and green downwards, so a shifted, mirrored or wrongly scaled
        // copy changes colours. The first four columns are half transparent to bring blending into
        // the comparison.
        Image picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, {x / 40.0f, y / 30.0f, 0.5f, x < 4 ? 0.5f : 1.0f});
        // All three objects share this one sprite. 40 x 30 pixels at 10 per unit are 4 x 3 units,
        // or 80 x 60 frame pixels at scale 1.
        auto sprite = std::make_shared<Sprite>(std::make_shared<Image>(picture), Vec2{0.5f, 0.5f}, 10.0f);
        struct Placement {
            Vec3 position;
            float angle;
            Vec3 scale;
            Rgba tint;
        };
        // Each placement differs in scale, tint or angle, so none can use another's prepared copy.
        // The first spans x -10..0 and the second 3..7 while the view ends at 5.4 either way, so
        // both are also cut by the frame's edge.
        for (const Placement& p : {Placement{{-5, 6, 0}, 0.0f, {2.5f, 2.5f, 1}, {1, 1, 1, 1}},
                                   Placement{{5, 6, 0}, 0.0f, {1, 1, 1}, {1, 0.5f, 0.25f, 1}},
                                   Placement{{0, -6, 0}, 30.0f, {1.5f, 1.5f, 1}, {1, 1, 1, 1}}}) {
            auto& o = engine.CreateGameObject("Picture");
            o.GetTransform().SetPosition(p.position);
            o.GetTransform().SetEulerAngles({0, 0, p.angle});
            o.GetTransform().SetLocalScale(p.scale);
            auto& r = o.AddComponent<SpriteRenderer>();
            r.SetSprite(sprite);
            r.SetColor(p.tint);
        }
    }

    // Each call draws one more frame, so the number of calls decides when the device begins to
    // prepare copies.
    std::shared_ptr<Image> Frame() {
        engine.Service<FrameRenderer>().Draw(*device);
        std::string error;
        auto frame = device->ReadPixels(error);
        // The ASSERT macros return without a value and so cannot stand in a method that returns an
        // image.
        EXPECT_TRUE(frame) << error;
        return frame;
    }
    [[nodiscard]] int PreparedCopies() const {
        // The cast is unchecked and relies on the offscreen device being an SdlRenderDevice. The
        // figures belong to the latest frame, so call Frame first.
        return static_cast<const SdlRenderDevice&>(*device).LastFrameStats().preparedCopies;
    }

    // Pixels differing from the direct drawing, against the pixels the pictures cover.
    static void ExpectSamePictures(const Image& direct, const Image& prepared) {
        int differing = 0, drawn = 0;
        for (int y = 0; y < direct.Height(); ++y) {
            for (int x = 0; x < direct.Width(); ++x) {
                const Rgba a = direct.PixelAt(x, y), b = prepared.PixelAt(x, y);
                // Blue alone is enough to tell a picture from the grey: it is 0.5 in the source
                // and 0.125 under the 0.25 tint. Even the half transparent columns of that tinted
                // picture blend to 0.1625, which is 0.0375 away from 0.2.
                drawn += std::fabs(a.r - 0.2f) > 0.02f || std::fabs(a.b - 0.2f) > 0.02f;
                // A pixel counts once however many channels differ. 0.06 is about 15 of 255 steps,
                // which leaves room for rounding in the scaled and tinted copies.
                differing +=
                    std::fabs(a.r - b.r) > 0.06f || std::fabs(a.g - b.g) > 0.06f || std::fabs(a.b - b.b) > 0.06f;
            }
        }
        EXPECT_GT(drawn, 3000) << "the pictures are on the frame";
        // Edges may move by a pixel where a turned picture's bounding box is rounded.
        EXPECT_LT(differing, drawn / 20) << differing << " of " << drawn << " pixels changed";
    }

    Engine engine;
    std::unique_ptr<RenderDevice> device;
};

TEST_F(PreparedPictures, DrawnTheSameWayFrameAfterFrameTheyKeepTheirPixels) {
    // After a few identical frames the software device draws steady pictures from a prepared
    // copy (scaled, tinted or turned once), each of its forms kept apart.
    auto direct = Frame();
    // The very first frame is drawn without prepared copies, which makes it the reference for the
    // later ones.
    EXPECT_EQ(PreparedCopies(), 0);
    std::shared_ptr<Image> prepared;
    for (int i = 0; i < 6; ++i) prepared = Frame();
    EXPECT_EQ(PreparedCopies(), 3);
    ExpectSamePictures(*direct, *prepared);
}

// A full-screen opaque cover in screen space, as a loading screen puts over a scene.
class Cover final : public DrawSource {
public:
    // Reads alpha anew for each frame, so a change takes effect with the next Frame call. At zero
    // no quad is submitted, which is not the same to the renderer as a fully transparent one. The
    // null picture makes the quad a plain colour.
    void SubmitDraws(DrawList& list) override {
        if (alpha > 0.0f)
            list.AddQuad(DrawSpace::Screen, 0, 0, nullptr, Affine2{}, Rect{0, 0, 216, 384}, {0.9f, 0.1f, 0.1f, alpha});
    }
    float alpha = 1.0f;
};

TEST_F(PreparedPictures, ACoverHidesTheSceneAndTheSceneIsPreparedBehindIt) {
    auto direct = Frame();
    Cover cover;
    FrameRenderer& renderer = engine.Service<FrameRenderer>();
    // The renderer keeps the address of a local object while the engine outlives the test body, so
    // RemoveSource has to be reached. The checks from here on are EXPECTs, which do not leave the
    // test early.
    renderer.AddSource(&cover);
    std::shared_ptr<Image> covered;
    for (int i = 0; i < 6; ++i) covered = Frame();
    const auto stats = static_cast<const SdlRenderDevice&>(*device).LastFrameStats();
    EXPECT_EQ(stats.copies, 0) << "nothing under the cover is drawn";
    EXPECT_EQ(CountPixels(*covered, [](Rgba c) { return c.r > 0.85f && c.g < 0.15f; }), 216 * 384);
    // Half see-through, the cover shows the scene (drawn, and already from its prepared forms).
    cover.alpha = 0.5f;
    // One frame is enough: had the scene not been prepared while it was covered, this first
    // visible frame would report no prepared copies.
    auto half = Frame();
    EXPECT_EQ(PreparedCopies(), 3);
    // Over the grey background the red becomes 0.5 * 0.9 + 0.5 * 0.2 = 0.55, below the 0.85 asked
    // for, so those pixels no longer count.
    EXPECT_LT(CountPixels(*half, [](Rgba c) { return c.r > 0.85f && c.g < 0.15f; }), 216 * 384);
    cover.alpha = 0.0f;
    ExpectSamePictures(*direct, *Frame());
    EXPECT_EQ(PreparedCopies(), 3);
    renderer.RemoveSource(&cover);
}

} // namespace
} // namespace Platform
