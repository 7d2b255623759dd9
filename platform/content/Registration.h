#pragma once

#include "platform/content/DataAsset.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/TypeRegistry.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

/// The fields a type describes, as entries of its registered base (Component or DataAsset).
template <class Base, class T>
std::vector<FieldEntry<Base>> FieldsAsBase(const Fields<T>& fields) {
    std::vector<FieldEntry<Base>> out;
    for (const auto& e : fields.Entries()) {
        auto read = e.read;
        out.push_back({e.name,
                       [read](Base& b, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
                           read(static_cast<T&>(b), j, ctx, ptr);
                       },
                       e.required});
    }
    return out;
}

/// Registers a component type under a content name, with the fields and methods its
/// `static void Describe(Platform::Fields<T>&)` lists (a type without one has no fields).
/// Made (as a temporary) by the registration list of the type's layer, e.g. RegisterPlatformTypes.
template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Fields<T> fields;
        if constexpr (requires(Fields<T> & f) { T::Describe(f); }) T::Describe(fields);
        ComponentType type;
        type.name = std::move(name);
        type.type = typeid(T);
        if constexpr (requires { T::kExecutionOrder; }) type.executionOrder = T::kExecutionOrder;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type.create = [] {
                auto component = std::unique_ptr<Component>(new T());
                Component::NoteOverriddenHooks<T>(*component);
                return component;
            };
        }
        type.fields = FieldsAsBase<Component>(fields);
        for (auto& m : fields.Methods()) {
            auto inv = m.invoke;
            type.methods.push_back(
                {m.name, m.arg, [inv](Component& c, const ContentValue& a) { inv(static_cast<T&>(c), a); }});
        }
        TypeRegistry::Instance().AddComponent(std::move(type));
    }
};

/// Registers a data asset type (a DataAsset subclass) under a content name.
template <class T>
struct AssetRegistration {
    explicit AssetRegistration(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        Fields<T> fields;
        if constexpr (requires(Fields<T> & f) { T::Describe(f); }) T::Describe(fields);
        AssetType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.create = [] { return std::unique_ptr<DataAsset>(new T()); };
        type.fields = FieldsAsBase<DataAsset>(fields);
        TypeRegistry::Instance().AddAsset(std::move(type));
        RegisterDataAssetType(typeid(T), [](const DataAsset& a) { return dynamic_cast<const T*>(&a) != nullptr; });
    }
};

/// Registers the names of an enumeration's values, as content spells them.
template <class E>
struct EnumRegistration {
    EnumRegistration(std::string typeName, std::initializer_list<std::pair<const char*, E>> values) {
        std::vector<std::pair<std::string, int>> v;
        for (auto& [n, e] : values) v.emplace_back(n, static_cast<int>(e));
        TypeRegistry::Instance().AddEnum(typeid(E), std::move(typeName), std::move(v));
    }
};

/// Registers how assets of type A are loaded from a content path.
template <class A>
struct AssetLoaderRegistration {
    explicit AssetLoaderRegistration(
        std::function<std::shared_ptr<A>(ContentDatabase&, const std::string& path, std::string& error)> load) {
        TypeRegistry::Instance().AddAssetLoader(
            typeid(A),
            [load](ContentDatabase& db, const std::string& path, std::string& error) -> std::shared_ptr<void> {
                return load(db, path, error);
            });
    }
};

} // namespace Platform
