// How long pictures stay in memory: decoded when first drawn (or ahead of a scene load), given
// back when the scenes that used them are gone.
#include "platform/backend/Backend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/SpriteRenderer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace Platform {
namespace {

class AssetLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("ilvo_lifetime_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sprites");
        std::filesystem::create_directories(root / "scenes");
        std::string error;
        ASSERT_TRUE(SavePng(Image(64, 32, {1, 0, 0, 1}), root / "sprites/a.png", error)) << error;
        ASSERT_TRUE(SavePng(Image(32, 64, {0, 0, 1, 1}), root / "sprites/b.png", error)) << error;
        for (const char* scene : {"A", "B"}) {
            std::ofstream(root / "scenes" / (std::string(scene) + ".json"))
                << R"({"objects": [{"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "sprites/)"
                << static_cast<char>(std::tolower(scene[0])) << R"(.png"}]}]})";
        }
        db().SetRoot(root);
        device = CreateOffscreenRenderDevice(64, 64, error);
        ASSERT_TRUE(device) << error;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    ContentDatabase& db() { return engine.Service<ContentDatabase>(); }
    const Sprite& ShownSprite() { return *engine.Find("Picture")->GetComponent<SpriteRenderer>()->GetSprite(); }
    void Draw() { engine.Service<FrameRenderer>().Draw(*device); }
    bool LoadNext(const std::string& scene) {
        auto request = engine.Scenes().LoadScene(scene);
        for (int i = 0; i < 3 && !request->done; ++i) engine.Step(1.0f / 60.0f);
        return request->succeeded;
    }

    std::filesystem::path root;
    Engine engine;
    IlvoTest::LogCapture log;
    std::unique_ptr<RenderDevice> device;
};

TEST_F(AssetLifetimeTest, APictureIsDecodedWhenFirstDrawnAndGivenBackWithItsScene) {
    ImageDecoder& decoder = ImageDecoder::Instance();
    const auto decodes = decoder.DecodeCount();
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("A")->succeeded);
    EXPECT_FALSE(ShownSprite().HasPixels()) << "loading a scene reads only the picture's size";
    EXPECT_EQ(ShownSprite().SizeUnits(), (Vec2{0.64f, 0.32f}));
    EXPECT_EQ(decoder.DecodeCount(), decodes);

    Draw();
    ASSERT_TRUE(ShownSprite().HasPixels());
    EXPECT_EQ(decoder.DecodeCount(), decodes + 1);
    std::weak_ptr<const Image> picture = ShownSprite().GetImage();
    std::weak_ptr<const Sprite> sprite = engine.Find("Picture")->GetComponent<SpriteRenderer>()->GetSprite();
    Draw();
    EXPECT_EQ(decoder.DecodeCount(), decodes + 1) << "decoded once";

    ASSERT_TRUE(LoadNext("B"));
    EXPECT_TRUE(sprite.expired()) << "the content cache let go of the old scene's sprite";
    Draw(); // the last frame's draw list held the old picture until now
    EXPECT_TRUE(picture.expired()) << "the old scene's picture is given back";
}

TEST_F(AssetLifetimeTest, ASceneLoadDecodesItsPicturesAheadSoTheFirstDrawDoesNot) {
    ImageDecoder& decoder = ImageDecoder::Instance();
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("A")->succeeded);
    Draw();
    db().SetPreloadMode(ContentDatabase::PreloadMode::BlockAtLoad);
    const auto decodes = decoder.DecodeCount();
    ASSERT_TRUE(LoadNext("B"));
    EXPECT_EQ(decoder.DecodeCount(), decodes + 1) << "b.png was decoded on a worker before the scene was built";
    Draw();
    EXPECT_EQ(decoder.DecodeCount(), decodes + 1) << "the first draw took the decoded picture";
    ASSERT_TRUE(ShownSprite().HasPixels());
    EXPECT_EQ(ShownSprite().GetImage()->PixelAt(1, 1), (Rgba{0, 0, 1, 1}));

    // A sprite kept by something else than a scene keeps its pixels only while it is drawn.
    std::string error;
    auto kept = db().Load<Sprite>("sprites/a.png", error);
    ASSERT_TRUE(kept) << error;
    (void)kept->GetImage();
    for (int i = 0; i < 4; ++i) Draw();
    db().ScenesReplaced();
    EXPECT_FALSE(kept->HasPixels()) << "not drawn in the last frames";
    EXPECT_TRUE(kept->GetImage()) << "and back on the next draw";
}

