// Pictures blitted straight onto the software renderer's surface: against SDL's own blending of
// the same picture, and through the offscreen device as the frame renderer draws them.
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/BlitSurface.h"
#include "platform/backend/sdl/SdlRenderDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

// Side of the square test picture. Backdrops are 20 pixels larger each way, so it fits whole at
// the offsets used.
constexpr int kSize = 48;

// A picture with every kind of pixel: a clear band, an opaque block and see-through gradients.
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> p(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* px = &p[(y * kSize + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 5);
            px[1] = static_cast<std::uint8_t>(y * 5);
            px[2] = 200;
            // Rows 0 to 7 are clear, the 16 left columns below them opaque, the rest mixed: at x
            // 20, y 10 the alpha is 850 % 256 = 82. Colours are not multiplied by alpha, as SDL's
            // blending expects.
            px[3] = y < 8 ? 0 : (x < 16 ? 255 : static_cast<std::uint8_t>((x * 37 + y * 11) % 256));
        }
    }
    return p;
}

// The caller frees the surface. At 68 pixels a side no gradient wraps: red falls from 255 to 54
// and blue rises from 0 to 201.
SDL_Surface* Backdrop() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize + 20, kSize + 20, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by the pitch, since a surface may pad them.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(255 - x * 3);
            row[4 * x + 1] = 90;
            row[4 * x + 2] = static_cast<std::uint8_t>(y * 3);
            row[4 * x + 3] = 255;
        }
    }
    return s;
}

// The largest difference of a colour channel between two surfaces of the same size.
int LargestDifference(const SDL_Surface* a, const SDL_Surface* b) {
    int most = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w * 4; ++x) {
            // The fourth byte is alpha, or the unused byte of an RGB888 surface on a little-endian
            // machine, so it says nothing about the colour.
            if (x % 4 == 3) continue;
            // The bytes are widened to int before the subtraction, so a negative difference
            // survives until abs.
            const int d = std::abs(static_cast<const std::uint8_t*>(a->pixels)[y * a->pitch + x] -
                                   static_cast<const std::uint8_t*>(b->pixels)[y * b->pitch + x]);
            most = std::max(most, d);
        }
    }
    return most;
}

TEST(BlitSurface, BlendsAsSdlDoesAtEveryStrengthEncodedOrNot) {
    const std::vector<std::uint8_t> pixels = Picture();
    // This surface points into the vector without copying it, so the vector has to outlive it.
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), kSize, kSize,
                                                                32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(reference, SDL_BLENDMODE_BLEND);
    auto picture = BlitSurface::Over(pixels.data(), kSize, kSize, false);
    ASSERT_TRUE(picture);
    // One budget lives through the loop; its frame number is how the picture can tell a strength
    // that held from one that is new.
    BlitSurface::Budget budget;
    // Each strength steady over frames, so that it is encoded from its second frame; an animated
    // strength changes every frame.
    for (const Uint8 alpha : {255, 255, 255, 128, 128, 128, 40, 41, 42, 255}) {
        ++budget.frame;
        // Over a million pixels against the picture's 2304, so the budget never limits encoding in
        // this test.
        budget.encodePixels = 1 << 20;
        SDL_Surface* expected = Backdrop();
        SDL_Surface* drawn = Backdrop();
        // Made anew for each frame, because SDL writes the clipped area back into it.
        SDL_Rect at{7, 9, 0, 0};
        SDL_SetSurfaceAlphaMod(reference, alpha);
        ASSERT_EQ(SDL_BlitSurface(reference, nullptr, expected, &at), 0);
        ASSERT_TRUE(picture->Draw(drawn, nullptr, 7, 9, alpha, budget));
        // Up to 2 levels of 255 are allowed for different rounding, in plain and encoded drawing
        // alike.
        EXPECT_LE(LargestDifference(expected, drawn), 2) << "alpha " << int(alpha) << " frame " << budget.frame;
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(expected);
    }
    // Strength 255 held through frames 1 to 3, while 42 was drawn in frame 9 alone.
    EXPECT_TRUE(picture->IsEncoded(255));
    EXPECT_FALSE(picture->IsEncoded(42)) << "a strength drawn in one frame only is not worth encoding";
    SDL_FreeSurface(reference);
}

