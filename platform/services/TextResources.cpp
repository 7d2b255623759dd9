/*
 * Turns a resource name into a file in the content folder and reads it. Both Find and Load check
 * the name first; Load then reads whatever Find picked, so the two agree on which file a name
 * means.
 */
#include "platform/services/TextResources.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

#include <system_error>

namespace Platform {
namespace {

// Resource names come from content and code; keeping them inside the content folder means a
// bad name can never read an arbitrary file.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    // Whole path parts are compared, so notes..old passes while a/../b is refused.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

bool IsFile(const std::filesystem::path& path) {
    // The error_code overload turns a file system error into false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

TextResources::TextResources(std::filesystem::path contentFolder) : contentFolder(std::move(contentFolder)) {}

std::optional<std::filesystem::path> TextResources::Find(std::string_view name) const {
    if (!IsSafeName(name)) return std::nullopt;
    std::filesystem::path exact = contentFolder / name;
    if (IsFile(exact)) return exact;
    for (const char* extension : kExtensions) {
        std::filesystem::path candidate = exact;
        // += appends rather than replacing, so levels.v2 becomes levels.v2.csv, not levels.csv.
        candidate += extension;
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> TextResources::Load(std::string_view name) const {
    // Find refuses the same names silently; checking here as well is what produces the warning.
    if (!IsSafeName(name)) {
        Log::Warning("Text resources: refusing the name \"" + std::string(name) +
                     "\": a resource name must stay inside " + contentFolder.string());
        return std::nullopt;
    }
    std::optional<std::filesystem::path> file = Find(name);
    if (!file) return std::nullopt;
    std::string error;
    std::optional<std::string> text = ReadWholeFile(*file, error);
    if (!text) Log::Warning("Text resources: cannot read \"" + std::string(name) + "\" (" + error + ")");
    return text;
}

} // namespace Platform
