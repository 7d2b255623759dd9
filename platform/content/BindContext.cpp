#include "platform/content/BindContext.h"

#include "platform/content/ContentDatabase.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Platform {

GameObject* BindContext::ResolveObject(const std::string& id, const std::string& pointer) {
    auto it = ids.find(id);
    if (it != ids.end()) return it->second;
    auto count = nameCounts.find(id);
    // A name used twice is left out of ids, so the count is what tells an ambiguous name from a
    // missing one.
    if (count != nameCounts.end() && count->second > 1) {
        Error(pointer, "reference \"" + id + "\" is ambiguous: several objects have that name; give one an \"id\"");
    } else {
        Error(pointer, "reference to a missing object \"" + id + "\"");
    }
    return nullptr;
}

// A referenced content file that is broken has given its own errors, each at its own place:
// they are reported as they are, not once more for every file on the way to it. Other failures
// (a path outside the content folder, a picture that is not a PNG) belong to the reference.
void BindContext::AddLoadError(const std::string& pointer, const std::string& error) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= error.size()) {
        const std::size_t end = std::min(error.find('\n', start), error.size());
        if (end > start) lines.push_back(error.substr(start, end - start));
        start = end + 1;
    }
    const bool ownErrors = !lines.empty() && std::all_of(lines.begin(), lines.end(), ContentReport::IsFormatted);
    if (!ownErrors) return Error(pointer, error);
    for (auto& line : lines) report.AddFormatted(std::move(line));
}

void BindContext::AssetProblem(const std::string& pointer, const std::string& message) {
    if (strictAssets) {
        Error(pointer, message);
    } else {
        Log::Error(file + ": " + pointer + ": " + message);
    }
}

std::shared_ptr<void> BindContext::LoadAsset(std::type_index type, const std::string& path,
                                             const std::string& pointer) {
    if (!database) {
        Error(pointer, "assets cannot be loaded here");
        return nullptr;
    }
    std::string error;
    auto asset = database->LoadAsset(type, path, error);
    if (!asset) AddLoadError(pointer, error);
    return asset;
}

} // namespace Platform