TEST(BlitSurface, EncodesWithinTheFramesBudgetAndKeepsToTheClip) {
    const std::vector<std::uint8_t> pixels = Picture();
    auto picture = BlitSurface::Over(pixels.data(), kSize, kSize, false);
    SDL_Surface* target = Backdrop();
    SDL_Surface* untouched = Backdrop();
    // Frame 1 with no pixels to spend. The next frames draw at the same place and strength, so
    // only the budget decides when encoding happens.
    BlitSurface::Budget budget{1, 0};
    const SDL_Rect clip{0, 0, 5, 5}; // away from where the picture lands
    SDL_SetClipRect(target, &clip);
    ASSERT_TRUE(picture->Draw(target, nullptr, 10, 10, 255, budget));
    // The strength now holds for a second frame and would be encoded if there were pixels left.
    budget = {2, 0};
    ASSERT_TRUE(picture->Draw(target, nullptr, 10, 10, 255, budget));
    EXPECT_FALSE(picture->IsEncoded(255)) << "no budget left this frame";
    // Exactly the picture's 2304 pixels. The last argument of the call below asks for the
    // preparation only.
    budget = {3, kSize * kSize};
    ASSERT_TRUE(picture->Draw(target, nullptr, 10, 10, 255, budget, false));
    EXPECT_TRUE(picture->IsEncoded(255)) << "made ready without drawing";
    // Encoding is charged to the caller's budget, so what follows in the same frame finds it
    // spent.
    EXPECT_LE(budget.encodePixels, 0);
    EXPECT_EQ(LargestDifference(target, untouched), 0) << "nothing drawn outside the clip";
    // A picture larger than the budget takes it whole, unless something else was encoded first.
    auto large = BlitSurface::Over(pixels.data(), kSize, kSize, false);
    // A null clip opens the whole surface again.
    SDL_SetClipRect(target, nullptr);
    // Frame 4 only introduces the strength for this second picture. 100 pixels are far fewer than
    // its 2304.
    budget = {4, 100};
    ASSERT_TRUE(large->Draw(target, nullptr, 10, 10, 255, budget));
    // The third value says something was already encoded in this frame, so the oversized picture
    // has to wait; it is still drawn.
    budget = {5, 100, true};
    ASSERT_TRUE(large->Draw(target, nullptr, 10, 10, 255, budget));
    EXPECT_FALSE(large->IsEncoded(255));
    // Nothing was encoded yet this time, so the picture may overrun the budget. Otherwise one
    // larger than each frame's budget would never be encoded.
    budget = {6, 100};
    ASSERT_TRUE(large->Draw(target, nullptr, 10, 10, 255, budget));
    EXPECT_TRUE(large->IsEncoded(255));
    SDL_FreeSurface(untouched);
    SDL_FreeSurface(target);
}

