// A picture drawn scaled is prepared in its drawn form a strip at a time, within each frame's
// budget, by a clock the test controls: every reading advances it by a fixed step.
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlRenderDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Platform {
namespace {

constexpr int kW = 600, kH = 400;
constexpr double kStepMs = 2.5; // what each reading of the clock costs a strip

class PreparationBudget : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = SdlRenderDevice::CreateOffscreen(kW, kH, error);
        ASSERT_TRUE(made) << error;
        device = std::move(made);
        device->SetPreparationClock([this] {
            ++readings;
            return now += kStepMs;
        });
    }

    // A picture of half the output's size, drawn over all of it.
    static std::shared_ptr<Image> Picture(std::uint8_t seed) {
        std::vector<std::uint8_t> pixels(std::size_t{kW / 2} * (kH / 2) * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(i * 7 / 5 + seed);
        return Image::Adopt(kW / 2, kH / 2, std::move(pixels));
    }

    void Draw(const std::shared_ptr<const Image>& image, bool hidden) {
        const Rgba white = Rgba::White();
        const DeviceVertex v[4] = {
            {{0, 0}, white, {0, 1}}, {{kW, 0}, white, {1, 1}}, {{kW, kH}, white, {1, 0}}, {{0, kH}, white, {0, 0}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (hidden) {
            device->PrepareTriangles(image, v, 4, indices, 6);
        } else {
            device->DrawTriangles(image, v, 4, indices, 6);
        }
    }

    // Strips prepared in one frame that draws the pictures (hidden or shown).
    int StripsInFrame(const std::vector<std::shared_ptr<Image>>& images, bool hidden) {
        readings = 0;
        device->BeginFrame(Rgba::Black());
        for (const auto& image : images) Draw(image, hidden);
        return readings / 2;
    }

    std::unique_ptr<SdlRenderDevice> device;
    double now = 0.0;
    int readings = 0;
};

TEST_F(PreparationBudget, ALargeFormUnderACoverIsMadeInStripsAcrossFramesAndDrawsAsOneStretch) {
    const auto picture = Picture(3);
    const int stripRows = SdlRenderDevice::kStripPixels / kW;
    const int strips = (kH + stripRows - 1) / stripRows;
    const int perHiddenFrame = static_cast<int>(std::ceil(SdlRenderDevice::kHiddenPreparingMs / kStepMs));
    ASSERT_GT(strips, perHiddenFrame) << "the fixture needs more than one frame's strips";

    EXPECT_EQ(StripsInFrame({picture}, true), 0) << "a form is prepared once it holds for a second frame";
    EXPECT_TRUE(device->PreparingHidden());
    int made = 0, frames = 0;
    while (device->PreparingHidden() && frames < 10) {
        const int now = StripsInFrame({picture}, true);
        EXPECT_GE(now, 1);
        EXPECT_LE(now, perHiddenFrame) << "frame " << frames;
        made += now;
        ++frames;
    }
    // The frame that finishes the form also times getting it ready for blits.
    EXPECT_GE(made, strips);
    EXPECT_EQ(frames, (strips + perHiddenFrame - 1) / perHiddenFrame) << "a cover over it is worth keeping until then";

    // Shown, the form is ready and drawn in one copy, row for row SDL's stretch of the picture.
    EXPECT_EQ(StripsInFrame({picture}, false), 0);
    EXPECT_EQ(device->LastFrameStats().preparedCopies, 1);
    std::string error;
    const auto shown = device->ReadPixels(error);
    ASSERT_TRUE(shown) << error;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->Pixels().data()), kW / 2,
                                                           kH / 2, 32, kW * 2, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, expected, nullptr), 0) << SDL_GetError();
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const auto* want = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch + x * 4;
            const std::uint8_t* got = shown->Pixels().data() + (static_cast<std::size_t>(y) * kW + x) * 4;
            differing += want[0] != got[0] || want[1] != got[1] || want[2] != got[2];
        }
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(from);
    SDL_FreeSurface(expected);
}

TEST_F(PreparationBudget, AShownFrameKeepsToItsSmallerShareAndAFormLeftHalfMadeStartsAgain) {
    const auto first = Picture(1), second = Picture(2);
    const int perShownFrame = static_cast<int>(std::ceil(SdlRenderDevice::kShownPreparingMs / kStepMs));
    EXPECT_EQ(StripsInFrame({first, second}, false), 0);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(StripsInFrame({first, second}, false), perShownFrame) << "one budget for both pictures";
    // A picture missing from a frame is no longer steady: what was made of it is dropped.
    EXPECT_EQ(StripsInFrame({second}, false), perShownFrame);
    EXPECT_EQ(StripsInFrame({first}, false), 0);
    EXPECT_EQ(StripsInFrame({first}, false), perShownFrame);
}

} // namespace
} // namespace Platform
