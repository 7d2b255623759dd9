/*
 * Turns parsed JSON values into the C++ values that content is made of: numbers, strings, vectors,
 * rotations, colours, enumerations, object references and event handlers. Plain values are checked
 * and stored at once. References and handlers take two steps: the shape of the JSON is checked
 * now, and the lookup of the named object is queued in the context's fixups, to be done when those
 * are run. Errors go to the context at the JSON pointer of the faulty value. As most readers
 * return nothing, a caller that must know the outcome compares the report's error count before and
 * after the call.
 */
#include "platform/content/FieldReaders.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace Platform {

// Keeps the quoted value to at most 40 characters: a dump of 41 or more is cut to its first 37
// plus "...", so a large array or object does not flood the message.
std::string Expected(const char* what, const ContentValue& found) {
    std::string text = found.Dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(what) + " expected, got " + found.KindName() + " " + text;
}

void ReadValue(const ContentValue& j, bool& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsBool()) return ctx.Error(ptr, Expected("a bool", j));
    out = j.AsBool();
}

void ReadValue(const ContentValue& j, float& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsNumber()) return ctx.Error(ptr, Expected("a number", j));
    const double v = j.AsDouble();
    // The test is negated so that NaN, for which every comparison is false, is rejected too. It
    // runs on the double because converting a value beyond the float range is undefined: 1e39
    // stops here, while 1e38 passes.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return ctx.Error(ptr, "number " + j.Dump() + " is beyond the range of a float");
    }
    out = static_cast<float>(v);
}

void ReadValue(const ContentValue& j, double& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsNumber()) return ctx.Error(ptr, Expected("a number", j));
    out = j.AsDouble();
}

void ReadValue(const ContentValue& j, std::string& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsString()) return ctx.Error(ptr, Expected("a string", j));
    out = j.AsString();
}

void ReadSceneName(const ContentValue& j, std::string& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsString()) return ctx.Error(ptr, Expected("a scene name", j));
    std::string name = j.AsString();
    // Without a database the check is skipped. A missing scene is reported, yet the name is still
    // stored below, unlike a value of the wrong kind, which returns early.
    if (ctx.database && !ctx.database->HasScene(name)) {
        ctx.AssetProblem(ptr, "no scene \"" + name + "\" (scenes/" + name + ".json does not exist)");
    }
    out = std::move(name);
}

namespace {
// Shared by the vector, rotation and colour readers. Reads between minCount and maxCount numbers
// into out, which must have room for maxCount. Elements beyond those given keep what the caller
// put there, which is how defaults work. On false, out may be partly written, so callers pass a
// local array and copy it only on success.
bool ReadFloats(const ContentValue& j, std::size_t minCount, std::size_t maxCount, float* out, BindContext& ctx,
                const std::string& ptr, const char* what) {
    if (!j.IsArray() || j.Size() < minCount || j.Size() > maxCount) {
        ctx.Error(ptr, Expected(what, j));
        return false;
    }
    for (std::size_t i = 0; i < j.Size(); ++i) {
        // The float reader returns nothing, so a changed error count is the sign that this element
        // failed. Reading stops there, and one bad array gives one error.
        std::size_t before = ctx.report.Reported();
        ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
        if (ctx.report.Reported() != before) return false;
    }
    return true;
}
} // namespace

void ReadValue(const ContentValue& j, Vec2& out, BindContext& ctx, const std::string& ptr) {
    float v[2] = {0, 0};
    if (ReadFloats(j, 2, 2, v, ctx, ptr, "[x, y]")) out = {v[0], v[1]};
}

void ReadValue(const ContentValue& j, Vec3& out, BindContext& ctx, const std::string& ptr) {
    float v[3] = {0, 0, 0};
    // Two numbers are enough: [3, 4] gives (3, 4, 0). The z comes from the local array, so a z
    // that out held before is replaced by 0.
    if (ReadFloats(j, 2, 3, v, ctx, ptr, "[x, y] or [x, y, z]")) out = {v[0], v[1], v[2]};
}

