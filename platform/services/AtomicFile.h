#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Replaces the file at `path` with `bytes` so that a crash or a full disk at any moment leaves
/// either the old or the new content: the bytes go to a temporary file of this writer's own
/// (`<path>.tmp.` and six random characters), are flushed to disk, and the temporary file is then
/// renamed over `path`. A missing folder is created again first. On failure the old file is
/// untouched, the temporary file is removed and `error` says what went wrong.
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string& error);

/// Reads a whole file; std::nullopt (and `error`) when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error);

/// A free name beside `path` for setting a damaged file aside: `path` + `suffix`, else the same
/// followed by ".2", ".3" ... ".100"; empty when all of them exist (nothing earlier is replaced).
[[nodiscard]] std::filesystem::path FreeSetAsidePath(const std::filesystem::path& path, std::string_view suffix);

/// Test seam for read faults (an EIO, a permission refused): while set, every ReadWholeFile first
/// asks the hook; a non-empty answer makes the read fail with that text.
void SetReadFaultForTesting(std::function<std::string(const std::filesystem::path& path)> hook);

/// Test seam for crash-safety tests: while set, every chunk of an atomic write first asks the
/// hook with the number of bytes already written; a false answer makes the write fail there,
/// as a full disk or a crash would.
void SetAtomicWriteFaultForTesting(std::function<bool(std::size_t bytesWritten)> hook);

} // namespace Platform
