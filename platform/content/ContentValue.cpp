/*
 * Stores one parsed JSON value as a kind tag plus the storage that kind uses, and converts it back
 * to JSON text for error messages. The tag decides which part may be read, so the conversions
 * switch on it and give a neutral result for kinds they don't handle. Object members lie in a
 * vector sorted by name: Set keeps that order and Find relies on it for its binary search. Lookups
 * by index or name that miss return one shared null value, so they can be chained without checks.
 */
#include "platform/content/ContentValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace Platform {
namespace {

// One constant lives for the whole run, so operator[] can return a reference on a miss.
// v["a"]["b"] is then null even when "a" is absent.
const ContentValue& NullValue() {
    static const ContentValue kNull;
    return kNull;
}

// Error messages quote values as JSON text; nlohmann writes numbers in their shortest form.
nlohmann::json ToJson(const ContentValue& v) {
    switch (v.GetKind()) {
    case ContentValue::Kind::Null: return nullptr;
    case ContentValue::Kind::Bool: return v.AsBool();
    case ContentValue::Kind::Integer: return v.AsInt64();
    case ContentValue::Kind::Unsigned: return v.AsUint64();
    case ContentValue::Kind::Float: return v.AsDouble();
    case ContentValue::Kind::String: return v.AsString();
    case ContentValue::Kind::Array: {
        // Starting from an explicit array makes an empty one print as [] and not as null; the
        // object case does the same for {}.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v.Elements()) out.push_back(ToJson(e));
        return out;
    }
    case ContentValue::Kind::Object: {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& m : v.Members()) out[m.key] = ToJson(m.value);
        return out;
    }
    }
    return nullptr;
}

} // namespace

// Each constructor writes the union member that belongs to its kind. Reading another member would
// be undefined, so a new kind needs its own case in the conversions below.
ContentValue::ContentValue(bool value) : kind_(Kind::Bool) { number_.boolean = value; }
ContentValue::ContentValue(std::int64_t value) : kind_(Kind::Integer) { number_.integer = value; }
ContentValue::ContentValue(std::uint64_t value) : kind_(Kind::Unsigned) { number_.whole = value; }
ContentValue::ContentValue(double value) : kind_(Kind::Float) { number_.real = value; }
ContentValue::ContentValue(std::string value) : kind_(Kind::String), text_(std::move(value)) {}

ContentValue ContentValue::EmptyArray() {
    ContentValue v;
    v.kind_ = Kind::Array;
    return v;
}

ContentValue ContentValue::EmptyObject() {
    ContentValue v;
    v.kind_ = Kind::Object;
    return v;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double ContentValue::AsDouble() const {
    switch (kind_) {
    case Kind::Integer: return static_cast<double>(number_.integer);
    case Kind::Unsigned: return static_cast<double>(number_.whole);
    case Kind::Float: return number_.real;
    default: return 0.0;
    }
}

std::int64_t ContentValue::AsInt64() const {
    switch (kind_) {
    case Kind::Integer: return number_.integer;
    case Kind::Unsigned: return static_cast<std::int64_t>(number_.whole);
    case Kind::Float: return static_cast<std::int64_t>(number_.real);
    default: return 0;
    }
}

// A negative integer wraps around, so -1 gives 18446744073709551615; check the sign or the kind
// first.
std::uint64_t ContentValue::AsUint64() const {
    switch (kind_) {
    case Kind::Integer: return static_cast<std::uint64_t>(number_.integer);
    case Kind::Unsigned: return number_.whole;
    case Kind::Float: return static_cast<std::uint64_t>(number_.real);
    default: return 0;
    }
}

std::size_t ContentValue::Size() const {
    if (kind_ == Kind::Array) return elements_.size();
    if (kind_ == Kind::Object) return members_.size();
    return 0;
}

const ContentValue& ContentValue::operator[](std::size_t index) const {
    return index < elements_.size() ? elements_[index] : NullValue();
}

const ContentValue* ContentValue::Find(std::string_view key) const {
    // The search stops at the first name not less than the key, which may be a different one:
    // looking for "b" among "a" and "c" lands on "c". Hence the equality test after it.
    auto it = std::lower_bound(members_.begin(), members_.end(), key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != members_.end() && it->key == key ? &it->value : nullptr;
}

const ContentValue& ContentValue::operator[](std::string_view key) const {
    const ContentValue* found = Find(key);
    return found ? *found : NullValue();
}

// Only a null value changes kind here, so call this on null or an array. The returned reference
// holds until the next Append, which may move the elements.
ContentValue& ContentValue::Append(ContentValue element) {
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    elements_.push_back(std::move(element));
    return elements_.back();
}

ContentValue& ContentValue::Set(std::string key, ContentValue value) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    auto it = std::lower_bound(members_.begin(), members_.end(), key,
                               [](const Member& m, const std::string& k) { return m.key < k; });
    if (it != members_.end() && it->key == key) {
        it->value = std::move(value);
        return it->value;
    }
    // Inserting at the position found keeps the names sorted: setting "b" and then "a" stores "a",
    // "b". Later members shift, so references to members from earlier calls may no longer hold.
    return members_.insert(it, Member{std::move(key), std::move(value)})->value;
}

const char* ContentValue::KindName() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float: return "number";
    case Kind::String: return "string";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
    }
    return "null";
}

std::string ContentValue::Dump() const { return ToJson(*this).dump(); }

} // namespace Platform
