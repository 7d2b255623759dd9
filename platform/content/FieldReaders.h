#pragma once

#include "platform/content/BindContext.h"
#include "platform/content/ContentJson.h"
#include "platform/content/HandlerBinding.h"
#include "platform/content/NearestName.h"
#include "platform/content/TypeRegistry.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Quat.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Vec3.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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

void ReadValue(const ContentValue& j, bool& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, float& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, double& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, std::string& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, Vec2& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, Vec3& out, BindContext& ctx, const std::string& ptr);
/// A number (degrees about z) or [x, y, z] Euler degrees.
void ReadValue(const ContentValue& j, Quat& out, BindContext& ctx, const std::string& ptr);
/// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
void ReadValue(const ContentValue& j, Rgba& out, BindContext& ctx, const std::string& ptr);
/// {"ref": "<object id>"} or null.
void ReadValue(const ContentValue& j, Handle<GameObject>& out, BindContext& ctx, const std::string& ptr);
void ReadValue(const ContentValue& j, Handle<Transform>& out, BindContext& ctx, const std::string& ptr);
/// {"target": {"ref": id}, "component": "Type", "method": "Name", "arg": value}.
void ReadValue(const ContentValue& j, HandlerBinding& out, BindContext& ctx, const std::string& ptr);

/// Integers of any width, range-checked.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void ReadValue(const ContentValue& j, T& out,
                                                                           BindContext& ctx, const std::string& ptr) {
    long double v = 0;
    if (j.IsUnsigned()) {
        v = static_cast<long double>(j.AsUint64());
    } else if (j.IsInteger()) {
        v = static_cast<long double>(j.AsInt64());
    } else if (j.IsFloat() && std::isfinite(j.AsDouble()) && std::trunc(j.AsDouble()) == j.AsDouble()) {
        // A whole number written as 3.0 or 1e3; kept as long double so that 1e80 is never
        // converted to a narrower type before its range is checked.
        v = static_cast<long double>(j.AsDouble());
    } else {
        ctx.Error(ptr, Expected("an integer", j));
        return;
    }
    if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
        v > static_cast<long double>(std::numeric_limits<T>::max())) {
        ctx.Error(ptr, "integer " + j.Dump() + " is out of range");
        return;
    }
    out = static_cast<T>(v);
}

/// A scene name (content/scenes/<name>.json). A scene that does not exist is an asset problem:
/// an error for the content checker, a log line for the game.
void ReadSceneName(const ContentValue& j, std::string& out, BindContext& ctx, const std::string& ptr);

/// Reads an enumeration by name (or by its number) through the registry.
bool ReadEnumValue(const ContentValue& j, std::type_index type, int& out, BindContext& ctx, const std::string& ptr);

template <class E>
requires std::is_enum_v<E>
void ReadValue(const ContentValue& j, E& out, BindContext& ctx, const std::string& ptr) {
    int v = 0;
    if (ReadEnumValue(j, typeid(E), v, ctx, ptr)) out = static_cast<E>(v);
}

template <class T>
void ReadValue(const ContentValue& j, std::vector<T>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsArray()) {
        ctx.Error(ptr, Expected("an array", j));
        return;
    }
    // Sized once before reading, so references recorded for later fixups stay valid.
    out.clear();
    out.resize(j.Size());
    for (std::size_t i = 0; i < j.Size(); ++i) ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
}

template <class T, std::size_t N>
void ReadValue(const ContentValue& j, std::array<T, N>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsArray() || j.Size() != N) {
        ctx.Error(ptr, Expected(("an array of " + std::to_string(N)).c_str(), j));
        return;
    }
    for (std::size_t i = 0; i < N; ++i) ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
}

/// null leaves the value out; anything else is read as a T, in place (references recorded for
/// later fixups point into it).
template <class T>
void ReadValue(const ContentValue& j, std::optional<T>& out, BindContext& ctx, const std::string& ptr) {
    if (j.IsNull()) {
        out.reset();
        return;
    }
    if (!out) out.emplace();
    ReadValue(j, *out, ctx, ptr);
}

/// An object of named values, in the order of their names.
template <class T>
void ReadValue(const ContentValue& j, std::map<std::string, T>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsObject()) {
        ctx.Error(ptr, Expected("an object of named values", j));
        return;
    }
    out.clear();
    for (const auto& m : j.Members()) ReadValue(m.value, out[m.key], ctx, JsonPointerChild(ptr, m.key));
}

template <class A, class B>
void ReadValue(const ContentValue& j, std::pair<A, B>& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsArray() || j.Size() != 2) {
        ctx.Error(ptr, Expected("a pair [first, second]", j));
        return;
    }
    ReadValue(j[0], out.first, ctx, ptr + "/0");
    ReadValue(j[1], out.second, ctx, ptr + "/1");
}

