// The marks a player looks for stand out from the picture for every player, however they see
// colours: in every level the goal spots, the glowing hint lights and, where the level offers it,
// the frames of the open card strip are measured on the drawn picture against the picture around
// them, as seen with full colour vision and with each of the three common dichromacies simulated
// (protanopia, deuteranopia, tritanopia: the matrices of Machado, Oliveira and Fernandes 2009 at
// full severity, applied in linear RGB).
//
// What is measured is a mark's strongest edge: a goal spot's ring (the soft glow of the spot's
// picture only warms the place), a hint light's bead (not the shine around it) and a card's frame.
// The mark is where hiding it changes the picture; it is set against its surroundings, the
// unchanged picture within 8 pixels of it. Rings and beads are two-toned, a dark edge beside a light
// one, so that one tone stands out on light and on dark pictures alike: the pixels the mark
// darkens and those it lightens are taken apart, each tone's core (where it changes the picture
// at least half as much as it does most) is set against the surroundings by the contrast ratio of
// relative luminances, (L1 + 0.05) / (L2 + 0.05), and the stronger tone counts. Every vision must
// see at least 3:1, and none of the three deficiencies may take more than a twentieth of what full
// colour vision sees: a mark set apart from its picture by hue alone, red on green, fails.

#include "game/hints/HintParticle.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/progress/SaveLoadManager.h"
#include "game/puzzle/GoalSpotRing.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/backend/Backend.h"
#include "platform/backend/RunLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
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
#include <regex>
#include <set>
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
// The contrast every vision must see between a mark and its surroundings (the usual floor for
// marks that are not text).
constexpr double kFloor = 3.0;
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

/// A mark's pixels (with how much drawing it changes each) and the pixels around it, as byte
/// offsets into the picture.
struct MarkArea {
    std::vector<std::pair<std::size_t, int>> changed;
    std::vector<std::size_t> around;
};

/// The mark is where hiding it changes the picture, looked for in its boxes and a band of 16
/// pixels around them; its surroundings are the unchanged pixels there within 8 pixels of it, the
/// picture right beside the mark that the eye sets it against.
MarkArea FindMark(const Platform::Image& shown, const Platform::Image& hidden, const std::vector<Box>& boxes) {
    constexpr int kBand = 16;
    constexpr int kBeside = 8;
    const int width = shown.Width();
    const int height = shown.Height();
    const auto& a = shown.Pixels();
    const auto& b = hidden.Pixels();
    const auto index = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
    };
    std::vector<int> change(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            -1); // -1: not looked at
    for (const Box& box : boxes) {
        for (int y = std::max(0, box.y0 - kBand); y < std::min(height, box.y1 + kBand); ++y) {
            for (int x = std::max(0, box.x0 - kBand); x < std::min(width, box.x1 + kBand); ++x) {
                const std::size_t at = index(x, y) * 4;
                int most = 0;
                for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[at + c] - b[at + c]));
                change[index(x, y)] = most;
            }
        }
    }
    // How many changed pixels lie in each square from the top left corner, to count those near a pixel.
    std::vector<int> counted(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1), 0);
    const auto cell = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width + 1) + x;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            counted[cell(x + 1, y + 1)] = (change[index(x, y)] > 24 ? 1 : 0) + counted[cell(x, y + 1)] +
                                          counted[cell(x + 1, y)] - counted[cell(x, y)];
        }
    }
    MarkArea area;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = change[index(x, y)];
            if (c > 24) {
                area.changed.emplace_back(index(x, y) * 4, c);
                continue;
            }
            if (c < 0) continue;
            const int x0 = std::max(0, x - kBeside);
            const int y0 = std::max(0, y - kBeside);
            const int x1 = std::min(width, x + kBeside + 1);
            const int y1 = std::min(height, y + kBeside + 1);
            if (counted[cell(x1, y1)] - counted[cell(x0, y1)] - counted[cell(x1, y0)] + counted[cell(x0, y0)] > 0)
                area.around.push_back(index(x, y) * 4);
        }
    }
    return area;
}

