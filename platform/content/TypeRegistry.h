#pragma once

#include "platform/content/BindContext.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Platform {

class Component;
class DataAsset;

/// A field of a type as content names it.
template <class Base>
struct FieldEntry {
    std::string name;
    std::function<void(Base&, const ContentValue&, BindContext&, const std::string& pointer)> read;
    /// A field content must give (its absence is an error of the object).
    bool required = false;
};

/// A method that content can bind to a control, with its optional argument kind.
enum class HandlerArg { None, Bool, Int, String };
struct MethodEntry {
    std::string name;
    HandlerArg arg = HandlerArg::None;
    std::function<void(Component&, const ContentValue& arg)> invoke;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldEntry<Component>> fields;
    std::vector<MethodEntry> methods;
    [[nodiscard]] const FieldEntry<Component>* FindField(const std::string& n) const;
    [[nodiscard]] const MethodEntry* FindMethod(const std::string& n) const;
};

struct AssetType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<DataAsset>()> create;
    std::vector<FieldEntry<DataAsset>> fields;
    /// True when an asset of this registered type can stand where `wanted` is asked for.
    std::function<bool(const DataAsset&, std::type_index wanted)> isA;
};

/// Loads an asset file of one C++ type (sprites, templates, clips, fonts, data assets).
using AssetLoader = std::function<std::shared_ptr<void>(ContentDatabase&, const std::string& path, std::string& error)>;

/// Every type content can name: components, data assets, enumerations, and asset loaders.
/// Each layer registers its types in one list called at start-up (RegisterPlatformTypes and the
/// framework's and game's lists above it).
class TypeRegistry {
public:
    [[nodiscard]] static TypeRegistry& Instance();

    void AddComponent(ComponentType type);
    void AddAsset(AssetType type);
    void AddEnum(std::type_index type, std::string typeName, std::vector<std::pair<std::string, int>> values);
    void AddAssetLoader(std::type_index type, AssetLoader loader);

    [[nodiscard]] const ComponentType* FindComponent(const std::string& name) const;
    [[nodiscard]] const ComponentType* FindComponent(std::type_index type) const;
    [[nodiscard]] const AssetType* FindAsset(const std::string& name) const;
    [[nodiscard]] const AssetLoader* FindAssetLoader(std::type_index type) const;
    /// Name -> value of a registered enumeration; nullptr when the enumeration is unknown.
    [[nodiscard]] const std::vector<std::pair<std::string, int>>* FindEnum(std::type_index type) const;
    [[nodiscard]] const std::string& EnumName(std::type_index type) const;
    /// Changes the execution order of a registered component type.
    void SetExecutionOrder(const std::string& typeName, int order);
    [[nodiscard]] std::vector<std::string> ComponentNames() const;
    [[nodiscard]] std::vector<std::string> AssetNames() const;

private:
    std::map<std::string, ComponentType> components_;
    std::map<std::string, AssetType> assets_;
    std::map<std::type_index, std::string> componentNames_;
    std::map<std::type_index, std::pair<std::string, std::vector<std::pair<std::string, int>>>> enums_;
    std::map<std::type_index, AssetLoader> loaders_;
};

/// Lets fields of type std::shared_ptr<wanted> load data assets whose registered type passes isA.
void RegisterDataAssetType(std::type_index wanted, std::function<bool(const DataAsset&)> isA);

} // namespace Platform
