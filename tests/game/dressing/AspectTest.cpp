/*
 * Checks that a camera, a canvas and a plain transform adapt when the screen's proportion differs
 * from the 9:16 target. The first test builds a new world for each screen in a table and sets the
 * size before any controller is added, so the controllers must apply it as they start. The second
 * resizes the screen under a live scene and expects the change to be followed within one frame.
 */
#include "game/dressing/AspectManager.h"
#include "game/dressing/CameraAspectController.h"
#include "game/dressing/CanvasAspectController.h"
#include "game/dressing/TransformAspectController.h"

#include "DressingWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace DressingTest {
namespace {

using Platform::AspectRatioFitter;
using Tovanel::ILVO::AspectManager;
using Tovanel::ILVO::CameraAspectController;
using Tovanel::ILVO::CanvasAspectController;
using Tovanel::ILVO::CurrentAspectManager;
using Tovanel::ILVO::TransformAspectController;

// Shares its name with the engine's screen service, which the tests therefore write out as
// Platform::Screen.
struct Screen {
    const char* what;
    int width;
    int height;
    // The centred part of the screen that keeps 9:16. For 1080x2340 the proportion is 0.4615, and
    // 0.4615 / 0.5625 = 0.8205 is the height used; the remaining 0.1795 is split into two bars of
    // 0.0897.
    Platform::Rect viewport; // normalised
    bool fitToWidth;
    // Equals the viewport's height on a narrower screen and stays 1 on a wider one, where the full
    // height is already in use.
    float scale; // of a transform with the controller
};
// 9:16 is the target; a phone of 9:19.5 is narrower (bars above and below), a 3:4 tablet and a
// 16:9 window wider (bars left and right).
const Screen kScreens[] = {
    {"9:16", 1080, 1920, {0, 0, 1, 1}, false, 1.0f},
    {"9:19.5", 1080, 2340, {0, 0.0897436f, 1, 0.8205128f}, true, 0.8205128f},
    {"3:4", 1536, 2048, {0.125f, 0, 0.75f, 1}, false, 1.0f},
    {"16:9", 1920, 1080, {0.3417969f, 0, 0.3164063f, 1}, false, 1.0f},
};

// The table holds rounded decimals, so the sides are compared with a small tolerance and not
// exactly.
void ExpectRect(const Platform::Rect& got, const Platform::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.width, want.width, 1e-5f);
    EXPECT_NEAR(got.height, want.height, 1e-5f);
}

TEST(ScreenAspect, CameraCanvasAndTransformFollowTheScreen) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.what);
        DressingWorld w;
        w.Engine().Service<Platform::Screen>().SetSize(s.width, s.height);
        AspectManager* aspect = CurrentAspectManager();
        ASSERT_NE(aspect, nullptr);
        EXPECT_FLOAT_EQ(aspect->TargetAspect(), 0.5625f);
        EXPECT_EQ(aspect->TargetResolution(), Vec2(1080, 1920));
        EXPECT_EQ(aspect->FitToWidth(), s.fitToWidth);

        Platform::GameObject& cameraObject = w.Engine().CreateGameObject("Camera");
        auto& camera = cameraObject.AddComponent<Platform::Camera>();
        camera.SetMain(false);
        cameraObject.AddComponent<CameraAspectController>();
        // No frame has run since the controller was added to the active object, so the viewport
        // has to be set while it is being created.
        ExpectRect(camera.Viewport(), s.viewport);

        Platform::GameObject& canvasObject = w.Engine().CreateGameObject("Canvas");
        // Stays inactive until scalingPanel is set, because the controller does its work on
        // activation and needs the panel by then.
        canvasObject.SetActive(false);
        canvasObject.AddComponent<Platform::Canvas>();
        auto& scaler = canvasObject.AddComponent<Platform::CanvasScaler>();
        // Starts at 0.5, which is neither of the two expected results, so the check below can pass
        // only if the controller wrote the value.
        scaler.SetMatchWidthOrHeight(0.5f);
        Platform::GameObject& panelObject = w.Engine().CreateGameObject("Panel", &canvasObject.GetTransform());
        auto& panelRect = panelObject.AddComponent<Platform::RectTransform>();
        panelRect.SetSizeDelta({500, 900});
        auto& panel = panelObject.AddComponent<AspectRatioFitter>();
        auto& canvasController = canvasObject.AddComponent<CanvasAspectController>();
        canvasController.scalingPanel = &panel;
        canvasObject.SetActive(true);
        EXPECT_EQ(scaler.MatchWidthOrHeight(), s.fitToWidth ? 0.0f : 1.0f);
        EXPECT_EQ(panel.Mode(), s.fitToWidth ? AspectRatioFitter::AspectMode::WidthControlsHeight
                                             : AspectRatioFitter::AspectMode::HeightControlsWidth);
        // Narrower: the panel takes the reference width (its height then follows its proportion).
        EXPECT_EQ(panelRect.SizeDelta().x, s.fitToWidth ? 1080.0f : 500.0f);

        Platform::GameObject& shrinking = w.Engine().CreateGameObject("Shrinking");
        shrinking.AddComponent<TransformAspectController>();
        EXPECT_NEAR(shrinking.GetTransform().LocalScale().x, s.scale, 1e-5f);
        EXPECT_NEAR(shrinking.GetTransform().LocalScale().z, s.scale, 1e-5f);
        // The target aspect is logged only on the narrower screen, the one case in the table that
        // shrinks the transform.
        EXPECT_EQ(w.Log().Contains("TargetAspect: 0.5625", Platform::LogType::Info), s.fitToWidth);
    }
}

TEST(ScreenAspect, AWindowThatChangesSizeIsFollowed) {
    DressingWorld w;
    Platform::Screen& screen = w.Engine().Service<Platform::Screen>();
    Platform::GameObject& cameraObject = w.Engine().CreateGameObject("Camera");
    auto& camera = cameraObject.AddComponent<Platform::Camera>();
    camera.SetMain(false);
    cameraObject.AddComponent<CameraAspectController>();
    Platform::GameObject& shrinking = w.Engine().CreateGameObject("Shrinking");
    // A scale other than 1 shows whether the authored size survives a change of screen and back.
    shrinking.GetTransform().SetLocalScale({2, 2, 1});
    shrinking.AddComponent<TransformAspectController>();
    EXPECT_EQ(shrinking.GetTransform().LocalScale(), Vec3(2, 2, 1)); // 9:16: left as authored

    screen.SetSize(1080, 2340);
    w.Frame();
    ExpectRect(camera.Viewport(), kScreens[1].viewport);
    // The fitted scale replaces the authored one and is not multiplied with it: 0.8205, where 2 x
    // 0.8205 would be 1.641.
    EXPECT_NEAR(shrinking.GetTransform().LocalScale().x, 0.8205128f, 1e-5f);
    EXPECT_TRUE(w.Log().Contains("ScreenAspect: 0.4615", Platform::LogType::Info));

    screen.SetSize(1920, 1080);
    w.Frame();
    ExpectRect(camera.Viewport(), kScreens[3].viewport);
    // On a wide screen the authored scale returns exactly, so the controller must have kept it
    // while the fitted one was in use.
    EXPECT_EQ(shrinking.GetTransform().LocalScale(), Vec3(2, 2, 1));
}

} // namespace
} // namespace DressingTest
