#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Platform {

class GameObject;
class ContentDatabase;

/// State of one content file being read into objects: where errors go, how assets are found,
/// and the references that are resolved once every object of the file exists.
struct BindContext {
    BindContext(ContentReport& r, std::string f, ContentDatabase* db) : report(r), file(std::move(f)), database(db) {}

    ContentReport& report;
    std::string file;
    ContentDatabase* database = nullptr;
    /// Object ids of the file (explicit "id", else unique names); empty for data assets.
    std::unordered_map<std::string, GameObject*> ids;
    std::unordered_map<std::string, int> nameCounts;
    bool objectRefsAllowed = false;
    /// When set (the content checker), assets the game would merely skip with a logged error,
    /// such as a missing picture, count as errors of the file.
    bool strictAssets = false;
    /// Reports a missing or broken asset: an error of the file when strict, else a log line.
    void AssetProblem(const std::string& pointer, const std::string& message);
    std::vector<std::function<void()>> fixups;

    void Error(const std::string& pointer, const std::string& message) { report.Add(file, pointer, message); }
    /// The object a reference names, or nullptr after reporting why.
    GameObject* ResolveObject(const std::string& id, const std::string& pointer);
    /// Reports why a referenced asset could not be loaded.
    void AddLoadError(const std::string& pointer, const std::string& error);
    /// Loads (or finds cached) an asset of the given type; nullptr after reporting why.
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path, const std::string& pointer);
};

/// "expected X, got Y" with the JSON kind of the value found.
std::string Expected(const char* what, const ContentValue& found);

} // namespace Platform
