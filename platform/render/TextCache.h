#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace Platform {

class Font;

/// Rendered text blocks kept between frames, so unchanged text is rasterised (and uploaded as a
/// texture) once. A block not drawn for kKeepFrames frames is dropped.
class TextCache {
public:
    static constexpr std::uint64_t kKeepFrames = 120;

    /// The rendered block (white, alpha from the glyphs); nullptr when the font fails (logged
    /// once per font and text).
    [[nodiscard]] std::shared_ptr<const Image> Rasterize(Font& font, int pixelSize, const std::string& text,
                                                         TextAlignment alignment, int wrapPixels);
    /// Ends a frame: drops blocks that were not used for a while.
    void EndFrame();
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }

private:
    using Key = std::tuple<std::uint64_t, int, int, int, std::string>;
    struct Entry {
        std::shared_ptr<const Image> image;
        std::uint64_t lastUsed = 0;
    };
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
};

} // namespace Platform
