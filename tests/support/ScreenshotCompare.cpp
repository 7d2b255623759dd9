/*
 * Averages a fresh screenshot down to one pixel per block and judges it against a reference that
 * is already stored at that size, so only the screenshot is shrunk. Control runs through loading,
 * shrinking, a missing reference, unequal sizes and a count of differing blocks, and returns at
 * the first step that settles the result. The environment switch is read only after a mismatch, in
 * size or in content, so a matching reference is left untouched.
 */
#include "support/ScreenshotCompare.h"

#include "platform/render/Image.h"

#include <fmt/format.h>

#include <cstdlib>

namespace IlvoTest {
namespace {

// The factor must be at least 1, as it divides the size. Pixels beyond the last full block are
// dropped: with factor 6 a 1080x1920 picture becomes 180x320, and one 1085 wide also becomes 180
// wide.
Platform::Image Shrink(const Platform::Image& image, int factor) {
    const int width = image.Width() / factor;
    const int height = image.Height() / factor;
    Platform::Image out(width, height);
    const auto& pixels = image.Pixels();
    auto& outPixels = out.MutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                const std::size_t row = static_cast<std::size_t>(y * factor + dy) * image.Width();
                for (int dx = 0; dx < factor; ++dx) {
                    const std::size_t at = (row + x * factor + dx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += pixels[at + c];
                }
            }
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            // The integer division rounds down, so a channel sum of 100 over 36 pixels gives 2.
            for (int c = 0; c < 4; ++c) outPixels[at + c] = static_cast<std::uint8_t>(sum[c] / (factor * factor));
        }
    }
    return out;
}

bool UpdateRequested() {
    const char* update = std::getenv("ILVO_UPDATE_SCREENSHOTS");
    return update && std::string(update) == "1";
}

} // namespace

::testing::AssertionResult MatchesReference(const std::filesystem::path& actual, const std::filesystem::path& reference,
                                            const ScreenshotTolerance& tolerance) {
    std::string error;
    const auto shot = Platform::LoadPng(actual, error);
    if (!shot) return ::testing::AssertionFailure() << error;
    const Platform::Image shrunk = Shrink(*shot, tolerance.shrink);
    const std::string update = "ILVO_UPDATE_SCREENSHOTS=1 ctest -R ScreenShotsTest (in the build folder)";
    auto write = [&]() -> ::testing::AssertionResult {
        std::filesystem::create_directories(reference.parent_path());
        if (!Platform::SavePng(shrunk, reference, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "wrote the reference " << reference.string();
    };
    if (!std::filesystem::exists(reference)) return write();
    const auto expected = Platform::LoadPng(reference, error);
    if (!expected) return ::testing::AssertionFailure() << error;
    // The loop below uses one index for both pixel buffers, so unequal sizes have to leave here.
    if (expected->Width() != shrunk.Width() || expected->Height() != shrunk.Height()) {
        if (UpdateRequested()) return write();
        return ::testing::AssertionFailure() << fmt::format(
                   "{} is {}x{} shrunk, its reference {} is {}x{}; if the new size is meant, run {}", actual.string(),
                   shrunk.Width(), shrunk.Height(), reference.string(), expected->Width(), expected->Height(), update);
    }
    Platform::Image diff(shrunk.Width(), shrunk.Height(), Platform::Rgba{0, 0, 0, 1});
    int differing = 0;
    const auto& a = shrunk.Pixels();
    const auto& b = expected->Pixels();
    for (int y = 0; y < shrunk.Height(); ++y) {
        for (int x = 0; x < shrunk.Width(); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * shrunk.Width() + x) * 4;
            int worst = 0;
            // The channel that moved furthest decides for the whole block, alpha included. With a
            // channelDelta of 40, a move of 40 still passes and 41 counts.
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[at + c]) - int(b[at + c])));
            if (worst > tolerance.channelDelta) {
                ++differing;
                diff.SetPixel(x, y, Platform::Rgba{1, 0, 0, 1});
            }
        }
    }
    const int blocks = shrunk.Width() * shrunk.Height();
    // A picture smaller than one block has no blocks and gets share 0 instead of a division by
    // zero. At 180x320 there are 57600 blocks, so a limit of 0.002 lets 115 differ and fails at
    // 116.
    const double share = blocks > 0 ? double(differing) / blocks : 0.0;
    if (share <= tolerance.differing) return ::testing::AssertionSuccess();
    // Only a reference that no longer matches is written again, so a meant change touches only
    // the pictures it changes.
    if (UpdateRequested()) return write();
    std::filesystem::path diffFile = actual;
    diffFile.replace_filename(actual.stem().string() + "_diff.png");
    // If the diff picture can't be saved, the reason takes the place of its path in the failure
    // message.
    if (!Platform::SavePng(diff, diffFile, error)) diffFile = error;
    return ::testing::AssertionFailure() << fmt::format(
               "{} differs from {} in {:.1f} % of its blocks (at most {:.1f} % may): see {}; if the change is "
               "meant, look at the new picture and run {}",
               actual.string(), reference.string(), share * 100, tolerance.differing * 100, diffFile.string(), update);
}

} // namespace IlvoTest