void ReadValue(const ContentValue& j, Quat& out, BindContext& ctx, const std::string& ptr) {
    // A single number is the short form for turning in the plane: 90 means 90 degrees about z. The
    // array form needs all three angles.
    if (j.IsNumber()) {
        float degrees = 0;
        std::size_t before = ctx.report.Reported();
        ReadValue(j, degrees, ctx, ptr);
        if (ctx.report.Reported() == before) out = Quat::AboutZ(degrees);
        return;
    }
    float v[3] = {0, 0, 0};
    if (ReadFloats(j, 3, 3, v, ctx, ptr, "degrees about z or [x, y, z] degrees")) out = Quat::Euler(v[0], v[1], v[2]);
}

void ReadValue(const ContentValue& j, Rgba& out, BindContext& ctx, const std::string& ptr) {
    if (j.IsString()) {
        std::string s = j.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() == 7 || s.size() == 9;
        // The digits are checked before sscanf because %x alone would also take leading spaces and
        // signs. The size test comes first, so s[0] is read only from a string of the right
        // length.
        ok = ok && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok && s.size() == 7) ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        if (ok && s.size() == 9) ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) return ctx.Error(ptr, Expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", j));
        // Each pair of hex digits is scaled from 0..255 to 0..1. "#ff8000" gives r 255, g 128, b 0
        // and the preset a 255, stored as about (1, 0.502, 0, 1).
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    // Alpha starts at 1, so a colour of three numbers is opaque. The numbers are stored as given,
    // without clamping to 0..1.
    float v[4] = {0, 0, 0, 1};
    if (ReadFloats(j, 3, 4, v, ctx, ptr, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"")) out = {v[0], v[1], v[2], v[3]};
}

namespace {
// {"ref": "id"} -> the id, or nullopt after an error; null -> "" (an empty reference).
std::optional<std::string> RefId(const ContentValue& j, BindContext& ctx, const std::string& ptr,
                                 std::initializer_list<const char*> allowed) {
    // Null returns before the check on objectRefsAllowed, so an empty reference can be written
    // where real ones are refused. Callers must tell nullopt (already reported, stop) from an
    // empty string (clear the target).
    if (j.IsNull()) return std::string();
    if (!j.IsObject() || !j.Contains("ref") || !j["ref"].IsString()) {
        ctx.Error(ptr, Expected("a reference {\"ref\": \"<object id>\"}", j));
        return std::nullopt;
    }
    for (const auto& m : j.Members()) {
        bool ok = m.key == "ref";
        // The caller lists the extra members its kind of reference may have. An unknown one is
        // reported, but the id is still returned so that further problems can be found in the same
        // pass.
        for (const char* a : allowed) ok = ok || m.key == a;
        if (!ok) ctx.Error(JsonPointerChild(ptr, m.key), "unknown member \"" + m.key + "\" of a reference");
    }
    if (!ctx.objectRefsAllowed) {
        ctx.Error(ptr, "object references are only possible inside scenes and templates");
        return std::nullopt;
    }
    return j["ref"].AsString();
}
} // namespace

void ReadValue(const ContentValue& j, Handle<GameObject>& out, BindContext& ctx, const std::string& ptr) {
    auto id = RefId(j, ctx, ptr, {});
    if (!id) return;
    if (id->empty()) {
        out.Reset();
        return;
    }
    // The fixup writes through this pointer later, so out must stay at its address, and the
    // context alive, until the fixups have run. The id and pointer text are copied because the
    // originals may be gone by then. If the object cannot be resolved, the handle keeps its value.
    Handle<GameObject>* target = &out;
    std::string ref = *id;
    BindContext* c = &ctx;
    ctx.fixups.push_back([target, ref, c, ptr] {
        if (GameObject* o = c->ResolveObject(ref, ptr)) *target = o;
    });
}

void ReadValue(const ContentValue& j, Handle<Transform>& out, BindContext& ctx, const std::string& ptr) {
    auto id = RefId(j, ctx, ptr, {});
    if (!id) return;
    if (id->empty()) {
        out.Reset();
        return;
    }
    Handle<Transform>* target = &out;
    std::string ref = *id;
    BindContext* c = &ctx;
    ctx.fixups.push_back([target, ref, c, ptr] {
        // The handle is built from the object together with its transform, as the transform is
        // reached through the object that owns it.
        if (GameObject* o = c->ResolveObject(ref, ptr)) *target = Handle<Transform>::FromOwner(o, &o->GetTransform());
    });
}

