#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

/// The files a bundle made from `folder` holds, as entry names relative to the folder with '/'
/// separators, sorted. Hidden files and folders (starting with '.') are left out.
[[nodiscard]] std::vector<std::string> ListBundleFiles(const std::filesystem::path& folder, std::string& error);

/// Packs every file of `folder` (see ListBundleFiles) into the zip archive `output`. The archive
/// is written beside `output` and renamed over it when complete; entry times are fixed so the same
/// files always give the same bytes. False with `error` on any failure (no partial archive is left).
[[nodiscard]] bool PackBundleFolder(const std::filesystem::path& folder, const std::filesystem::path& output,
                                    std::string& error);

} // namespace Platform
