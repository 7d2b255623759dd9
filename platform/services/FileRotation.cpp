/*
 * Keeps a growing file bounded by renaming it to a single older copy once it reaches a size limit.
 */
#include "platform/services/FileRotation.h"

#include <system_error>

namespace Platform {

std::filesystem::path RotatedPath(const std::filesystem::path& path) {
    std::filesystem::path older = path;
    older.replace_filename(path.stem().string() + ".1" + path.extension().string());
    return older;
}

bool RotateWhenFull(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A missing file also ends here, since file_size reports it through ec.
    if (ec || size < limit) return false;
    std::filesystem::rename(path, RotatedPath(path), ec);
    return !ec;
}

} // namespace Platform