// Untyped core of the component handle reader: accept tells whether a component has the wanted C++
// type, and assign stores it, or clears the handle on null. True means the reference was well
// formed and is cleared or queued. It does not mean that the component was found, since that is
// known only when the fixup runs.
bool ReadComponentRef(const ContentValue& j, BindContext& ctx, const std::string& ptr,
                      std::function<bool(Component&)> accept, std::function<void(Component*)> assign) {
    auto id = RefId(j, ctx, ptr, {"component"});
    if (!id) return false;
    if (id->empty()) {
        assign(nullptr);
        return true;
    }
    std::string typeName;
    if (j.Contains("component")) {
        if (!j["component"].IsString()) {
            ctx.Error(ptr + "/component", Expected("a component type name", j["component"]));
            return false;
        }
        typeName = j["component"].AsString();
        // The type name can be checked at once because it depends on the registry alone, not on
        // objects that are still to be resolved.
        if (!TypeRegistry::Instance().FindComponent(typeName)) {
            ctx.Error(ptr + "/component", "unknown component type \"" + typeName + "\"" +
                                              DidYouMean(typeName, TypeRegistry::Instance().ComponentNames()));
            return false;
        }
    }
    std::string ref = *id;
    BindContext* c = &ctx;
    ctx.fixups.push_back([=, accept = std::move(accept), assign = std::move(assign)] {
        GameObject* o = c->ResolveObject(ref, ptr);
        if (!o) return;
        for (const auto& comp : o->Components()) {
            // A component must match the name, if one was given, and also pass accept. The first
            // match in the object's component order wins, so naming a type is the way to pick
            // among several that would fit the handle.
            if ((typeName.empty() || comp->TypeName() == typeName) && accept(*comp)) {
                assign(comp.get());
                return;
            }
        }
        c->Error(ptr,
                 "object \"" + ref + "\" has no " + (typeName.empty() ? "component of the needed type" : typeName));
    });
    return true;
}

// Takes a number or a name and returns true only when out was set. For a type without registered
// values, any number that fits an int is accepted, but no name is.
bool ReadEnumValue(const ContentValue& j, std::type_index type, int& out, BindContext& ctx, const std::string& ptr) {
    const auto* values = TypeRegistry::Instance().FindEnum(type);
    const std::string& enumName = TypeRegistry::Instance().EnumName(type);
    if (j.IsInteger()) {
        // A number must be one the enumeration has: the game has no meaning for any other.
        const bool inRange =
            j.IsUnsigned()
                ? j.AsUint64() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                : j.AsInt64() >= std::numeric_limits<int>::min() && j.AsInt64() <= std::numeric_limits<int>::max();
        bool known = inRange && !values;
        if (inRange && values) {
            // The range check must come before this narrowing. 4294967297 cut to an int would be 1
            // and would wrongly match an enumerator with that number.
            for (const auto& [name, v] : *values) known = known || v == static_cast<int>(j.AsInt64());
        }
        if (!known) {
            std::string numbers;
            if (values) {
                for (const auto& [name, v] : *values) numbers += (numbers.empty() ? "" : ", ") + std::to_string(v);
            }
            ctx.Error(ptr, "no " + enumName + " has the number " + j.Dump() +
                               (numbers.empty() ? "" : " (expected one of " + numbers + ")"));
            return false;
        }
        out = static_cast<int>(j.AsInt64());
        return true;
    }
    if (!j.IsString()) {
        ctx.Error(ptr, Expected(("a " + enumName + " name").c_str(), j));
        return false;
    }
    if (values) {
        for (const auto& [name, v] : *values) {
            // Names must match exactly, including case. A failed lookup falls through to an error
            // that lists the names known.
            if (name == j.AsString()) {
                out = v;
                return true;
            }
        }
    }
    std::string known;
    if (values) {
        for (const auto& [name, v] : *values) known += (known.empty() ? "" : ", ") + name;
    }
    ctx.Error(ptr, "unknown " + enumName + " \"" + j.AsString() + "\"" +
                       (known.empty() ? "" : " (expected one of " + known + ")"));
    return false;
}

