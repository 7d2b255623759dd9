#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The known name closest to a misspelt one (by edits, ignoring case), or "" when none is close
/// enough to be a likely meaning: at most a third of the word's letters (and at least two) differ.
[[nodiscard]] std::string NearestName(std::string_view word, const std::vector<std::string>& known);

/// " (did you mean X?)" for the nearest known name, or "".
[[nodiscard]] std::string DidYouMean(std::string_view word, const std::vector<std::string>& known);

} // namespace Platform
