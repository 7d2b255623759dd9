#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Deepest nesting of arrays and objects a content file may have. Content is read by recursive
/// code (object trees, records, error texts), so a deeper file is refused instead of overflowing
/// the stack.
inline constexpr std::size_t kMaxContentJsonDepth = 128;

/// Parses the text of a content file. Syntax errors, numbers beyond the range of a double and
/// nesting deeper than `maxDepth` are errors of `file` at the JSON pointer where they occur;
/// nothing throws.
[[nodiscard]] std::optional<ContentValue> ParseContentJson(std::string_view text, const std::string& file,
                                                           ContentReport& report,
                                                           std::size_t maxDepth = kMaxContentJsonDepth);

/// The JSON pointer of an object member under `parent` ("/a" + "b~/c" gives "/a/b~0~1c").
[[nodiscard]] std::string JsonPointerChild(const std::string& parent, std::string_view key);

} // namespace Platform
