/*
 * Keeps the process-wide tables that lead from content names and C++ types to their registered
 * descriptions. Components and assets are keyed by content name, enumerations and loaders by C++
 * type, and componentNames_ leads from a component's C++ type to its name. The Find methods return
 * pointers into map nodes, which stay valid while further types are added.
 */
#include "platform/content/TypeRegistry.h"

#include "platform/services/Log.h"

namespace Platform {

const FieldEntry<Component>* ComponentType::FindField(const std::string& n) const {
    for (const auto& f : fields) {
        // The first match wins if two fields share a name. The pointer lasts only as long as the
        // vector is unchanged.
        if (f.name == n) return &f;
    }
    return nullptr;
}

const MethodEntry* ComponentType::FindMethod(const std::string& n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so a registration can run at any point of start-up and still find
    // it.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::AddComponent(ComponentType type) {
    componentNames_[type.type] = type.name;
    // Copied because the entry is moved into the map, while the name is still needed as the key
    // and for the log line.
    std::string name = type.name;
    if (!components_.emplace(name, std::move(type)).second) {
        Log::Error("Component type registered twice: " + name);
    }
}

void TypeRegistry::AddAsset(AssetType type) {
    std::string name = type.name;
    if (!assets_.emplace(name, std::move(type)).second) Log::Error("Asset type registered twice: " + name);
}

void TypeRegistry::AddEnum(std::type_index type, std::string typeName,
                           std::vector<std::pair<std::string, int>> values) {
    // Assignment, so a later registration of the same enumeration replaces the earlier one;
    // components and assets keep the first instead.
    enums_[type] = {std::move(typeName), std::move(values)};
}

void TypeRegistry::AddAssetLoader(std::type_index type, AssetLoader loader) { loaders_[type] = std::move(loader); }

const ComponentType* TypeRegistry::FindComponent(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
    auto it = componentNames_.find(type);
    return it == componentNames_.end() ? nullptr : FindComponent(it->second);
}

const AssetType* TypeRegistry::FindAsset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

const AssetLoader* TypeRegistry::FindAssetLoader(std::type_index type) const {
    auto it = loaders_.find(type);
    return it == loaders_.end() ? nullptr : &it->second;
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second.second;
}

const std::string& TypeRegistry::EnumName(std::type_index type) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kUnknown = "enumeration";
    auto it = enums_.find(type);
    return it == enums_.end() ? kUnknown : it->second.first;
}

void TypeRegistry::SetExecutionOrder(const std::string& typeName, int order) {
    auto it = components_.find(typeName);
    // Changes the type's entry only; components already built carry their own executionOrder_. An
    // unknown name is ignored.
    if (it != components_.end()) it->second.executionOrder = order;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    // Map order, so the names come out sorted.
    for (const auto& [name, t] : components_) out.push_back(name);
    return out;
}

std::vector<std::string> TypeRegistry::AssetNames() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : assets_) out.push_back(name);
    return out;
}

} // namespace Platform
