// The one place that turns PNG files into pixels and back (SDL_image).
#include "platform/render/Image.h"

#include "platform/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>

namespace Platform {
namespace {
// Atomic because pictures are also built on decoding threads. Counting starts at 1, which leaves 0
// to default-constructed pictures.
std::uint64_t NextImageId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

// A negative side becomes 0 and gives an empty picture. The source size is copied from width_ and
// height_, which works because those members are declared first.
Image::Image(int width, int height, Rgba fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), sourceWidth_(width_), sourceHeight_(height_),
      id_(NextImageId()) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    const std::uint8_t px[4] = {Rgba::ToByte(fill.r), Rgba::ToByte(fill.g), Rgba::ToByte(fill.b), Rgba::ToByte(fill.a)};
    opaque_ = px[3] == 255 && !pixels_.empty();
    if ((px[0] | px[1] | px[2] | px[3]) == 0) return; // already clear
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

// The constructor is private, so std::make_shared could not call it.
std::shared_ptr<Image> Image::Adopt(int width, int height, std::vector<std::uint8_t>&& pixels, int sourceWidth,
                                    int sourceHeight) {
    return std::shared_ptr<Image>(new Image(AdoptTag{}, width, height, std::move(pixels), sourceWidth, sourceHeight));
}

// The source size is never below the picture's own: 0 for a 512-wide picture gives 512 (not
// reduced), while 2048 stays 2048 and makes IsReduced() true.
Image::Image(AdoptTag, int width, int height, std::vector<std::uint8_t>&& pixels, int sourceWidth, int sourceHeight)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), sourceWidth_(std::max(sourceWidth, width_)),
      sourceHeight_(std::max(sourceHeight, height_)), id_(NextImageId()), pixels_(std::move(pixels)) {
    // Makes the buffer fit the stated size whatever was passed in: a short one is padded with zero
    // bytes, a long one cut. PixelAt and SetPixel index without a further check because of this.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Decoded on a worker thread, so the look at every alpha byte costs the frame nothing.
    std::uint8_t alpha = 255;
    // A value below 255 lacks at least one bit, and AND never sets it again, so a single 254
    // leaves the result at 254 or lower.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) alpha &= pixels_[i];
    opaque_ = alpha == 255 && !pixels_.empty();
}

Rgba Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba::Clear();
    // Four bytes per pixel, row by row: in a picture 4 wide, (2, 1) starts at byte (1 * 4 + 2) * 4
    // = 24.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = Rgba::ToByte(c.r);
    p[1] = Rgba::ToByte(c.g);
    p[2] = Rgba::ToByte(c.b);
    p[3] = Rgba::ToByte(c.a);
}

std::shared_ptr<Image> LoadPng(const std::filesystem::path& file, std::string& error) {
    // A picture of its own (the caller may change it), not the shared one.
    return ImageDecoder::DecodeFile(file, error);
}

bool SavePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.IsEmpty()) {
        error = file.string() + ": nothing to write (empty picture)";
        return false;
    }
    // The surface borrows the picture's bytes instead of copying them, so the picture must outlive
    // it. The const_cast is only there because SDL takes a non-const pointer; saving just reads.
    // RGBA32 means the byte order R, G, B, A on any machine.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Pixels().data()), image.Width(),
                                           image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = file.string() + ": cannot prepare the picture (" + SDL_GetError() + ")";
        return false;
    }
    // Written beside the target and renamed, so a reader never sees half a PNG.
    std::filesystem::path temp = file;
    temp += ".partial";
    int rc = IMG_SavePNG(surface, temp.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = file.string() + ": cannot write the PNG (" + IMG_GetError() + ")";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    // The temporary file lies in the target's own directory, so the rename stays within one
    // directory and replaces an earlier file of that name.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = file.string() + ": cannot write the PNG (" + ec.message() + ")";
        // Comes after the message is built, because remove overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace Platform
