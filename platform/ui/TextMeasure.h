#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace Platform {

class Font;

/// Widths of words at a raster size, kept so that wrapping a text again (a new frame, a layout
/// group asking for its height) measures nothing twice. Process-wide; bounded by kMaxEntries,
/// after which it starts over.
class TextMeasure {
public:
    static constexpr std::size_t kMaxEntries = 20000;

    /// The width in raster pixels of text set alone at pixelSize.
    [[nodiscard]] static float Width(Font& font, int pixelSize, std::string_view text);
    /// The width of one space (the advance a space adds between two words).
    [[nodiscard]] static float SpaceWidth(Font& font, int pixelSize);
    /// Measurements made so far (the font was asked for each once).
    [[nodiscard]] static std::uint64_t Misses();
    static void Clear();
};

} // namespace Platform
