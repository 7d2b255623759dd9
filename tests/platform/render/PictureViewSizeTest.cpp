// Large pictures are held at the size the window shows them at: the view scale the frame
// renderer reads from the window and its cameras, a window that grows bringing the pixels back,
// and a picture drawn larger than it holds decoded again.
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Platform {
namespace {

// Whole 255ths with full alpha, so the colour comes through an eight-bit PNG unchanged and can be
// compared exactly.
constexpr Rgba kBackdrop{51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1};

// Gives each test a 1080 x 1920 picture on disk, an engine with one camera, and an offscreen
// device that stands in for the window.
class PictureViewSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("ilvo_view_size_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = dir / "backdrop.png";
        std::string error;
        ASSERT_TRUE(SavePng(Image(1080, 1920, kBackdrop), file, error)) << error;
        GameObject& cam = engine.CreateGameObject("Camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
    }
    void TearDown() override {
        // The decoder is one instance for the whole process, so a scale left behind would change
        // the size later tests decode at.
        ImageDecoder::Instance().SetViewScale(1.0f);
        std::filesystem::remove_all(dir);
    }

    // The size given here must match the file written in SetUp.
    std::shared_ptr<Sprite> Backdrop() {
        return std::make_shared<Sprite>(file, 1080, 1920, Vec2{0.5f, 0.5f}, Sprite::kDefaultPixelsPerUnit,
                                        "backdrop.png");
    }
    SpriteRenderer& Show(const std::shared_ptr<Sprite>& sprite) {
        auto& renderer = engine.CreateGameObject("Backdrop").AddComponent<SpriteRenderer>();
        renderer.SetSprite(sprite);
        return renderer;
    }
    // A new size gets a new device, as if the window had been resized. The device outlives the
    // call so that a test can read the frame back.
    void DrawAt(int width, int height) {
        std::string error;
        if (!device || device->Width() != width || device->Height() != height)
            device = CreateOffscreenRenderDevice(width, height, error);
        ASSERT_TRUE(device) << error;
        engine.Service<FrameRenderer>().Draw(*device);
    }

    std::filesystem::path dir, file;
    Engine engine;
    // Owned by its game object in the engine, not by the fixture.
    Camera* camera = nullptr;
    std::unique_ptr<RenderDevice> device;
};

TEST_F(PictureViewSizeTest, TheViewScaleIsWhatTheWindowAndItsCamerasShow) {
    struct Case {
        const char* what;
        int width, height;
        float orthographicSize;
        float expected;
    };
    // For the first five, the scale is the window height over 1920, times 9.6 over the camera's
    // size, and at most 1. Landscape gives 1080 / 1920 = 0.5625; the half-height camera gives 0.5
    // x 2 = 1.
    const Case cases[] = {
        {"the reference screen", 1080, 1920, 9.6f, 1.0f},
        {"half of it", 540, 960, 9.6f, 0.5f},
        {"landscape, pillarboxed", 1920, 1080, 9.6f, 0.5625f},
        {"a camera showing half the height", 540, 960, 4.8f, 1.0f},
        {"a window larger than the reference", 2160, 3840, 9.6f, 1.0f},
        {"a window of a few pixels (minimised) keeps the last", 8, 8, 9.6f, 1.0f},
    };
    // The order of the cases matters: the last one expects the scale left by the one before it.
    for (const Case& c : cases) {
        camera->SetOrthographicSize(c.orthographicSize);
        DrawAt(c.width, c.height);
        EXPECT_NEAR(ImageDecoder::Instance().ViewScale(), c.expected, 1e-3f) << c.what;
    }
}

TEST_F(PictureViewSizeTest, AWindowThatGrowsGetsThePicturesFullPixelsBack) {
    auto sprite = Backdrop();
    Show(sprite);
    DrawAt(540, 960);
    // Drawing alone brought the pixels in; nothing before this asked the sprite for its image.
    ASSERT_TRUE(sprite->HasPixels());
    EXPECT_EQ(sprite->GetImage()->Width(), 540);
    EXPECT_EQ(sprite->GetImage()->Height(), 960);
    EXPECT_EQ(sprite->GetImage()->PixelAt(270, 480), kBackdrop);

    DrawAt(1080, 1920);
    EXPECT_EQ(sprite->GetImage()->Width(), 1080) << "decoded again for the larger window, in the same frame";
    EXPECT_FALSE(sprite->GetImage()->IsReduced());
    std::string error;
    auto frame = device->ReadPixels(error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->PixelAt(540, 960), kBackdrop);

    // Counted before the window shrinks, to show that keeping the larger picture costs no decode.
    const std::uint64_t decodes = ImageDecoder::Instance().DecodeCount();
    DrawAt(540, 960);
    EXPECT_EQ(sprite->GetImage()->Width(), 1080) << "a shrinking window keeps what the sprite holds";
    EXPECT_EQ(ImageDecoder::Instance().DecodeCount(), decodes);
    // With its pixels gone, the sprite decodes again at the current scale of 0.5, hence 540.
    sprite->ReleasePixels();
    EXPECT_EQ(sprite->GetImage()->Width(), 540) << "until it is given back";
}

TEST_F(PictureViewSizeTest, APictureDrawnLargerThanItHoldsIsDecodedAgainAtThatSize) {
    auto sprite = Backdrop();
    SpriteRenderer& renderer = Show(sprite);
    renderer.GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
    DrawAt(540, 960);
    // 1.5 x 0.5 of its pixels, and a fifth more for a picture that keeps growing.
    EXPECT_EQ(sprite->GetImage()->Width(), 972) << "the frame it was first drawn larger noted it";
    // 1.5 x 0.5 x 1.2 = 0.9 of the file's size: 972 of 1080 and 1728 of 1920.
    EXPECT_EQ(sprite->GetImage()->Height(), 1728);

    // 3 x 0.5 is already 1.5 times the file's pixels, so the size stops at the file's own.
    renderer.GetTransform().SetLocalScale({3.0f, 3.0f, 1.0f});
    DrawAt(540, 960);
    EXPECT_FALSE(sprite->GetImage()->IsReduced()) << "never more than the file has";
}

// In a window, decodes go to workers: the smaller picture is drawn until the larger one is ready.
TEST_F(PictureViewSizeTest, WhileTheLargerPictureDecodesTheSmallerOneIsDrawn) {
    auto sprite = Backdrop();
    ImageDecoder& decoder = ImageDecoder::Instance();
    // No frame is drawn in this test, so the scale is set by hand.
    decoder.SetViewScale(0.5f);
    ASSERT_TRUE(sprite->GetImage());
    // A weak pointer, so that the test does not itself keep the smaller picture alive and the last
    // check can tell whether the sprite let go of it.
    std::weak_ptr<const Image> small = sprite->GetImage();

    // Switched on only now, so that the smaller picture was decoded at once, on this thread.
    Sprite::SetDecodeLargePicturesOnWorkers(true);
    decoder.SetViewScale(1.0f);
    // Decoding takes milliseconds, far longer than the ask takes to return.
    EXPECT_EQ(sprite->GetImage(), small.lock()) << "still the smaller one";
    // Blocks until the worker is done with the file; the next GetImage then returns the larger
    // picture.
    decoder.Wait(file);
    const auto& large = sprite->GetImage();
    // This setting is shared by all sprites. It is put back before the assertion below, which
    // would leave the test early on failure.
    Sprite::SetDecodeLargePicturesOnWorkers(false);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->Width(), 1080);
    EXPECT_TRUE(small.expired()) << "the smaller one is given back";
}

} // namespace
} // namespace Platform
