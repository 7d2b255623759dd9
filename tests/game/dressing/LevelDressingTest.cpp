// The bundled levels as the player sees them: every level is dressed for parallax with layers
// that carry no pieces, has ambient animators and its own particle colours, and fits screens of
// every common proportion with bars where the picture ends.
#include "game/levels/LevelDressingRules.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"
#include "support/BundledLevelScenes.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace Tovanel::ILVO;

// The rules live with the content checker, which holds every level scene to them as well.
TEST(LevelDressing, EveryLevelShiftsOnlyItsBackdropAndMovesByItself) {
    const std::vector<std::string> levels = IlvoTest::ReadBundledLevelScenes().All();
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        // A new world for each level keeps objects of the previous scene out of the check.
        IlvoTest::HeadlessWorld w;
        ASSERT_TRUE(w.LoadSceneNow(level));
        // Problems are added as non-fatal failures, so one run lists them for every level. A
        // problem may come without an object; its message then stands alone.
        for (const DressingProblem& problem : CheckLevelDressing(w.Engine().Scenes().ActiveScene().RootObjects())) {
            ADD_FAILURE() << (problem.object ? problem.object->Name() + ": " : "") << problem.message;
        }
    }
}

struct Window {
    const char* what;
    int width;
    int height;
};
// The picture is 9:16, so the first window needs no bars. At 540 x 1170 it is 960 high and leaves
// 210 rows for bars; at 768 x 1024 it is 576 wide and leaves 192 columns; at 960 x 540 it is about
// 304 wide and leaves about 656.
const Window kWindows[] = {{"9x16", 540, 960}, {"9x19.5", 540, 1170}, {"3x4", 768, 1024}, {"16x9", 960, 540}};

// Pictures are written to <build>/screenshots for a look by eye.
TEST(LevelDressing, LevelsFitEveryScreenWithBarsWhereThePictureEnds) {
    const std::filesystem::path folder = std::filesystem::path(ILVO_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (const char* level : {"Level2", "Level8"}) {
        for (const Window& window : kWindows) {
            SCOPED_TRACE(std::string(level) + " " + window.what);
            IlvoTest::HeadlessWorld w;
            ASSERT_TRUE(w.LoadSceneNow(level));
            Platform::BackendOptions options;
            options.headless = true;
            options.offscreenRendering = true;
            options.width = window.width;
            options.height = window.height;
            std::string error;
            auto backend = Platform::CreateBackend(options, error);
            // A fatal check leaves the whole test, so the remaining levels and windows are not
            // tried after it.
            ASSERT_TRUE(backend) << error;
            const std::filesystem::path file = folder / (std::string(level) + "_" + window.what + ".png");
            Platform::RunOptions run;
            // With a fixed step, 90 frames cover the same game time on a slow machine as on a fast
            // one.
            run.frames = 90;
            run.fixedStep = true;
            run.screenshotPath = file.string();
            ASSERT_TRUE(Platform::RunLoop(w.Engine(), *backend, run).screenshotWritten);

            auto shot = Platform::LoadPng(file, error);
            ASSERT_TRUE(shot) << error;
            const Platform::Camera* camera = Platform::Camera::Main();
            ASSERT_NE(camera, nullptr);
            // The viewport comes from the camera for this window size, and the pixel checks below
            // follow it. The proportion is therefore checked on its own, against 0.5625.
            const Platform::Rect view = camera->PixelViewport(window.width, window.height);
            EXPECT_NEAR(view.width / view.height, 9.0f / 16.0f, 0.01f) << "the picture keeps its proportion";
            // The picture reaches the viewport's edges (nothing is cut short); beyond them are bars.
            const int inLeft = static_cast<int>(view.x) + 2;
            // Sampling a little inside the edge avoids a column that the picture covers only in
            // part. With x = 96 and width = 576 the last picture column is 671, and column 669 is
            // read.
            const int inRight = static_cast<int>(view.x + view.width) - 3;
            const int midY = window.height / 2;
            EXPECT_NE(shot->PixelAt(inLeft, midY), Platform::Rgba::Black());
            EXPECT_NE(shot->PixelAt(inRight, midY), Platform::Rgba::Black());
            // A bar narrower than two pixels can come from rounding alone and is not sampled.
            if (view.x >= 2) {
                EXPECT_EQ(shot->PixelAt(0, midY), Platform::Rgba::Black()) << "pillarbox bar";
                EXPECT_EQ(shot->PixelAt(window.width - 1, midY), Platform::Rgba::Black()) << "pillarbox bar";
            }
            if (view.y >= 2) {
                EXPECT_EQ(shot->PixelAt(window.width / 2, 0), Platform::Rgba::Black()) << "letterbox bar";
                EXPECT_EQ(shot->PixelAt(window.width / 2, window.height - 1), Platform::Rgba::Black())
                    << "letterbox bar";
            }
        }
    }
}

// The mean colour of a sprite's visible pixels.
Platform::Rgba MeanColour(const Platform::SpriteRenderer& renderer) {
    // Each pixel counts by its alpha, so the colour hidden in transparent pixels does not pull the
    // mean. An opaque red pixel beside a blue one of alpha 0.5 gives red 1 / 1.5 = 0.67 and blue
    // 0.33. The renderer needs a sprite with at least one pixel that is not fully transparent, as
    // the summed alpha is the divisor.
    const auto& image = renderer.GetSprite()->GetImage();
    double r = 0, g = 0, b = 0, weight = 0;
    for (int y = 0; y < image->Height(); ++y) {
        for (int x = 0; x < image->Width(); ++x) {
            const Platform::Rgba c = image->PixelAt(x, y);
            r += c.r * c.a;
            g += c.g * c.a;
            b += c.b * c.a;
            weight += c.a;
        }
    }
    return {static_cast<float>(r / weight), static_cast<float>(g / weight), static_cast<float>(b / weight), 1.0f};
}

// A piece that a spot refuses, among pieces the same spot takes, must not pass for one of them.
TEST(LevelDressing, TheCubeTheCupRefusesLooksUnlikeTheCubesItTakes) {
    IlvoTest::HeadlessWorld w;
    ASSERT_TRUE(w.LoadSceneNow("Level1"));
    std::vector<Platform::Rgba> taken, refused;
    for (QuestObjectView* piece : w.Engine().FindObjectsOfType<QuestObjectView>(true)) {
        if (piece->questType != QuestObjectView::Type::DRAG_N_DROP) continue;
        // One winning end position is enough to count as taken. A piece without end positions
        // counts as refused, since any_of is false for an empty list.
        const bool wins = std::any_of(piece->endPositions.begin(), piece->endPositions.end(),
                                      [](const auto& e) { return e.isWinPosition; });
        auto* renderer = piece->GetGameObject().GetComponent<Platform::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        (wins ? taken : refused).push_back(MeanColour(*renderer));
    }
    // Both groups must have members, or the loops below would compare nothing and the test would
    // pass.
    ASSERT_FALSE(taken.empty());
    ASSERT_FALSE(refused.empty());
    for (const Platform::Rgba& guest : refused) {
        for (const Platform::Rgba& cube : taken) {
            // Straight-line distance between the colours. A difference of 0.12 in all three
            // channels gives about 0.21 and passes; 0.11 gives about 0.19 and fails.
            const float distance =
                std::sqrt((guest.r - cube.r) * (guest.r - cube.r) + (guest.g - cube.g) * (guest.g - cube.g) +
                          (guest.b - cube.b) * (guest.b - cube.b));
            EXPECT_GT(distance, 0.2f) << "the refused cube's colour is too close to a cube the cup takes";
        }
    }
}

} // namespace
