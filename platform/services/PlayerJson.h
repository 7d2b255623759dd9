#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Deepest nesting of arrays and objects accepted in a JSON file the game keeps for the player
/// (preferences, the notification store); the game writes at most three levels.
inline constexpr int kMaxPlayerJsonDepth = 64;

/// Parses a player file's JSON text without recursion, so no depth of nesting can exhaust the
/// stack; nesting deeper than kMaxPlayerJsonDepth is refused like a syntax error. std::nullopt
/// and `error` (naming the place) when the text is refused.
[[nodiscard]] std::optional<nlohmann::json> ParsePlayerJson(std::string_view text, std::string& error);

} // namespace Platform
