/*
 * Checks how a Camera fits its 9:16 view into a window, how it converts between screen pixels and
 * world units, and which camera counts as the main one. The first two run over tables of cases and
 * pass the window size with each call, so no window or render device is needed. The expected
 * points follow from a view of 10.8 by 19.2 units, which is 100 pixels per unit at 1080 x 1920.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

constexpr float kTol = 1e-3f;

struct ViewportCase {
    const char* what;
    int width;
    int height;
    Rect expected; // normalised
};

TEST(CameraTest, LetterboxesToNineBySixteenForAnyWindow) {
    Engine engine;
    Camera& cam = engine.CreateGameObject("Camera").AddComponent<Camera>();
    // The tall phone needs 1080 * 16 / 9 = 1920 of its 2340 rows, a share of 0.8205, and the rest
    // is split evenly between two bars. The tablet uses 2048 * 9 / 16 = 1152 of 1536 columns, a
    // share of 0.75.
    const ViewportCase cases[] = {
        {"exactly 9:16", 1080, 1920, {0, 0, 1, 1}},
        {"half size 9:16", 540, 960, {0, 0, 1, 1}},
        {"tall 9:19.5 phone: bars above and below", 1080, 2340, {0, (1 - 0.8205f) * 0.5f, 1, 0.8205f}},
        {"3:4 tablet: bars left and right", 1536, 2048, {0.125f, 0, 0.75f, 1}},
        {"landscape 16:9", 1920, 1080, {(1 - 0.31641f) * 0.5f, 0, 0.31641f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect v = cam.Viewport(c.width, c.height);
        EXPECT_NEAR(v.x, c.expected.x, kTol);
        EXPECT_NEAR(v.y, c.expected.y, kTol);
        EXPECT_NEAR(v.width, c.expected.width, kTol);
        EXPECT_NEAR(v.height, c.expected.height, kTol);
    }
    // Setting a viewport switches letterboxing off, so even a 16:9 window gets the rectangle back
    // unchanged.
    cam.SetViewport({0.1f, 0.2f, 0.5f, 0.5f});
    EXPECT_FALSE(cam.Letterboxes());
    EXPECT_EQ(cam.Viewport(1920, 1080), (Rect{0.1f, 0.2f, 0.5f, 0.5f})) << "a set viewport stays as set";
}

struct PointCase {
    const char* what;
    int width;
    int height;
    Vec2 screen;
    Vec2 world;
};

TEST(CameraTest, ScreenAndWorldPointsMapBothWays) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("Camera");
    o.GetTransform().SetPosition({2, 3, -10});
    Camera& cam = o.AddComponent<Camera>();
    // Screen points count from the window's lower-left corner, bars included. The tall window's
    // lower bar is (2340 - 1920) / 2 = 210 pixels high, so y 210 is the view's lower edge; the
    // tablet's left bar is (1536 - 1152) / 2 = 192 wide.
    const PointCase cases[] = {
        {"centre of a 9:16 window", 1080, 1920, {540, 960}, {2, 3}},
        {"lower-left corner is the origin of the screen", 1080, 1920, {0, 0}, {2 - 5.4f, 3 - 9.6f}},
        {"upper-right corner", 1080, 1920, {1080, 1920}, {2 + 5.4f, 3 + 9.6f}},
        {"100 px per unit on the reference screen", 1080, 1920, {640, 1060}, {3, 4}},
        {"smaller window scales", 540, 960, {270 + 50, 480}, {3, 3}},
        {"tall window: the bar is outside the view", 1080, 2340, {540, 210}, {2, 3 - 9.6f}},
        {"tablet: the view starts after the bar", 1536, 2048, {192, 1024}, {2 - 5.4f, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 w = cam.ScreenToWorld(Vec3{c.screen.x, c.screen.y, 10}, c.width, c.height);
        EXPECT_NEAR(w.x, c.world.x, kTol);
        EXPECT_NEAR(w.y, c.world.y, kTol);
        EXPECT_NEAR(w.z, 0.0f, kTol) << "10 in front of a camera at z -10";
        Vec3 s = cam.WorldToScreen(Vec3{c.world.x, c.world.y, 0}, c.width, c.height);
        // This tolerance is in pixels, not units: at 100 pixels per unit, 0.05 is 0.0005 units.
        EXPECT_NEAR(s.x, c.screen.x, 0.05f);
        EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    }
}

TEST(CameraTest, MainIsTheEnabledMainCameraWithTheLowestDepth) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = engine.CreateGameObject("A").AddComponent<Camera>();
    Camera& b = engine.CreateGameObject("B").AddComponent<Camera>();
    a.SetDepth(5);
    b.SetDepth(-1);
    EXPECT_EQ(Camera::Main(), &b);
    // Deactivating the object is enough to take its camera out of the choice.
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &a);
}

} // namespace
} // namespace Platform
