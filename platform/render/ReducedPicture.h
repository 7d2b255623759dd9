#pragma once

#include "platform/render/Image.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Platform {

/// A picture's size in pixels; {0, 0} stands for the file's own size.
struct PictureSize {
    int width = 0;
    int height = 0;
    [[nodiscard]] bool IsFull() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

/// Pictures with fewer pixels than this are always decoded whole: reducing them saves little,
/// and they are the ones drawn sharp-edged at odd sizes (icons, sparks, buttons).
inline constexpr int kSmallestReducedPixels = 256 * 256;

/// The size to decode a picture of width x height at when it is shown at `scale` of its own
/// pixels (0.5: a 1080-pixel-wide picture spans 540 output pixels): {0, 0} (whole) for a small
/// picture or a scale of 1 or more, else each side scaled and rounded up.
[[nodiscard]] PictureSize DecodeSizeFor(int width, int height, float scale);

/// Decodes a PNG file straight into a picture of `size` (each side at most the file's), one row
/// at a time, so the file's own size is never held in memory. The picture remembers the
/// file's size (Image::SourceWidth). nullptr and a message naming the file when it is missing or
/// broken. Safe on any thread.
[[nodiscard]] std::shared_ptr<Image> DecodePngReduced(const std::filesystem::path& file, PictureSize size,
                                                      std::string& error);

} // namespace Platform
