#pragma once

#include "platform/content/BindContext.h"
#include "platform/content/HandlerBinding.h"
#include "platform/content/TypeRegistry.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Quat.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Vec3.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class GameObject;
class Transform;
template <class T>
class Fields;

// Reading one JSON value into one C++ value. Every reader reports what it expected and what it
// found at the value's JSON pointer, and leaves the target unchanged on error.

void ReadValue(const nlohmann::json& j, bool& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, float& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, double& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, std::string& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, Vec2& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, Vec3& out, BindContext& ctx, const std::string& ptr);
/// A number (degrees about z) or [x, y, z] Euler degrees.
void ReadValue(const nlohmann::json& j, Quat& out, BindContext& ctx, const std::string& ptr);
/// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
void ReadValue(const nlohmann::json& j, Rgba& out, BindContext& ctx, const std::string& ptr);
/// {"ref": "<object id>"} or null.
void ReadValue(const nlohmann::json& j, Handle<GameObject>& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const nlohmann::json& j, Handle<Transform>& out, BindContext& ctx, const std::string& ptr);
/// {"target": {"ref": id}, "component": "Type", "method": "Name", "arg": value}.
void ReadValue(const nlohmann::json& j, HandlerBinding& out, BindContext& ctx, const std::string& ptr);

/// Integers of any width, range-checked.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void ReadValue(const nlohmann::json& j, T& out,
                                                                           BindContext& ctx, const std::string& ptr) {
    long double v = 0;
    if (j.is_number_unsigned()) {
        v = static_cast<long double>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        v = static_cast<long double>(j.get<std::int64_t>());
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
               std::trunc(j.get<double>()) == j.get<double>()) {
        // A whole number written as 3.0 or 1e3; kept as long double so that 1e80 is never
        // converted to a narrower type before its range is checked.
        v = static_cast<long double>(j.get<double>());
    } else {
        ctx.Error(ptr, Expected("an integer", j));
        return;
    }
    if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
        v > static_cast<long double>(std::numeric_limits<T>::max())) {
        ctx.Error(ptr, "integer " + j.dump() + " is out of range");
        return;
    }
    out = static_cast<T>(v);
}

/// A scene name (content/scenes/<name>.json). A scene that does not exist is an asset problem:
/// an error for the content checker, a log line for the game.
void ReadSceneName(const nlohmann::json& j, std::string& out, BindContext& ctx, const std::string& ptr);

/// Reads an enumeration by name (or by its number) through the registry.
bool ReadEnumValue(const nlohmann::json& j, std::type_index type, int& out, BindContext& ctx, const std::string& ptr);

template <class E>
requires std::is_enum_v<E>
void ReadValue(const nlohmann::json& j, E& out, BindContext& ctx, const std::string& ptr) {
    int v = 0;
    if (ReadEnumValue(j, typeid(E), v, ctx, ptr)) out = static_cast<E>(v);
}

template <class T>
void ReadValue(const nlohmann::json& j, std::vector<T>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.is_array()) {
        ctx.Error(ptr, Expected("an array", j));
        return;
    }
    // Sized once before reading, so references recorded for later fixups stay valid.
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
}

template <class T, std::size_t N>
void ReadValue(const nlohmann::json& j, std::array<T, N>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.is_array() || j.size() != N) {
        ctx.Error(ptr, Expected(("an array of " + std::to_string(N)).c_str(), j));
        return;
    }
    for (std::size_t i = 0; i < N; ++i) ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
}

template <class A, class B>
void ReadValue(const nlohmann::json& j, std::pair<A, B>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.is_array() || j.size() != 2) {
        ctx.Error(ptr, Expected("a pair [first, second]", j));
        return;
    }
    ReadValue(j[0], out.first, ctx, ptr + "/0");
    ReadValue(j[1], out.second, ctx, ptr + "/1");
}

/// A component of the referenced object: {"ref": id} finds the first component that is a T,
/// {"ref": id, "component": "Type"} the first of that registered type.
bool ReadComponentRef(const nlohmann::json& j, BindContext& ctx, const std::string& ptr,
                      std::function<bool(Component&)> accept, std::function<void(Component*)> assign);

template <class T>
requires(!std::is_same_v<T, GameObject> &&
         !std::is_same_v<T, Transform>) void ReadValue(const nlohmann::json& j, Handle<T>& out, BindContext& ctx,
                                                       const std::string& ptr) {
    Handle<T>* target = &out;
    ReadComponentRef(
        j, ctx, ptr, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
        [target](Component* c) {
            T* t = c ? dynamic_cast<T*>(c) : nullptr;
            *target = t ? Handle<T>::FromOwner(c, t) : Handle<T>();
        });
}

