#pragma once

#include "platform/engine/Rgba.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// An RGBA picture in memory: 8 bits per channel, straight (not premultiplied) alpha, rows from
/// the top. Textures are made from images by the render device and cached by Id(), so an image
/// is treated as immutable once it has been drawn; make a new one to change the pixels.
class Image {
public:
    Image() = default;
    /// A picture of the given size filled with one colour.
    Image(int width, int height, Rgba fill = Rgba::Clear());
    /// A picture taking over decoded RGBA bytes (width * height * 4, rows from the top); the
    /// source size is that of the file it was reduced from (0: the picture's own).
    [[nodiscard]] static std::shared_ptr<Image> Adopt(int width, int height, std::vector<std::uint8_t>&& pixels,
                                                      int sourceWidth = 0, int sourceHeight = 0);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    /// The size of the file this picture was decoded from: larger than Width() x Height() when
    /// it was reduced to the size it is shown at.
    [[nodiscard]] int SourceWidth() const { return sourceWidth_; }
    [[nodiscard]] int SourceHeight() const { return sourceHeight_; }
    [[nodiscard]] bool IsReduced() const { return sourceWidth_ > width_ || sourceHeight_ > height_; }
    /// Unique per image built in this process; the device's texture cache key.
    [[nodiscard]] std::uint64_t Id() const { return id_; }

    /// Raw RGBA bytes, Width() * Height() * 4, rows from the top.
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    [[nodiscard]] std::vector<std::uint8_t>& MutablePixels() {
        opaque_ = false;
        return pixels_;
    }
    /// True when every pixel is known to be fully opaque (then it can be drawn without blending).
    /// Known for pictures filled with an opaque colour and for decoded pictures.
    [[nodiscard]] bool IsOpaque() const { return opaque_; }

    /// The colour at (x, y) with y counted from the top row; clear outside the picture.
    [[nodiscard]] Rgba PixelAt(int x, int y) const;
    /// Sets one pixel (ignored outside the picture).
    void SetPixel(int x, int y, Rgba colour);

private:
    struct AdoptTag {};
    Image(AdoptTag, int width, int height, std::vector<std::uint8_t>&& pixels, int sourceWidth, int sourceHeight);

    int width_ = 0;
    int height_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    std::uint64_t id_ = 0;
    bool opaque_ = false;
    std::vector<std::uint8_t> pixels_;
};

/// Reads a PNG file; nullptr and a message naming the file when it is missing or broken.
/// Pictures of the same file are decoded once and shared while alive (ImageDecoder).
[[nodiscard]] std::shared_ptr<Image> LoadPng(const std::filesystem::path& file, std::string& error);
/// Writes a PNG file; false and a message naming the file when it cannot be written.
[[nodiscard]] bool SavePng(const Image& image, const std::filesystem::path& file, std::string& error);

} // namespace Platform
