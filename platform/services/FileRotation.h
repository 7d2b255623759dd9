#pragma once

#include <cstdint>
#include <filesystem>

namespace Platform {

/// The name the older copy of a rotated file gets: "log.txt" -> "log.1.txt".
[[nodiscard]] std::filesystem::path RotatedPath(const std::filesystem::path& path);

/// When `path` holds `limit` bytes or more, moves it to RotatedPath(path), replacing the older
/// copy, so that a file that only grows stays within twice its limit. True when it moved.
bool RotateWhenFull(const std::filesystem::path& path, std::uintmax_t limit);

} // namespace Platform
