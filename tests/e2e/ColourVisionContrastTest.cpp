// The marks a player looks for keep their contrast for players who see colours differently: in
// every level the goal spots, the glowing hint lights and, where the level offers it, the frames of
// the open card strip are measured on the drawn picture against the picture around them, as seen
// with full colour vision and with each of the three common dichromacies simulated (protanopia,
// deuteranopia, tritanopia: the matrices of Machado, Oliveira and Fernandes 2009 at full severity,
// applied in linear RGB).
//
// The measure is the contrast ratio of relative luminances, (L1 + 0.05) / (L2 + 0.05), of a mark's
// core (where hiding it changes the picture at least half as much as it does most) against its
// surroundings (the rest of its box and a band of 16 pixels). The marks are drawn soft on purpose
// (glows and dashed spots of 1.0 to 1.5:1), so what is held is that none of the three deficiencies
// takes more than a twentieth of the ratio full colour vision sees: a mark set apart from its
// picture by hue alone, red on green or blue on yellow, loses most of its step and fails.

#include "game/hints/HintParticle.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/HeadlessWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;

using Matrix = std::array<std::array<float, 3>, 3>;
struct Vision {
    const char* name;
    Matrix m;
};
constexpr Vision kVisions[] = {
    {"full colour vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};
// The share of the full-vision contrast ratio every simulated vision keeps.
constexpr double kKeptShare = 0.95;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

float Linear(std::uint8_t c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

/// Relative luminance of an sRGB pixel as seen with the given vision.
double Luminance(const std::uint8_t* px, const Vision& vision) {
    const float rgb[3] = {Linear(px[0]), Linear(px[1]), Linear(px[2])};
    float seen[3];
    for (int i = 0; i < 3; ++i) {
        const float v = vision.m[i][0] * rgb[0] + vision.m[i][1] * rgb[1] + vision.m[i][2] * rgb[2];
        seen[i] = std::clamp(v, 0.0f, 1.0f);
    }
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Box {
    int x0, y0, x1, y1; // picture pixels, rows from the top, end exclusive
};

/// Where a sprite is drawn in the picture.
Box BoxOf(Platform::SpriteRenderer& sprite, const Platform::Camera& camera) {
    const Platform::Rect local = sprite.LocalBounds();
    const Platform::Transform& t = sprite.GetTransform();
    const Platform::Vec3 scale = t.LossyScale();
    float lo[2] = {1e9f, 1e9f};
    float hi[2] = {-1e9f, -1e9f};
    for (const Platform::Vec2 corner :
         {Platform::Vec2(local.x, local.y), Platform::Vec2(local.XMax(), local.y),
          Platform::Vec2(local.x, local.YMax()), Platform::Vec2(local.XMax(), local.YMax())}) {
        const Platform::Vec3 world =
            t.Position() + t.Rotation() * Platform::Vec3(corner.x * scale.x, corner.y * scale.y, 0);
        const Platform::Vec3 screen = camera.WorldToScreen(world, kWidth, kHeight);
        lo[0] = std::min(lo[0], screen.x);
        hi[0] = std::max(hi[0], screen.x);
        lo[1] = std::min(lo[1], kHeight - screen.y);
        hi[1] = std::max(hi[1], kHeight - screen.y);
    }
    auto clampX = [](float v) { return std::clamp(static_cast<int>(v), 0, kWidth); };
    auto clampY = [](float v) { return std::clamp(static_cast<int>(v), 0, kHeight); };
    return {clampX(lo[0]), clampY(lo[1]), clampX(hi[0] + 1), clampY(hi[1] + 1)};
}

struct Mark {
    std::string name;
    std::vector<Platform::Component*> parts; // hidden to find the mark's pixels
    std::vector<Box> boxes;
};

/// The marks of the level now shown: its goal spots and the hint lights.
std::vector<Mark> MarksOf(Platform::Engine& engine, const Platform::Camera& camera) {
    std::vector<Mark> marks;
    for (auto* sprite : engine.FindObjectsOfType<Platform::SpriteRenderer>()) {
        if (!sprite->GetSprite() || !sprite->IsActiveAndEnabled()) continue;
        if (sprite->GetSprite()->Path().ends_with("Spot.png")) {
            marks.push_back({"goal spot " + sprite->Name(), {sprite}, {BoxOf(*sprite, camera)}});
        }
    }
    Mark glows{"hint lights", {}, {}};
    for (auto* particle : engine.FindObjectsOfType<Tovanel::ILVO::HintParticle>()) {
        for (auto* sprite : particle->GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>()) {
            glows.parts.push_back(sprite);
            glows.boxes.push_back(BoxOf(*sprite, camera));
        }
    }
    if (!glows.parts.empty()) marks.push_back(glows);
    return marks;
}

/// The frames of the card strip's cards, while the strip is open.
Mark CardFrames(Platform::Engine& engine) {
    Mark frames{"card strip frames", {}, {}};
    for (auto* image : engine.FindObjectsOfType<Platform::UiImage>()) {
        if (image->Name() != "Frame" || !image->IsActiveAndEnabled()) continue;
        Platform::Transform* card = image->GetTransform().Parent();
        if (!card || !card->Parent() || card->Parent()->GetGameObject().Name() != "CardStrip") continue;
        Platform::Vec2 c[4];
        image->GetComponent<Platform::RectTransform>()->WorldCorners(c);
        frames.parts.push_back(image);
        frames.boxes.push_back({std::clamp(static_cast<int>(c[0].x), 0, kWidth),
                                std::clamp(static_cast<int>(kHeight - c[2].y), 0, kHeight),
                                std::clamp(static_cast<int>(c[2].x) + 1, 0, kWidth),
                                std::clamp(static_cast<int>(kHeight - c[0].y) + 1, 0, kHeight)});
    }
    return frames;
}

class ColourVisionContrast : public ::testing::TestWithParam<int> {
protected:
    std::shared_ptr<Platform::Image> Shoot(Platform::Engine& engine, Platform::Backend& backend,
                                           const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(ILVO_BUILD_DIR) / "screenshots" / "colours";
        std::filesystem::create_directories(folder);
        Platform::RunOptions run;
        run.frames = 1;
        run.fixedStep = true;
        run.screenshotPath = (folder / (name + ".png")).string();
        Platform::RunResult result = Platform::RunLoop(engine, backend, run);
        EXPECT_TRUE(result.screenshotWritten) << run.screenshotPath;
        std::string error;
        auto image = Platform::LoadPng(run.screenshotPath, error);
        EXPECT_TRUE(image) << error;
        return image;
    }

    /// Checks every mark; returns how many could be measured (a mark under another one is not).
    int Measure(Platform::Engine& engine, Platform::Backend& backend, const std::vector<Mark>& marks,
                const std::string& name) {
        const auto shown = Shoot(engine, backend, name);
        if (!shown) return 0;
        int measured = 0;
        for (const Mark& mark : marks) {
            for (auto* part : mark.parts) part->SetEnabled(false);
            const auto hidden = Shoot(engine, backend, name + "_without");
            for (auto* part : mark.parts) part->SetEnabled(true);
            if (!hidden) continue;
            const auto& a = shown->Pixels();
            const auto& b = hidden->Pixels();
            // The mark is where hiding it changes the picture; its surroundings are the rest of
            // its box and a band of 16 pixels around it.
            constexpr int kBand = 16;
            std::vector<std::pair<std::size_t, int>> changed;
            std::vector<std::size_t> ringPixels;
            for (const Box& box : mark.boxes) {
                for (int y = std::max(0, box.y0 - kBand); y < std::min(kHeight, box.y1 + kBand); ++y) {
                    for (int x = std::max(0, box.x0 - kBand); x < std::min(kWidth, box.x1 + kBand); ++x) {
                        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                        int change = 0;
                        for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(a[at + c] - b[at + c]));
                        if (change > 24) {
                            changed.emplace_back(at, change);
                        } else {
                            ringPixels.push_back(at);
                        }
                    }
                }
            }
            // The mark's core: where it changes the picture at least half as much as it does most.
            int strongest = 0;
            for (const auto& [at, change] : changed) strongest = std::max(strongest, change);
            std::vector<std::size_t> markPixels;
            for (const auto& [at, change] : changed) {
                if (change * 2 >= strongest) markPixels.push_back(at);
            }
            if (markPixels.size() < 40 || ringPixels.empty()) continue;
            ++measured;
            auto ratioWith = [&](const Vision& vision) {
                double markLuminance = 0.0;
                double ringLuminance = 0.0;
                for (std::size_t at : markPixels) markLuminance += Luminance(&a[at], vision);
                for (std::size_t at : ringPixels) ringLuminance += Luminance(&a[at], vision);
                return ContrastRatio(markLuminance / static_cast<double>(markPixels.size()),
                                     ringLuminance / static_cast<double>(ringPixels.size()));
            };
            const double full = ratioWith(kVisions[0]);
            for (const Vision& vision : kVisions) {
                const double ratio = ratioWith(vision);
                EXPECT_GE(ratio, kKeptShare * full)
                    << fmt::format("{}: {} with {}: {:.3f}:1 against {:.3f}:1 with full colour vision", name, mark.name,
                                   vision.name, ratio, full);
            }
        }
        return measured;
    }
};

TEST_P(ColourVisionContrast, GoalSpotsHintLightsAndCardFramesKeepTheirContrastForEveryColourVision) {
    const int level = GetParam();
    IlvoTest::HeadlessWorld world;
    world.Engine().Service<Platform::Screen>().SetSize(kWidth, kHeight);
    Platform::BackendOptions options;
    options.headless = true;
    options.offscreenRendering = true;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    auto backend = Platform::CreateBackend(options, error);
    ASSERT_TRUE(backend) << error;
    Platform::Engine& engine = world.Engine();
    ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
    world.Step(2);
    GameManagerView& manager = *GameManagerView::Instance();
    manager.ExternalStartLevel(level);
    auto& machine = *manager.GameStateManager();
    ASSERT_TRUE(world.StepUntil(
        [&] { return manager.LevelObject() && machine.State().CurrentStateLoop == StateLoop::IN_STATE; }));
    if (machine.CurrentGameState() != GameState::MAIN_PHASE) machine.StartStateChange(GameState::MAIN_PHASE);
    ASSERT_TRUE(world.StepUntil([&] {
        return machine.CurrentGameState() == GameState::MAIN_PHASE &&
               machine.State().CurrentStateLoop == StateLoop::IN_STATE;
    }));
    world.Step(120); // the hint lights have gathered at the jar
    engine.GetTime().SetTimeScale(0.0f);
    const Platform::Camera* camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);

    int measured = Measure(engine, *backend, MarksOf(engine, *camera), "level" + std::to_string(level));
    // From the level that first offers the card collection on, its strip is open once.
    auto* screen = engine.FindObjectOfType<Tovanel::ILVO::LevelScreen>();
    ASSERT_NE(screen, nullptr);
    if (Platform::GameObject* button = screen->cardCollectionButton.Get(); button && button->IsActiveInHierarchy()) {
        engine.GetTime().SetTimeScale(1.0f);
        screen->ShowCardCollection();
        world.Step(60);
        engine.GetTime().SetTimeScale(0.0f);
        const Mark frames = CardFrames(engine);
        EXPECT_EQ(frames.parts.size(), 3u) << "the open strip shows three framed cards";
        measured += Measure(engine, *backend, {frames}, "level" + std::to_string(level) + "_strip");
    }
    EXPECT_GT(measured, 0) << "no mark of the level could be measured";
}

INSTANTIATE_TEST_SUITE_P(Content, ColourVisionContrast, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