// Outside a load, a large picture shown for the first time in a drawn game decodes on a worker
// and appears once it is ready instead of stalling the frame; small ones, and runs with fixed
// frames, decode at once.
TEST_F(AssetLifetimeTest, ALargePictureFirstShownOutsideALoadDecodesOnAWorker) {
    std::string error;
    ASSERT_TRUE(SavePng(Image(768, 768, {0, 1, 0, 1}), root / "sprites/large.png", error)) << error;
    auto large = db().Load<Sprite>("sprites/large.png", error);
    auto small = db().Load<Sprite>("sprites/a.png", error);
    ASSERT_TRUE(large && small) << error;
    ImageDecoder& decoder = ImageDecoder::Instance();

    EXPECT_TRUE(large->GetImage()) << "without waiting loads, a first use decodes at once";
    large->ReleasePixels();
    small->ReleasePixels();

    db().SetPreloadMode(ContentDatabase::PreloadMode::WaitAcrossFrames);
    EXPECT_TRUE(small->GetImage()) << "a small picture is decoded at once";
    // Decoding takes milliseconds, far longer than the ask takes to return.
    EXPECT_FALSE(large->GetImage()) << "nothing drawn while a worker decodes it";
    decoder.Wait(large->File());
    ASSERT_TRUE(large->GetImage()) << "shown once its decode is done";
    EXPECT_EQ(large->GetImage()->PixelAt(3, 3), (Rgba{0, 1, 0, 1}));

    large->ReleasePixels();
    db().SetPreloadMode(ContentDatabase::PreloadMode::BlockAtLoad);
    EXPECT_TRUE(large->GetImage()) << "fixed-frame runs decode at once again";
}

// A scene load decodes a large picture ahead at the size the window shows it at, the one its
// sprite then asks for, and gives it back with the scene.
TEST_F(AssetLifetimeTest, ASceneLoadDecodesALargePictureAheadAtTheSizeTheWindowShows) {
    std::string error;
    ASSERT_TRUE(SavePng(Image(512, 512, {0, 1, 0, 1}), root / "sprites/large.png", error)) << error;
    std::ofstream(root / "scenes/Large.json")
        << R"({"objects": [{"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "sprites/large.png"}]}]})";
    ImageDecoder& decoder = ImageDecoder::Instance();
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("A")->succeeded);
    Draw(); // the 64 x 64 window sets the view
    ASSERT_LT(decoder.ViewScale(), 0.1f);
    db().SetPreloadMode(ContentDatabase::PreloadMode::BlockAtLoad);
    const auto decodes = decoder.DecodeCount();
    ASSERT_TRUE(LoadNext("Large"));
    Draw();
    EXPECT_EQ(decoder.DecodeCount(), decodes + 1) << "the first draw took the picture decoded ahead";
    std::weak_ptr<const Image> picture = ShownSprite().GetImage();
    ASSERT_TRUE(picture.lock());
    EXPECT_EQ(picture.lock()->Width(), DecodeSizeFor(512, 512, decoder.ViewScale()).width);
    EXPECT_EQ(picture.lock()->PixelAt(2, 2), (Rgba{0, 1, 0, 1}));

    ASSERT_TRUE(LoadNext("B"));
    Draw();
    EXPECT_TRUE(picture.expired()) << "given back with its scene";
}

// Where no worker thread can start (a web page), pictures asked for ahead wait in a queue that is
// decoded between frames, a few rows a slice when the budget is spent, or at once (what is left
// of them) when they are claimed first.
TEST_F(AssetLifetimeTest, WithoutWorkersPicturesAskedAheadAreDecodedBetweenFrames) {
    ImageDecoder& decoder = ImageDecoder::Instance();
    struct OnWorkersAgain {
        ImageDecoder& decoder;
        ~OnWorkersAgain() {
            decoder.DropPrefetchedBefore(UINT64_MAX);
            decoder.SetDecodeOnWorkers(true);
        }
    } restore{decoder};
    decoder.SetDecodeOnWorkers(false);
    const auto a = root / "sprites/a.png";
    const auto b = root / "sprites/b.png";
    decoder.Prefetch(a, 1);
    decoder.Prefetch(b, 1);
    EXPECT_FALSE(decoder.IsReady(a));
    EXPECT_FALSE(decoder.IsReady(b));
    EXPECT_EQ(decoder.PendingCount(), 2u) << "nothing decoded while the frame runs";

    int slices = 0;
    std::size_t finished = 0;
    while (!decoder.IsReady(a) && slices < 100) {
        finished += decoder.DecodeQueued(std::chrono::seconds(0));
        ++slices;
    }
    EXPECT_TRUE(decoder.IsReady(a));
    EXPECT_EQ(finished, 1u);
    EXPECT_GT(slices, 1) << "a spent budget leaves the rest of the picture to later slices";
    EXPECT_FALSE(decoder.IsReady(b)) << "one picture at a time, in the order asked";

    (void)decoder.DecodeQueued(std::chrono::seconds(0));
    EXPECT_FALSE(decoder.IsReady(b)) << "b is under way";
    std::string error;
    auto picture = decoder.Get(b, error);
    ASSERT_TRUE(picture) << "claimed half decoded, finished at once: " << error;
    EXPECT_EQ(picture->PixelAt(1, 1), (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(picture->PixelAt(31, 63), (Rgba{0, 0, 1, 1})) << "its last rows too";
    EXPECT_EQ(decoder.DecodeQueued(std::chrono::seconds(1)), 0u) << "the claimed picture is not decoded twice";

    ASSERT_TRUE(SavePng(Image(96, 96, {0, 1, 0, 1}), root / "sprites/large.png", error)) << error;
    decoder.Prefetch(root / "sprites/large.png", 1);
    (void)decoder.DecodeQueued(std::chrono::seconds(0));
    decoder.DropPrefetchedBefore(2);
    EXPECT_EQ(decoder.DecodeQueued(std::chrono::seconds(1)), 0u) << "a dropped prefetch is never finished";
}

} // namespace
} // namespace Platform