void ReadValue(const ContentValue& j, HandlerBinding& out, BindContext& ctx, const std::string& ptr) {
    if (!j.IsObject() || !j.Contains("target") || !j.Contains("method") || !j["method"].IsString()) {
        return ctx.Error(ptr, Expected("a handler {\"target\", \"component\", \"method\", \"arg\"}", j));
    }
    for (const auto& m : j.Members()) {
        if (m.key != "target" && m.key != "component" && m.key != "method" && m.key != "arg") {
            ctx.Error(JsonPointerChild(ptr, m.key), "unknown member \"" + m.key + "\" of a handler");
        }
    }
    // No extra members are allowed inside the target reference: "component" belongs beside
    // "target", not within it. Null, valid for a plain reference, is refused here because a
    // handler has nothing to call without an object.
    auto id = RefId(j["target"], ctx, ptr + "/target", {});
    if (!id || id->empty()) {
        if (id) ctx.Error(ptr + "/target", "a handler needs a target");
        return;
    }
    if (j.Contains("component") && !j["component"].IsString()) {
        return ctx.Error(ptr + "/component", Expected("a component type name", j["component"]));
    }
    std::string typeName = j["component"].AsString();
    std::string method = j["method"].AsString();
    // A missing arg becomes a null value, which later means that the handler passes on whatever
    // the event supplies.
    ContentValue arg = j.Contains("arg") ? j["arg"] : ContentValue();
    if (!arg.IsNull() && !arg.IsBool() && !arg.IsInteger() && !arg.IsString()) {
        return ctx.Error(ptr + "/arg", Expected("a bool, int or string argument", arg));
    }
    HandlerBinding* target = &out;
    std::string ref = *id;
    BindContext* c = &ctx;
    // Everything is captured by value except the binding and the context, which are held by
    // pointer and must stay in place until this runs. Until then the binding is not filled in.
    ctx.fixups.push_back([=] {
        GameObject* o = c->ResolveObject(ref, ptr + "/target");
        if (!o) return;
        for (const auto& comp : o->Components()) {
            if (!typeName.empty() && comp->TypeName() != typeName) continue;
            const ComponentType* type = TypeRegistry::Instance().FindComponent(comp->TypeName());
            const MethodEntry* m = type ? type->FindMethod(method) : nullptr;
            // A component without the method is passed over, so with no type named, the first
            // component that has the method is bound.
            if (!m) continue;
            // A null arg fits any method. Otherwise the kinds must agree, so a method that takes
            // no argument accepts no fixed one. A misfit ends the search, even if a later
            // component has a method of the same name that would fit.
            bool argOk = arg.IsNull() || (m->arg == HandlerArg::Bool && arg.IsBool()) ||
                         (m->arg == HandlerArg::Int && arg.IsInteger()) ||
                         (m->arg == HandlerArg::String && arg.IsString());
            if (!argOk) {
                c->Error(ptr + "/arg", "argument " + arg.Dump() + " does not fit " + comp->TypeName() + "." + method);
                return;
            }
            // The binding can be called long after loading, so it keeps a handle rather than a raw
            // pointer, and a call does nothing once the handle yields null.
            Handle<Component> h = comp.get();
            auto invoke = m->invoke;
            target->description = ref + "/" + comp->TypeName() + "." + method;
            target->invoke = [h, invoke, arg](const ContentValue* value) {
                // A fixed arg wins over the event's value. With arg 3 and an event value 7 the
                // method gets 3; with no arg it gets 7; with neither it gets null, which the
                // wrappers made by Fields::Method turn into false, 0 or an empty string.
                if (Component* live = h.Get()) invoke(*live, arg.IsNull() && value ? *value : arg);
            };
            return;
        }
        c->Error(ptr + "/method", "object \"" + ref + "\" has no method \"" + method + "\"" +
                                      (typeName.empty() ? "" : " on " + typeName));
    });
}

} // namespace Platform