// A window's surface is RGB888: an opaque picture drawn onto it is kept in that format, and the
// pixels are those a converting copy gives, clipped and partial copies included.
TEST(BlitSurface, AnOpaquePictureDrawnIntoAnotherFormatIsKeptInItAndLooksTheSame) {
    std::vector<std::uint8_t> pixels = Picture();
    // Every alpha byte becomes 255, which the true passed to Over below declares.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    auto picture = BlitSurface::Over(pixels.data(), kSize, kSize, true);
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, kSize + 20, kSize + 20, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kSize + 20, kSize + 20, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* plain =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    // Without blending SDL only copies and converts, giving the reference to match.
    SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_NONE);
    const SDL_Rect part{4, 6, 30, 20};
    // Both copies are cut: the full one reaches x 58 and y 58, the partial one rows 40 to 59,
    // while the clip ends at x 40 and y 50.
    const SDL_Rect clip{0, 0, 40, 50};
    // Both surfaces begin with the same colour and clip, so any difference comes from the drawing.
    for (SDL_Surface* s : {reference, target}) {
        SDL_FillRect(s, nullptr, 0x123456);
        SDL_SetClipRect(s, &clip);
    }
    SDL_Rect at{10, 10, 0, 0}, partAt{3, 40, 0, 0};
    // The two copies overlap, so they are made in the same order on both surfaces.
    SDL_BlitSurface(plain, nullptr, reference, &at);
    SDL_BlitSurface(plain, &part, reference, &partAt);
    // There are no pixels for encoding, and the copy in the target's format is made all the same.
    BlitSurface::Budget budget{1, 0};
    ASSERT_TRUE(picture->Draw(target, nullptr, 10, 10, 255, budget));
    ASSERT_TRUE(picture->Draw(target, &part, 3, 40, 255, budget));
    EXPECT_TRUE(picture->HasCopyIn(SDL_PIXELFORMAT_RGB888));
    EXPECT_FALSE(picture->HasCopyIn(SDL_PIXELFORMAT_RGBA32));
    // No blending takes place, so there is no rounding to allow for and the match must be exact.
    EXPECT_EQ(LargestDifference(target, reference), 0);
    for (SDL_Surface* s : {plain, target, reference}) SDL_FreeSurface(s);
}