// The fewest pixels a tone of a mark needs to speak for it.
constexpr std::size_t kFewestPixels = 40;

/// The contrast of a mark against its surroundings as seen with a vision. A two-tone mark reads by
/// whichever of its tones stands apart from the picture, so the pixels the mark darkens and those
/// it lightens are taken apart; each tone's core is where it changes the picture at least half as
/// much as it does most (a glow's faint fringe is not its core), its mean is set against the mean
/// of the surroundings, and the stronger tone counts.
double MarkContrast(const Platform::Image& shown, const Platform::Image& hidden, const MarkArea& area,
                    const Vision& vision) {
    const auto& px = shown.Pixels();
    const auto& without = hidden.Pixels();
    double around = 0.0;
    for (std::size_t at : area.around) around += Luminance(&px[at], vision);
    around /= static_cast<double>(std::max<std::size_t>(area.around.size(), 1));
    std::vector<std::pair<double, int>> tones[2]; // luminance and change, darkened and lightened
    for (const auto& [at, change] : area.changed) {
        const double l = Luminance(&px[at], vision);
        tones[l > Luminance(&without[at], vision) ? 1 : 0].emplace_back(l, change);
    }
    double best = 1.0;
    for (const auto& tone : tones) {
        int strongest = 0;
        for (const auto& [l, change] : tone) strongest = std::max(strongest, change);
        double sum = 0.0;
        std::size_t count = 0;
        for (const auto& [l, change] : tone) {
            if (change * 2 < strongest) continue;
            sum += l;
            ++count;
        }
        if (count >= kFewestPixels) best = std::max(best, ContrastRatio(sum / static_cast<double>(count), around));
    }
    return best;
}

struct Fault {
    std::string vision;
    std::string text;
};

/// What a mark lacks with each vision: a contrast under the floor, or less than the share of what
/// full colour vision sees.
std::vector<Fault> ContrastFaults(const Platform::Image& shown, const Platform::Image& hidden, const MarkArea& area) {
    std::vector<Fault> faults;
    const double full = MarkContrast(shown, hidden, area, kVisions[0]);
    for (const Vision& vision : kVisions) {
        const double ratio = MarkContrast(shown, hidden, area, vision);
        if (ratio < kFloor) {
            faults.push_back(
                {vision.name, fmt::format("{:.2f}:1 with {}, under {:.0f}:1", ratio, vision.name, kFloor)});
        } else if (ratio < kKeptShare * full) {
            faults.push_back({vision.name, fmt::format("{:.2f}:1 with {} against {:.2f}:1 with full colour vision",
                                                       ratio, vision.name, full)});
        }
    }
    return faults;
}

// --- the check itself, on small pictures ----------------------------------------------------------

struct Swatch {
    const char* name;
    std::array<std::uint8_t, 3> picture;
    std::array<std::uint8_t, 3> edge; // the mark's outer band
    std::array<std::uint8_t, 3> inner; // the mark's middle
    std::set<std::string> failing; // the visions that must fail
};

Platform::Rgba Colour(const std::array<std::uint8_t, 3>& c) {
    return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f,
            1.0f};
}

