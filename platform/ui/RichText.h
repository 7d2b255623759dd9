#pragma once

#include "platform/engine/Rgba.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// A piece of text with one style.
struct TextSpan {
    std::string text;
    Rgba color;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextSpan&) const = default;
};

/// Rich-text markup of user-interface texts: <b>…</b>, <i>…</i> and <color=X>…</color> with X
/// "#rrggbb", "#rrggbbaa" or a colour name (red, green, blue, yellow, white, black, grey,
/// orange, cyan, magenta), optionally in quotes. Tags nest; a closing tag closes the innermost
/// open tag of its kind only when that is the innermost tag of all. Anything else that looks
/// like a tag (an unknown name, a bad colour, a closing tag without its opening, an opening
/// tag never closed) is shown as it is written.
namespace RichText {

/// Splits text into styled spans; adjacent spans of the same style are merged, empty ones
/// dropped.
[[nodiscard]] std::vector<TextSpan> Parse(std::string_view text, Rgba baseColor, bool baseBold = false,
                                          bool baseItalic = false);
/// The text without its markup (as Parse would show it).
[[nodiscard]] std::string Strip(std::string_view text);
/// A colour value as the color tag reads it, or nullopt.
[[nodiscard]] std::optional<Rgba> ParseColor(std::string_view value);

} // namespace RichText
} // namespace Platform
