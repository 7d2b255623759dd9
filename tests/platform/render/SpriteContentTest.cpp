// Sprites and sorting layers read from a content folder, including broken files.
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Crc32.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace Platform {
namespace {

// Each test gets its own content folder, with whole, broken and badly described pictures, and an
// engine whose content database reads from it.
class SpriteContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // a leftover folder with the same id is cleared before use.
        root = std::filesystem::temp_directory_path() / ("ilvo_sprites_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sprites");
        std::filesystem::create_directories(root / "scenes");
        // The UI layer has id 4 but rank 10, so a test can tell whether the two were mixed up.
        Write("project.json", R"({"sortingLayers": [{"name": "Default", "id": 0, "rank": 0},
                                                    {"name": "UI", "id": 4, "rank": 10}]})");
        std::string error;
        ASSERT_TRUE(SavePng(Image(40, 20, {1, 0, 0, 1}), root / "sprites/good.png", error)) << error;
        ASSERT_TRUE(SavePng(Image(10, 10, {0, 1, 0, 1}), root / "sprites/pivot.png", error)) << error;
        // A sidecar is named after the whole picture name plus ".json", not after its stem.
        Write("sprites/pivot.png.json", R"({"pivot": [0, 1], "pixelsPerUnit": 10})");
        Write("sprites/broken.png", "this is not a picture");
        // The picture beside this sidecar is a valid PNG, so the load can fail only because of the
        // pivot.
        Write("sprites/badside.png.json", R"({"pivot": "middle"})");
        ASSERT_TRUE(SavePng(Image(4, 4), root / "sprites/badside.png", error)) << error;
        // The root is set once the folder is filled. Tests may still add files afterwards, since
        // sprites and scenes are read when they are loaded.
        db().SetRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Makes no folders, so the target folder must be among those SetUp creates. The stream is
    // closed at the end of the statement, so the file can be read at once.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    ContentDatabase& db() { return engine.Service<ContentDatabase>(); }

    std::filesystem::path root;
    Engine engine;
    IlvoTest::LogCapture log;
};

TEST_F(SpriteContentTest, PngWithDefaultsOrSidecar) {
    std::string error;
    auto good = db().Load<Sprite>("sprites/good.png", error);
    ASSERT_TRUE(good) << error;
    // 40 / 100 and 20 / 100 units; the sidecar picture below has 10 pixels at 10 per unit, so it
    // is 1 x 1.
    EXPECT_EQ(good->SizeUnits(), (Vec2{0.4f, 0.2f})) << "100 pixels per unit";
    EXPECT_EQ(good->Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(good->GetImage()->PixelAt(3, 3), (Rgba{1, 0, 0, 1}));
    auto pivot = db().Load<Sprite>("sprites/pivot.png", error);
    ASSERT_TRUE(pivot) << error;
    EXPECT_EQ(pivot->Pivot(), (Vec2{0, 1}));
    EXPECT_EQ(pivot->SizeUnits(), (Vec2{1, 1}));
}

TEST_F(SpriteContentTest, MissingOrBrokenFilesGiveMessagesNamingThem) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The message names the file at fault, which for the last case is the sidecar and not the
    // picture that was asked for.
    const Case cases[] = {
        {"sprites/nope.png", "sprites/nope.png: missing PNG file"},
        {"sprites/broken.png", "sprites/broken.png: not a readable PNG"},
        {"sprites/badside.png", "sprites/badside.png.json: /pivot: [x, y] expected, got string \"middle\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(db().Load<Sprite>(c.path, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A PNG whose header declares width x height; its pixel data is never reached.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first: 30000 is 0x7530 and becomes the bytes 00
    // 00 75 30.
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // A chunk is length, type, data and checksum. The length counts the data only, while the
    // checksum covers type and data; a wrong one could get the file refused for another reason
    // than its size.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(Crc32(type + data));
    };
    // The explicit length is needed because of the zero bytes: without it the string would end
    // after two.
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", "") + chunk("IEND", "");
}

TEST_F(SpriteContentTest, PicturesAboveTheSizeLimitAreRefusedFromTheirHeader) {
    // 9000 x 1 holds only 9000 pixels, so it is the length of its side that gets it refused, not
    // its area. 8192 x 8192 has shorter sides but 67108864 pixels.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{30000, 30000}, {9000, 1}, {8192, 8192}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The width alone keeps the names apart, so a size added here needs a width of its own.
        const std::string path = "sprites/huge" + std::to_string(width) + ".png";
        Write(path, PngHeaderOnly(width, height));
        std::string error;
        EXPECT_EQ(db().Load<Sprite>(path, error), nullptr);
        EXPECT_NE(error.find(path + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels, more than the limit"),
                  std::string::npos)
            << error;
        // The old message contains the text searched for next and would satisfy that check by
        // itself.
        error.clear();
        EXPECT_EQ(ImageDecoder::DecodeFile(root / path, error), nullptr) << "nor decoded when asked directly";
        EXPECT_NE(error.find("more than the limit"), std::string::npos) << error;
    }
}

TEST_F(SpriteContentTest, SceneWithAMissingSpriteStillLoadsAndDrawsNothing) {
    Write("scenes/Pictures.json", R"({"objects": [
        {"name": "Ok", "components": [{"type": "SpriteRenderer", "sprite": "sprites/good.png",
                                       "sortingLayer": "UI", "orderInLayer": 3, "flipX": true}]},
        {"name": "Lost", "components": [{"type": "SpriteRenderer", "sprite": "sprites/broken.png"}]}]})");
    auto load = engine.Scenes().LoadSceneNow("Pictures");
    ASSERT_TRUE(load->succeeded) << load->error;
    auto* ok = engine.Find("Ok")->GetComponent<SpriteRenderer>();
    EXPECT_TRUE(ok->GetSprite());
    EXPECT_EQ(ok->SortingLayerName(), "UI");
    EXPECT_EQ(ok->SortingLayerId(), 4);
    EXPECT_EQ(ok->SortingLayerRank(), 10);
    EXPECT_EQ(ok->SortingOrder(), 3);
    EXPECT_TRUE(ok->FlipX());
    // The object is there with its component, only without a sprite: a picture that cannot be read
    // is logged and does not stop the scene.
    EXPECT_FALSE(engine.Find("Lost")->GetComponent<SpriteRenderer>()->GetSprite());
    // The path counts from zero, so /objects/1 is the second object, "Lost".
    EXPECT_TRUE(log.Contains(
        "scenes/Pictures.json: /objects/1/components/0/sprite: sprites/broken.png: not a readable PNG", LogType::Error))
        << ::testing::PrintToString(log.Messages());
}

TEST_F(SpriteContentTest, UnknownSortingLayerIsAContentError) {
    Write("scenes/Layers.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "sortingLayer": "Foreground"}]}]})");
    auto load = engine.Scenes().LoadSceneNow("Layers");
    // Unlike a broken picture, an unknown layer name fails the whole load, and the message is in
    // the load's error.
    EXPECT_FALSE(load->succeeded);
    EXPECT_NE(load->error.find("/components/0/sortingLayer: unknown sorting layer \"Foreground\""), std::string::npos)
        << load->error;
}

} // namespace
} // namespace Platform
