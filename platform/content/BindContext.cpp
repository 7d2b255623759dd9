/*
 * Turns the references and asset paths found in a content file into objects and assets, and puts
 * failed lookups in the report at their JSON pointer. Objects are found through ids, which must be
 * filled before a reference is resolved.
 */
#include "platform/content/BindContext.h"

#include "platform/content/ContentDatabase.h"
#include "platform/services/Log.h"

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
    if (!asset) Error(pointer, error);
    return asset;
}

} // namespace Platform