// Whole frames through the offscreen device, as the frame renderer sends them.
class DeviceBlits : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;

    void SetUp() override {
        std::string error;
        device = CreateOffscreenRenderDevice(kW, kH, error);
        ASSERT_TRUE(device) << error;
    }

    // An upright quad of the picture's own size with its lower-left corner at (x, y).
    void Quad(const std::shared_ptr<const Image>& image, float x, float y, Rgba colour) {
        // At its own size each pixel of the image covers one of the output, which lets the device
        // blit it instead of scaling.
        const float w = static_cast<float>(image->Width()), h = static_cast<float>(image->Height());
        // Positions count upwards but image rows downwards, so the lower corners take texture row
        // 1 and the upper ones 0.
        const DeviceVertex v[4] = {{{x, y}, colour, {0, 1}},
                                   {{x + w, y}, colour, {1, 1}},
                                   {{x + w, y + h}, colour, {1, 0}},
                                   {{x, y + h}, colour, {0, 0}}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        device->DrawTriangles(image, v, 4, indices, 6);
    }
    void Fill(Rect area, Rgba colour) {
        // Without an image only the vertex colour counts, so the texture positions stay zero.
        const DeviceVertex v[4] = {{{area.x, area.y}, colour, {}},
                                   {{area.XMax(), area.y}, colour, {}},
                                   {{area.XMax(), area.YMax()}, colour, {}},
                                   {{area.x, area.YMax()}, colour, {}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        device->DrawTriangles(nullptr, v, 4, indices, 6);
    }
    std::shared_ptr<Image> Pixels() {
        std::string error;
        auto frame = device->ReadPixels(error);
        // Not a fatal check, since the method has to return a value; after a failure the caller
        // gets null.
        EXPECT_TRUE(frame) << error;
        return frame;
    }
    [[nodiscard]] const SdlRenderDevice::FrameStats& Stats() const {
        // Relies on the offscreen device being an SdlRenderDevice, as a static cast does not check
        // it.
        return static_cast<const SdlRenderDevice&>(*device).LastFrameStats();
    }
    // Compares colour only, not alpha. 2.5 levels let a channel be off by 2 of 255 but not by 3.
    static bool Near(Rgba a, Rgba b, float tolerance = 2.5f / 255.0f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    std::unique_ptr<RenderDevice> device;
};

TEST_F(DeviceBlits, OpaqueHidesWhatIsUnderItAndSeeThroughBlendsAtItsPlace) {
    auto under = std::make_shared<Image>(40, 30, Rgba{0.0f, 0.0f, 1.0f, 1.0f});
    auto cover = std::make_shared<Image>(10, 8, Rgba{1.0f, 0.0f, 0.0f, 1.0f});
    auto glass = std::make_shared<Image>(10, 8, Rgba{0.0f, 1.0f, 0.0f, 0.5f});
    for (int frame = 0; frame < 3; ++frame) { // drawn, then encoded
        device->BeginFrame(Rgba::Black());
        Quad(under, 4, 4, Rgba::White());
        Quad(cover, 7, 9, Rgba::White());
        Quad(glass, 25, 9, Rgba::White());
        auto pixels = Pixels();
        // Each picture is copied straight to the surface, the two opaque ones and the see-through
        // one alike.
        EXPECT_EQ(Stats().blits, 3);
        // Rows count from the top: the cover spans x 7..16 and rows 48-17 .. 48-10.
        EXPECT_EQ(pixels->PixelAt(7, kH - 17), (Rgba{1, 0, 0, 1})) << "frame " << frame;
        EXPECT_EQ(pixels->PixelAt(16, kH - 10), (Rgba{1, 0, 0, 1}));
        EXPECT_EQ(pixels->PixelAt(17, kH - 10), (Rgba{0, 0, 1, 1})) << "no further right";
        EXPECT_EQ(pixels->PixelAt(7, kH - 18), (Rgba{0, 0, 1, 1})) << "no higher up";
        // Half-strength green over blue leaves half of each. The tolerance is needed because 0.5
        // falls between two byte values.
        EXPECT_TRUE(Near(pixels->PixelAt(30, kH - 12), Rgba{0.0f, 0.5f, 0.5f, 1.0f})) << "frame " << frame;
        EXPECT_EQ(pixels->PixelAt(2, 2), Rgba::Black()) << "outside every picture";
    }
    // The statistics are those of the third frame, by which time the glass has held still twice.
    EXPECT_GE(Stats().encodedBlits, 1) << "the see-through picture is encoded once steady";
}

TEST_F(DeviceBlits, AnimatedStrengthAndBlendedFillsMatchPlainBlending) {
    auto glow = std::make_shared<Image>(20, 20, Rgba{1.0f, 1.0f, 1.0f, 0.8f});
    // Only 0.6 comes twice in a row, so both a steady strength and changing ones are blended.
    const float alphas[] = {1.0f, 0.6f, 0.6f, 0.3f, 0.9f};
    for (const float alpha : alphas) {
        device->BeginFrame(Rgba{0.2f, 0.2f, 0.2f, 1.0f});
        Quad(glow, 10, 10, Rgba{1, 1, 1, alpha});
        Fill({40, 0, 24, 48}, Rgba{1.0f, 0.5f, 0.0f, 0.4f});
        auto pixels = Pixels();
        // The picture's own alpha times the vertex's: at 0.6 it is 0.48, and the grey 0.2 becomes
        // 0.2 + 0.8 * 0.48 = 0.584.
        const float a = 0.8f * alpha;
        EXPECT_TRUE(Near(pixels->PixelAt(15, kH - 15), Rgba{0.2f + 0.8f * a, 0.2f + 0.8f * a, 0.2f + 0.8f * a, 1}))
            << "alpha " << alpha;
        // Each channel moves 0.4 of the way to the fill: red to 0.52, green to 0.32, blue down to
        // 0.12.
        EXPECT_TRUE(Near(pixels->PixelAt(50, 20), Rgba{0.2f + 0.8f * 0.4f, 0.2f + 0.3f * 0.4f, 0.2f * 0.6f, 1}));
        // Column 39 is the last before the fill. Half a level of tolerance means the cleared
        // colour must be there unchanged.
        EXPECT_TRUE(Near(pixels->PixelAt(39, 20), Rgba{0.2f, 0.2f, 0.2f, 1.0f}, 0.5f / 255.0f))
            << "the fill stays in its rectangle";
    }
}

TEST_F(DeviceBlits, ADimmedBackdropLooksTheSameOnceItIsPrepared) {
    // A see-through fill right over an opaque picture (a backdrop dimmed behind a panel), then a
    // picture over both; only the part of the fill over the backdrop can be prepared.
    std::vector<std::uint8_t> stripes(40 * 30 * 4);
    // Colours vary from pixel to pixel, so a prepared copy that is shifted by even one would show
    // up.
    for (std::size_t i = 0; i < stripes.size(); i += 4) {
        stripes[i] = static_cast<std::uint8_t>(i % 251);
        stripes[i + 1] = 200;
        stripes[i + 2] = static_cast<std::uint8_t>(i / 97 % 256);
        stripes[i + 3] = 255;
    }
    auto backdrop = Image::Adopt(40, 30, std::move(stripes));
    auto badge = std::make_shared<Image>(6, 6, Rgba{1, 1, 1, 1});
    std::shared_ptr<Image> first;
    for (int frame = 0; frame < 4; ++frame) {
        device->BeginFrame(Rgba::Black());
        Quad(backdrop, 2, 3, Rgba::White());
        // Covers exactly the backdrop's rectangle, from (2, 3) and 40 by 30.
        Fill({2, 3, 40, 30}, Rgba{0.1f, 0.0f, 0.3f, 0.6f});
        Quad(badge, 10, 10, Rgba::White());
        auto pixels = Pixels();
        // The first frame cannot use anything prepared, so it is checked by arithmetic and then
        // serves as the model for the others.
        if (!first) {
            first = pixels;
            // The same spot in two systems: output column 22 less the backdrop's 2 is 20, and row
            // 15 from the bottom less its 3 is 12. Image rows count from the top, hence 30 - 1 -
            // 12.
            const Rgba under = backdrop->PixelAt(20, 30 - 1 - 12), dimmed = pixels->PixelAt(22, kH - 1 - 15);
            // A fill of strength 0.6 keeps 0.4 of the backdrop and adds 0.1 * 0.6 = 0.06 to red
            // and 0.3 * 0.6 = 0.18 to blue.
            EXPECT_TRUE(Near(dimmed, Rgba{under.r * 0.4f + 0.06f, under.g * 0.4f, under.b * 0.4f + 0.18f, 1}))
                << "the fill blends over the backdrop";
            continue;
        }
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_TRUE(Near(pixels->PixelAt(x, y), first->PixelAt(x, y)))
                    << "frame " << frame << " at " << x << ", " << y;
    }
    EXPECT_EQ(first->PixelAt(12, kH - 12), (Rgba{1, 1, 1, 1})) << "the picture over the fill";
    // Counted in the last frame, when backdrop and fill have held long enough to be one copy.
    EXPECT_EQ(Stats().combinedBlits, 1) << "the backdrop with the fill blended in";
}

TEST_F(DeviceBlits, AHazeOverAnOpaquePictureLooksTheSameAsOneCopyAndFollowsItWhenItMoves) {
    // A picture blending over most of its area right over an opaque one is drawn as one copy of
    // the two once it holds; moved or at another strength it is blended again.
    std::vector<std::uint8_t> stripes(50 * 40 * 4);
    for (std::size_t i = 0; i < stripes.size(); i += 4) {
        stripes[i] = static_cast<std::uint8_t>(i % 241);
        stripes[i + 1] = static_cast<std::uint8_t>(i / 53 % 256);
        stripes[i + 2] = 90;
        stripes[i + 3] = 255;
    }
    auto backdrop = Image::Adopt(50, 40, std::move(stripes));
    auto haze = std::make_shared<Image>(20, 16, Rgba{0.9f, 0.8f, 1.0f, 0.45f});
    struct Frame {
        float x;
        float alpha;
    };
    int combined = 0;
    // Only frames 2, 3, 5 and 7 repeat the one before them. The others move the haze or change its
    // strength, so a stale copy would give wrong pixels there.
    for (const Frame f : {Frame{12, 1}, Frame{12, 1}, Frame{12, 1}, Frame{20, 1}, Frame{20, 1}, Frame{20, 0.5f},
                          Frame{20, 0.5f}, Frame{12, 1}}) {
        device->BeginFrame(Rgba::Black());
        Quad(backdrop, 5, 4, Rgba::White());
        Quad(haze, f.x, 10, Rgba{1, 1, 1, f.alpha});
        auto pixels = Pixels();
        // Goes over the backdrop only: 40 rows from the top edge at kH - 44, and columns 5 to 54.
        for (int y = kH - 44; y < kH - 4; ++y) {
            for (int x = 5; x < 55; ++x) {
                const Rgba under = backdrop->PixelAt(x - 5, y - (kH - 44));
                // The haze is 20 by 16 with its lower edge at 10, so counted from the top it
                // covers rows 22 to 37.
                const bool inHaze = x >= f.x && x < f.x + 20 && y >= kH - 26 && y < kH - 10;
                // 0.45 at full strength, 0.225 at half, and zero outside the haze, where the
                // backdrop must show unchanged.
                const float a = inHaze ? 0.45f * f.alpha : 0.0f;
                const Rgba expected{under.r + (0.9f - under.r) * a, under.g + (0.8f - under.g) * a,
                                    under.b + (1.0f - under.b) * a, 1};
                ASSERT_TRUE(Near(pixels->PixelAt(x, y), expected)) << "haze at " << f.x << ", pixel " << x << ", " << y;
            }
        }
        // Added up over all eight frames, as the pixels are right whether or not a frame used a
        // combined copy.
        combined += Stats().combinedBlits;
    }
    EXPECT_GE(combined, 2) << "drawn as one copy while it held";
}

// A software window renderer gets its pictures blitted onto the window's surface, an
// accelerated one draws them itself: the pixels are the same.
class WindowBlits : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowBlits, AWindowsRendererDrawsPicturesWhicheverDriverItGot) {
    // The hint has to be set before the window is made, and it is reset before a possible skip so
    // that it does not reach other tests.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
    BackendOptions options;
    options.width = 90;
    options.height = 160;
    std::string error;
    auto backend = CreateBackend(options, error);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!backend || !backend->Device()) GTEST_SKIP() << "no window can be opened here: " << error;
    RenderDevice& device = *backend->Device();
    auto glass = std::make_shared<Image>(30, 20, Rgba{1.0f, 1.0f, 1.0f, 0.5f});
    const DeviceVertex v[4] = {{{10, 10}, Rgba::White(), {0, 1}},
                               {{40, 10}, Rgba::White(), {1, 1}},
                               {{40, 30}, Rgba::White(), {1, 0}},
                               {{10, 30}, Rgba::White(), {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Repeated so that the picture is seen both when new and once it has held, when it may be
    // drawn from an encoded form.
    for (int frame = 0; frame < 3; ++frame) {
        device.BeginFrame(Rgba{0.0f, 0.0f, 1.0f, 1.0f});
        device.DrawTriangles(glass, v, 4, indices, 6);
        auto pixels = device.ReadPixels(error);
        ASSERT_TRUE(pixels) << error;
        // The height is asked of the device and the row counted up from the bottom, where the quad
        // spans 10 to 30.
        const Rgba inside = pixels->PixelAt(20, device.Height() - 20);
        // Half-strength white over blue raises red to 0.5 and leaves blue full.
        EXPECT_NEAR(inside.r, 0.5f, 0.02f) << "frame " << frame;
        EXPECT_NEAR(inside.b, 1.0f, 0.02f);
        // Column 50 is right of the quad, which ends at 40, so the background must be untouched.
        EXPECT_EQ(pixels->PixelAt(50, device.Height() - 20), (Rgba{0, 0, 1, 1})) << "frame " << frame;
        // Blits are counted only for the software driver; an accelerated one is held to the pixels
        // alone.
        if (const auto* sdl = dynamic_cast<const SdlRenderDevice*>(&device);
            sdl && sdl->DriverDescription().starts_with("software")) {
            EXPECT_EQ(sdl->LastFrameStats().blits, 1) << sdl->DriverDescription();
        }
        // Comes after the reading, because what a renderer holds once it has presented is not
        // defined.
        device.Present();
    }
}

// "" lets SDL choose (accelerated where it can), "software" asks for its software renderer.
INSTANTIATE_TEST_SUITE_P(Drivers, WindowBlits, ::testing::Values("", "software"));

} // namespace
} // namespace Platform