TEST(ColourVisionCheck, FailsMarksSetApartByHueAloneAndPassesALuminanceEdge) {
    const Swatch swatches[] = {
        {"red on a green of the same luminance",
         {0, 148, 0},
         {255, 0, 0},
         {255, 0, 0},
         {"full colour vision", "protanopia", "deuteranopia", "tritanopia"}},
        {"bright red on near black: its step is mostly red, which protanopia hardly sees",
         {40, 40, 40},
         {255, 0, 0},
         {255, 0, 0},
         {"protanopia"}},
        {"a pale glow on a pale picture",
         {215, 200, 180},
         {251, 239, 220},
         {251, 239, 220},
         {"full colour vision", "protanopia", "deuteranopia", "tritanopia"}},
        {"a dark edge around a light one on a middle grey", {128, 128, 128}, {47, 42, 62}, {251, 239, 220}, {}},
    };
    constexpr int kSide = 64;
    for (const Swatch& swatch : swatches) {
        Platform::Image hidden(kSide, kSide, Colour(swatch.picture));
        Platform::Image shown(kSide, kSide, Colour(swatch.picture));
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) {
                const bool middle = x >= 20 && x < 44 && y >= 20 && y < 44;
                shown.SetPixel(x, y, Colour(middle ? swatch.inner : swatch.edge));
            }
        }
        const MarkArea area = FindMark(shown, hidden, {{16, 16, 48, 48}});
        ASSERT_EQ(area.changed.size(), 32u * 32u) << swatch.name;
        std::set<std::string> failing;
        std::string texts;
        for (const Fault& fault : ContrastFaults(shown, hidden, area)) {
            failing.insert(fault.vision);
            texts += " " + fault.text;
        }
        EXPECT_EQ(failing, swatch.failing) << swatch.name << ":" << texts;
    }
}

// --- the marks of every level ---------------------------------------------------------------------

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

/// The marks of the level now shown: its goal spots (with everything drawn on a spot's object)
/// and the hint lights.
bool IsGoalSpot(const Platform::SpriteRenderer& sprite) {
    static const std::regex spotPicture(R"(Spot\d*\.png$)");
    return sprite.GetSprite() && std::regex_search(sprite.GetSprite()->Path(), spotPicture);
}

std::vector<Mark> MarksOf(Platform::Engine& engine, const Platform::Camera& camera) {
    std::vector<Mark> marks;
    for (auto* sprite : engine.FindObjectsOfType<Platform::SpriteRenderer>()) {
        if (!sprite->IsActiveAndEnabled()) continue;
        if (IsGoalSpot(*sprite)) {
            // A spot's ring is its mark; the soft glow of its picture only warms the place.
            Platform::Component* ring = sprite->GetComponent<Tovanel::ILVO::GoalSpotRing>();
            marks.push_back({"goal spot " + sprite->Name(), {ring ? ring : sprite}, {BoxOf(*sprite, camera)}});
        }
    }
    // A hint light's bead is its mark, the glow around it only its shine.
    Mark glows{"hint lights", {}, {}};
    for (auto* particle : engine.FindObjectsOfType<Tovanel::ILVO::HintParticle>()) {
        for (auto* sprite : particle->GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>()) {
            if (!sprite->GetSprite() || !sprite->GetSprite()->Path().ends_with("hintCore.png")) continue;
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
            const MarkArea area = FindMark(*shown, *hidden, mark.boxes);
            if (area.changed.size() < kFewestPixels || area.around.empty()) continue;
            ++measured;
            for (const Fault& fault : ContrastFaults(*shown, *hidden, area))
                ADD_FAILURE() << name << ": " << mark.name << ": " << fault.text;
        }
        return measured;
    }
};

TEST_P(ColourVisionContrast, GoalSpotsHintLightsAndCardFramesStandOutForEveryColourVision) {
    const int level = GetParam();
    IlvoTest::HeadlessWorld world;
    {
        // The levels before this one are cleared, so the strip shows their cards' pictures.
        std::string error;
        auto catalogue = world.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
        ASSERT_TRUE(catalogue) << error;
        Tovanel::ILVO::SaveLoadManager save;
        save.LoadFile();
        for (const auto& entry : catalogue->allLevels) {
            if (entry && entry->levelIndex <= level) save.UnlockLevel(*entry);
        }
        world.Restart();
    }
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

    // The spots that appear later in play are shown as well.
    for (auto* sprite : engine.FindObjectsOfType<Platform::SpriteRenderer>(true)) {
        if (IsGoalSpot(*sprite)) sprite->GetGameObject().SetActive(true);
    }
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