/// An asset path relative to the content folder, or null.
template <class A>
void ReadValue(const nlohmann::json& j, std::shared_ptr<A>& out, BindContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) {
        ctx.Error(ptr, Expected("an asset path", j));
        return;
    }
    if (auto loaded = ctx.LoadAsset(typeid(A), j.get<std::string>(), ptr)) out = std::static_pointer_cast<A>(loaded);
}

/// Records: plain structs with `static void Describe(Platform::Fields<T>&)`.
template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
void ReadValue(const nlohmann::json& j, T& out, BindContext& ctx, const std::string& ptr);

/// The fields (and bindable methods) of a type, as content names them. A type describes itself
/// in `static void Describe(Platform::Fields<T>& fields)`.
template <class T>
class Fields {
public:
    using Reader = std::function<void(T&, const nlohmann::json&, BindContext&, const std::string&)>;
    struct MethodSlot {
        std::string name;
        HandlerArg arg;
        std::function<void(T&, const nlohmann::json&)> invoke;
    };

    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Fields& Field(std::string name, F Owner::*member) {
        entries_.push_back(
            {std::move(name), [member](T& obj, const nlohmann::json& j, BindContext& ctx, const std::string& ptr) {
                 ReadValue(j, obj.*member, ctx, ptr);
             }});
        return *this;
    }
    /// A string field naming a scene that must exist.
    template <class Owner>
    requires std::is_base_of_v<Owner, T> Fields& SceneName(std::string name, std::string Owner::*member) {
        entries_.push_back(
            {std::move(name), [member](T& obj, const nlohmann::json& j, BindContext& ctx, const std::string& ptr) {
                 ReadSceneName(j, obj.*member, ctx, ptr);
             }});
        return *this;
    }
    /// A field read through a custom function (for values stored in another shape).
    Fields& Custom(std::string name, Reader reader) {
        entries_.push_back({std::move(name), std::move(reader)});
        return *this;
    }
    /// Takes over the fields and methods a base class describes.
    template <class B>
    requires std::is_base_of_v<B, T> Fields& Base() {
        Fields<B> base;
        B::Describe(base);
        for (auto& e : base.Entries()) {
            auto read = e.read;
            entries_.push_back({e.name, [read](T& obj, const nlohmann::json& j, BindContext& ctx,
                                               const std::string& ptr) { read(obj, j, ctx, ptr); }});
        }
        for (auto& m : base.Methods()) {
            auto inv = m.invoke;
            methods_.push_back({m.name, m.arg, [inv](T& obj, const nlohmann::json& a) { inv(obj, a); }});
        }
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)()) {
        methods_.push_back({std::move(name), HandlerArg::None, [fn](T& o, const nlohmann::json&) { (o.*fn)(); }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(bool)) {
        methods_.push_back({std::move(name), HandlerArg::Bool,
                            [fn](T& o, const nlohmann::json& a) { (o.*fn)(a.is_boolean() && a.get<bool>()); }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(int)) {
        methods_.push_back({std::move(name), HandlerArg::Int,
                            [fn](T& o, const nlohmann::json& a) { (o.*fn)(a.is_number() ? a.get<int>() : 0); }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(const std::string&)) {
        methods_.push_back({std::move(name), HandlerArg::String, [fn](T& o, const nlohmann::json& a) {
                                (o.*fn)(a.is_string() ? a.get<std::string>() : std::string());
                            }});
        return *this;
    }

    [[nodiscard]] const std::vector<FieldEntry<T>>& Entries() const { return entries_; }
    [[nodiscard]] const std::vector<MethodSlot>& Methods() const { return methods_; }

private:
    std::vector<FieldEntry<T>> entries_;
    std::vector<MethodSlot> methods_;
};

/// Reads the members of a JSON object into fields; unknown members are errors.
template <class T>
void ReadFields(const std::vector<FieldEntry<T>>& fields, const nlohmann::json& j, T& out, BindContext& ctx,
                const std::string& ptr, std::initializer_list<const char*> reserved = {}) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool skip = false;
        for (const char* r : reserved) skip = skip || it.key() == r;
        if (skip) continue;
        const FieldEntry<T>* field = nullptr;
        for (const auto& f : fields) {
            if (f.name == it.key()) field = &f;
        }
        std::string childPtr = ptr + "/" + it.key();
        if (!field) {
            ctx.Error(childPtr, "unknown field \"" + it.key() + "\"");
            continue;
        }
        field->read(out, it.value(), ctx, childPtr);
    }
}

template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
void ReadValue(const nlohmann::json& j, T& out, BindContext& ctx, const std::string& ptr) {
    if (!j.is_object()) {
        ctx.Error(ptr, Expected("an object", j));
        return;
    }
    static const Fields<T> fields = [] {
        Fields<T> f;
        T::Describe(f);
        return f;
    }();
    ReadFields(fields.Entries(), j, out, ctx, ptr);
}

} // namespace Platform
