/*
 * Picks the content and generated folders from an ordered candidate list and two optional override
 * values. Find feeds the environment into Choose, which does the deciding and touches the disk
 * only to test what exists.
 */
#include "platform/services/ContentLocation.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace Platform {
namespace {

bool HasContent(const std::filesystem::path& folder) {
    std::error_code ec;
    // Without the empty check, an empty folder would mean project.json in the working directory.
    // The error code keeps a failed lookup from throwing.
    return !folder.empty() && std::filesystem::is_regular_file(folder / "project.json", ec);
}

bool IsFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

} // namespace

std::optional<ContentFolders> ContentLocation::Choose(const std::vector<ContentFolders>& candidates,
                                                      const char* contentValue, const char* generatedValue) {
    const bool contentOverridden = contentValue && *contentValue;
    const ContentFolders* found = nullptr;
    // Searched even when the content is overridden, because the match still supplies the generated
    // folder.
    for (const ContentFolders& candidate : candidates) {
        if (HasContent(candidate.content)) {
            found = &candidate;
            break;
        }
    }
    if (!found && !contentOverridden) return std::nullopt;
    ContentFolders chosen;
    // The override is taken as it is, without looking for project.json; otherwise found is
    // non-null, thanks to the return above.
    chosen.content = contentOverridden ? std::filesystem::path(contentValue) : found->content;
    if (generatedValue && *generatedValue) {
        chosen.generated = generatedValue;
    } else if (found) {
        chosen.generated = found->generated;
    } else {
        for (const ContentFolders& candidate : candidates) {
            if (IsFolder(candidate.generated)) {
                chosen.generated = candidate.generated;
                break;
            }
        }
    }
    return chosen;
}

std::optional<ContentFolders> ContentLocation::Find(const std::vector<ContentFolders>& candidates) {
    return Choose(candidates, std::getenv(kContentVariable), std::getenv(kGeneratedVariable));
}

std::filesystem::path ContentLocation::ExecutableFolder() {
    // SDL reads the program's own path (/proc/self/exe on Linux); it needs no SDL_Init.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL allocated the string, so SDL must free it; the path already holds its own copy.
    SDL_free(base);
    return folder;
}

} // namespace Platform
