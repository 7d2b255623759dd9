#pragma once

#include "platform/engine/Vec2.h"
#include "platform/render/Image.h"
#include "platform/render/ReducedPicture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

class ContentDatabase;

/// A picture placed in the world: an image, the pivot it turns about (normalised, (0, 0) the
/// lower-left corner, (0.5, 0.5) the centre) and how many of its pixels make one world unit.
/// Content sprites are PNG files; an optional sidecar "<file>.png.json" holds
/// {"pivot": [x, y], "pixelsPerUnit": n}.
///
/// A content sprite reads only the size of its picture when it loads; the pixels are decoded
/// when it is first drawn (or ahead of that by a scene load's prefetch) and can be released
/// again while nothing shows it, to come back on the next draw. A large picture is decoded at
/// the size the window shows it at (ImageDecoder::SizeForView) and decoded again, larger, when
/// the window grows or the picture is drawn larger than it holds (until then the smaller one
/// is drawn); it stays at its larger size until it is released.
class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite(std::shared_ptr<const Image> image, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit,
           std::string path = {});
    /// A sprite of a PNG file whose pixels are decoded on first use.
    Sprite(std::filesystem::path file, int width, int height, Vec2 pivot, float pixelsPerUnit, std::string path);

    /// The picture, decoded now when it is not in memory; null when decoding fails (logged once).
    /// Marks the sprite as shown in the current frame.
    [[nodiscard]] const std::shared_ptr<const Image>& GetImage() const;
    /// Width and height of the picture in pixels, known without decoding it.
    [[nodiscard]] int PixelWidth() const { return width_; }
    [[nodiscard]] int PixelHeight() const { return height_; }
    /// Drops the decoded pixels of a file sprite (no effect on sprites made in code).
    void ReleasePixels() const;
    [[nodiscard]] bool HasPixels() const { return image_ != nullptr; }
    /// The PNG file of a content sprite; empty for sprites made in code.
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }
    /// The frame counter value when GetImage was last called.
    [[nodiscard]] std::uint64_t LastUsedFrame() const { return lastUsed_; }
    /// While on, a large picture that is not in memory is decoded on a worker thread when it is
    /// first asked for, and GetImage gives null (nothing drawn) until the decode has finished,
    /// so that a screen shown for the first time does not stall its frame. Runs that must draw
    /// the same frames every time (headless, fixed steps) leave it off.
    static void SetDecodeLargePicturesOnWorkers(bool on);
    /// Pictures of at least this many pixels are decoded on workers when that is on.
    static constexpr int kWorkerDecodePixels = 512 * 512;
    /// Counts drawn frames; GetImage stamps sprites with it (the frame renderer advances it).
    static void AdvanceFrame();
    [[nodiscard]] static std::uint64_t CurrentFrame();
    [[nodiscard]] Vec2 Pivot() const { return pivot_; }
    [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit_; }
    /// The content path it was loaded from ("" for sprites made in code).
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Size in world units.
    [[nodiscard]] Vec2 SizeUnits() const;

    /// A sprite of one colour (tests, placeholders).
    [[nodiscard]] static std::shared_ptr<Sprite> Solid(int widthPixels, int heightPixels, Rgba colour,
                                                       float pixelsPerUnit = kDefaultPixelsPerUnit);
    /// The content path of a picture's thumbnail, made at build time beside it for card pictures:
    /// "art/level1/cardPreview.png" -> "art/level1/cardPreview.thumb.png".
    [[nodiscard]] static std::string ThumbnailPathOf(const std::string& picturePath);
    /// Loads a content PNG (and its sidecar); nullptr and a message naming the file on failure.
    [[nodiscard]] static std::shared_ptr<Sprite> Load(ContentDatabase& db, const std::string& path, std::string& error);

private:
    // True when the picture in memory has at least the pixels of `size`.
    [[nodiscard]] bool Holds(PictureSize size) const;

    mutable std::shared_ptr<const Image> image_;
    mutable std::uint64_t lastUsed_ = 0;
    mutable std::uint64_t seenEpoch_ = 0; // the decoder's epoch the picture was last checked at
    mutable float drawnScale_ = 0.0f; // the largest share of its pixels it was drawn at
    mutable std::optional<PictureSize> pending_; // the size a worker is decoding it at
    mutable bool failed_ = false;
    std::filesystem::path file_;
    int width_ = 0;
    int height_ = 0;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string path_;
};

} // namespace Platform
