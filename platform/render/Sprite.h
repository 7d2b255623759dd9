#pragma once

#include "platform/engine/Vec2.h"
#include "platform/render/Image.h"

#include <memory>
#include <string>

namespace Platform {

class ContentDatabase;

/// A picture placed in the world: an image, the pivot it turns about (normalised, (0, 0) the
/// lower-left corner, (0.5, 0.5) the centre) and how many of its pixels make one world unit.
/// Content sprites are PNG files; an optional sidecar "<file>.png.json" holds
/// {"pivot": [x, y], "pixelsPerUnit": n}.
class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite(std::shared_ptr<const Image> image, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit,
           std::string path = {});

    [[nodiscard]] const std::shared_ptr<const Image>& GetImage() const { return image_; }
    [[nodiscard]] Vec2 Pivot() const { return pivot_; }
    [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit_; }
    /// The content path it was loaded from ("" for sprites made in code).
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Size in world units.
    [[nodiscard]] Vec2 SizeUnits() const;

    /// A sprite of one colour (tests, placeholders).
    [[nodiscard]] static std::shared_ptr<Sprite> Solid(int widthPixels, int heightPixels, Rgba colour,
                                                       float pixelsPerUnit = kDefaultPixelsPerUnit);
    /// Loads a content PNG (and its sidecar); nullptr and a message naming the file on failure.
    [[nodiscard]] static std::shared_ptr<Sprite> Load(ContentDatabase& db, const std::string& path, std::string& error);

private:
    std::shared_ptr<const Image> image_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string path_;
};

} // namespace Platform
