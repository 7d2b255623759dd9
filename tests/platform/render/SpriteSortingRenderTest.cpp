// Real SDL rendering into an offscreen surface: which of two overlapping sprites shows on top.
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};

// Each test gets its own engine, offscreen device and camera. Tests add sprites, then read back
// one pixel: whichever colour is there belongs to the sprite drawn last.
class SpriteSortingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = CreateOffscreenRenderDevice(90, 160, error);
        ASSERT_TRUE(device) << error;
        // Each entry is name, identifier, rank. Background has the larger identifier (7 against 0)
        // but the lower rank (-1 against 0), so sorting by the wrong number would put it above
        // Default.
        engine.Service<SortingLayers>().Set({{"Default", 0, 0}, {"Background", 7, -1}, {"Front", 3, 5}});
        GameObject& cam = engine.CreateGameObject("Camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        // Green matches neither sprite, so a pixel that no sprite covers can't be mistaken for red
        // or blue.
        cam.AddComponent<Camera>().SetBackgroundColor({0, 1, 0, 1});
    }

    SpriteRenderer& AddSprite(const char* name, Rgba colour, const char* layer, int order) {
        GameObject& o = engine.CreateGameObject(name);
        auto& r = o.AddComponent<SpriteRenderer>();
        // 2 x 2 units, centred at the origin: both sprites cover the middle of the view.
        r.SetSprite(Sprite::Solid(200, 200, colour));
        EXPECT_TRUE(r.SetSortingLayerName(layer));
        r.SetSortingOrder(order);
        return r;
    }

    Rgba CentrePixel() {
        // Draws anew on every call, so a change made to a sprite since the last call shows in the
        // pixel read below.
        engine.Service<FrameRenderer>().Draw(*device);
        std::string error;
        auto pixels = device->ReadPixels(error);
        EXPECT_TRUE(pixels) << error;
        // The device is 90 x 160, so (45, 80) is its middle. When reading fails, the clear colour
        // stands in and the pointer is not dereferenced.
        return pixels ? pixels->PixelAt(45, 80) : Rgba::Clear();
    }

    Engine engine;
    std::unique_ptr<RenderDevice> device;
};

struct SortCase {
    const char* what;
    const char* redLayer;
    int redOrder;
    const char* blueLayer;
    int blueOrder;
    Rgba expected;
};

TEST_F(SpriteSortingTest, TopSpriteFollowsLayerRankThenOrderInLayer) {
    const SortCase cases[] = {
        {"higher order in layer wins", "Default", 2, "Default", 1, kRed},
        {"flipped order", "Default", 1, "Default", 2, kBlue},
        {"higher layer rank beats order", "Front", -100, "Default", 100, kRed},
        {"flipped layers", "Default", 100, "Front", -100, kBlue},
        {"rank, not identifier, decides", "Background", 0, "Default", 0, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRenderer& red = AddSprite("Red", kRed, c.redLayer, c.redOrder);
        SpriteRenderer& blue = AddSprite("Blue", kBlue, c.blueLayer, c.blueOrder);
        EXPECT_EQ(CentrePixel(), c.expected);
        // Both sprites must be gone before the next case, or they would still cover the centre.
        // The two references must not be used after this.
        engine.DestroyImmediate(red.GetGameObject());
        engine.DestroyImmediate(blue.GetGameObject());
    }
}

TEST_F(SpriteSortingTest, EqualKeysKeepCreationOrderAndDisabledSpritesVanish) {
    SpriteRenderer& red = AddSprite("Red", kRed, "Default", 0);
    SpriteRenderer& blue = AddSprite("Blue", kBlue, "Default", 0);
    // Layer and order are equal, so the sprite created later, blue, is drawn over red.
    EXPECT_EQ(CentrePixel(), kBlue);
    blue.SetEnabled(false);
    EXPECT_EQ(CentrePixel(), kRed);
    red.GetGameObject().SetActive(false);
    EXPECT_EQ(CentrePixel(), (Rgba{0, 1, 0, 1})) << "the camera's background shows";
}

} // namespace
} // namespace Platform