/// A component of the referenced object: {"ref": id} finds the first component that is a T,
/// {"ref": id, "component": "Type"} the first of that registered type.
bool ReadComponentRef(const ContentValue& j, BindContext& ctx, const std::string& ptr,
                      std::function<bool(Component&)> accept, std::function<void(Component*)> assign);

template <class T>
requires(!std::is_same_v<T, GameObject> &&
         !std::is_same_v<T, Transform>) void ReadValue(const ContentValue& j, Handle<T>& out, BindContext& ctx,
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
void ReadValue(const ContentValue& j, std::shared_ptr<A>& out, BindContext& ctx, const std::string& ptr) {
    if (j.IsNull()) {
        out.reset();
        return;
    }
    if (!j.IsString()) {
        ctx.Error(ptr, Expected("an asset path", j));
        return;
    }
    if (auto loaded = ctx.LoadAsset(typeid(A), j.AsString(), ptr)) out = std::static_pointer_cast<A>(loaded);
}

/// Records: plain structs with `static void Describe(Platform::Fields<T>&)`.
template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
void ReadValue(const ContentValue& j, T& out, BindContext& ctx, const std::string& ptr);

/// A condition the value of a field must meet beyond its kind, and how an error names the values
/// wanted ("a length in seconds (0 or more)").
template <class V>
struct Accept {
    std::function<bool(const V&)> test;
    std::string expected;
};

template <class V>
[[nodiscard]] Accept<V> AtLeast(V least, std::string expected) {
    return {[least](const V& v) { return v >= least; }, std::move(expected)};
}
template <class V>
[[nodiscard]] Accept<V> Above(V bound, std::string expected) {
    return {[bound](const V& v) { return v > bound; }, std::move(expected)};
}
/// A text, array or object that has something in it.
template <class V>
[[nodiscard]] Accept<V> NonEmpty(std::string expected) {
    return {[](const V& v) { return !v.empty(); }, std::move(expected)};
}

namespace Detail {
template <class F>
struct Accepted {
    using type = F;
};
template <class F>
struct Accepted<std::optional<F>> {
    using type = F;
};
} // namespace Detail
/// What an Accept of a field tests: the field's type, or the type inside an optional.
template <class F>
using AcceptedType = typename Detail::Accepted<F>::type;

/// Reads a value in place, then tests it when it was read without an error. A value that fails
/// the test is an error of the file like a value of the wrong kind.
template <class F>
void ReadAccepted(const ContentValue& j, F& out, const Accept<AcceptedType<F>>& accept, BindContext& ctx,
                  const std::string& ptr) {
    const std::size_t before = ctx.report.Reported();
    ReadValue(j, out, ctx, ptr);
    if (ctx.report.Reported() != before) return;
    bool ok = true;
    if constexpr (std::is_same_v<F, AcceptedType<F>>) {
        ok = accept.test(out);
    } else {
        ok = !out || accept.test(*out);
    }
    if (!ok) ctx.Error(ptr, Expected(accept.expected.c_str(), j));
}

/// The fields (and bindable methods) of a type, as content names them. A type describes itself
/// in `static void Describe(Platform::Fields<T>& fields)`.
template <class T>
class Fields {
public:
    using Reader = std::function<void(T&, const ContentValue&, BindContext&, const std::string&)>;
    struct MethodSlot {
        std::string name;
        HandlerArg arg;
        std::function<void(T&, const ContentValue&)> invoke;
    };

    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Fields& Field(std::string name, F Owner::*member) {
        entries_.push_back(
            {std::move(name), [member](T& obj, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
                 ReadValue(j, obj.*member, ctx, ptr);
             }});
        return *this;
    }
    /// A field whose value must also pass a condition.
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Fields& Field(std::string name, F Owner::*member,
                                                       Accept<AcceptedType<F>> accept) {
        entries_.push_back(
            {std::move(name), [member, accept = std::move(accept)](T& obj, const ContentValue& j, BindContext& ctx,
                                                                   const std::string& ptr) {
                 ReadAccepted(j, obj.*member, accept, ctx, ptr);
             }});
        return *this;
    }
    /// A field content must give; its absence is an error of the object.
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Fields& Required(std::string name, F Owner::*member) {
        Field(std::move(name), member);
        entries_.back().required = true;
        return *this;
    }
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Fields& Required(std::string name, F Owner::*member,
                                                          Accept<AcceptedType<F>> accept) {
        Field(std::move(name), member, std::move(accept));
        entries_.back().required = true;
        return *this;
    }
    /// A string field naming a scene that must exist.
    template <class Owner>
    requires std::is_base_of_v<Owner, T> Fields& SceneName(std::string name, std::string Owner::*member) {
        entries_.push_back(
            {std::move(name), [member](T& obj, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
                 ReadSceneName(j, obj.*member, ctx, ptr);
             }});
        return *this;
    }
    /// A field read through a custom function (for values stored in another shape).
    Fields& Custom(std::string name, Reader reader) {
        entries_.push_back({std::move(name), std::move(reader)});
        return *this;
    }
    /// A custom field content must give.
    Fields& RequiredCustom(std::string name, Reader reader) {
        entries_.push_back({std::move(name), std::move(reader), true});
        return *this;
    }
    /// Takes over the fields and methods a base class describes.
    template <class B>
    requires std::is_base_of_v<B, T> Fields& Base() {
        Fields<B> base;
        B::Describe(base);
        for (auto& e : base.Entries()) {
            auto read = e.read;
            entries_.push_back({e.name,
                                [read](T& obj, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
                                    read(obj, j, ctx, ptr);
                                },
                                e.required});
        }
        for (auto& m : base.Methods()) {
            auto inv = m.invoke;
            methods_.push_back({m.name, m.arg, [inv](T& obj, const ContentValue& a) { inv(obj, a); }});
        }
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)()) {
        methods_.push_back({std::move(name), HandlerArg::None, [fn](T& o, const ContentValue&) { (o.*fn)(); }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(bool)) {
        methods_.push_back({std::move(name), HandlerArg::Bool,
                            [fn](T& o, const ContentValue& a) { (o.*fn)(a.IsBool() && a.AsBool()); }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(int)) {
        methods_.push_back({std::move(name), HandlerArg::Int, [fn](T& o, const ContentValue& a) {
                                (o.*fn)(a.IsNumber() ? static_cast<int>(a.AsInt64()) : 0);
                            }});
        return *this;
    }
    template <class Owner>
    Fields& Method(std::string name, void (Owner::*fn)(const std::string&)) {
        methods_.push_back({std::move(name), HandlerArg::String, [fn](T& o, const ContentValue& a) {
                                (o.*fn)(a.IsString() ? a.AsString() : std::string());
                            }});
        return *this;
    }

    [[nodiscard]] const std::vector<FieldEntry<T>>& Entries() const { return entries_; }
    [[nodiscard]] const std::vector<MethodSlot>& Methods() const { return methods_; }

private:
    std::vector<FieldEntry<T>> entries_;
    std::vector<MethodSlot> methods_;
};

/// Reads the members of a JSON object into fields, in the order the fields are described (so a
/// custom reader sees the fields before it already read); unknown members and missing required
/// fields are errors.
template <class T>
void ReadFields(const std::vector<FieldEntry<T>>& fields, const ContentValue& j, T& out, BindContext& ctx,
                const std::string& ptr, std::initializer_list<const char*> reserved = {}) {
    for (const auto& m : j.Members()) {
        bool known = false;
        for (const char* r : reserved) known = known || m.key == r;
        for (const auto& f : fields) known = known || f.name == m.key;
        if (!known) {
            std::vector<std::string> names;
            names.reserve(fields.size());
            for (const auto& f : fields) names.push_back(f.name);
            ctx.Error(JsonPointerChild(ptr, m.key), "unknown field \"" + m.key + "\"" + DidYouMean(m.key, names));
        }
    }
    for (const auto& f : fields) {
        if (const ContentValue* value = j.Find(f.name)) {
            f.read(out, *value, ctx, JsonPointerChild(ptr, f.name));
        } else if (f.required) {
            ctx.Error(ptr, "missing \"" + f.name + "\"");
        }
    }
}

/// The fields a record describes, gathered once.
template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
const Fields<T>& DescribedFields() {
    static const Fields<T> fields = [] {
        Fields<T> f;
        T::Describe(f);
        return f;
    }();
    return fields;
}

/// Reads an object into a record; `reserved` members are the caller's (a file's "type").
template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
void ReadRecord(const ContentValue& j, T& out, BindContext& ctx, const std::string& ptr,
                std::initializer_list<const char*> reserved = {}) {
    if (!j.IsObject()) {
        ctx.Error(ptr, Expected("an object", j));
        return;
    }
    ReadFields(DescribedFields<T>().Entries(), j, out, ctx, ptr, reserved);
}

template <class T>
requires requires(Fields<T>& f) { T::Describe(f); }
void ReadValue(const ContentValue& j, T& out, BindContext& ctx, const std::string& ptr) {
    ReadRecord(j, out, ctx, ptr);
}

/// Reads a value as ReadValue does; true when it was read without an error.
template <class V>
bool TryReadValue(const ContentValue& j, V& out, BindContext& ctx, const std::string& ptr) {
    const std::size_t before = ctx.report.Reported();
    ReadValue(j, out, ctx, ptr);
    return ctx.report.Reported() == before;
}

} // namespace Platform
