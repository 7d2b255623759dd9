#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// One value of a parsed content file: null, a bool, a number, a text, an array, or an object.
/// An object keeps its members in the order of their names, and a name written twice keeps the
/// last value. Readers ask for the kind first; asking a value for another kind gives a neutral
/// result (false, 0, an empty text, no elements) rather than failing.
class ContentValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Member;

    ContentValue() = default;
    explicit ContentValue(bool value);
    explicit ContentValue(int value);
    explicit ContentValue(std::int64_t value);
    explicit ContentValue(std::uint64_t value);
    explicit ContentValue(double value);
    explicit ContentValue(float value);
    explicit ContentValue(std::string value);
    explicit ContentValue(const char* value);
    [[nodiscard]] static ContentValue EmptyArray();
    [[nodiscard]] static ContentValue EmptyObject();

    [[nodiscard]] Kind GetKind() const { return kind_; }
    [[nodiscard]] bool IsNull() const { return kind_ == Kind::Null; }
    [[nodiscard]] bool IsBool() const { return kind_ == Kind::Bool; }
    [[nodiscard]] bool IsNumber() const {
        return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float;
    }
    /// A number written without fraction or exponent (signed or not).
    [[nodiscard]] bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    /// An integer above the range of a signed 64-bit integer is only held unsigned.
    [[nodiscard]] bool IsUnsigned() const { return kind_ == Kind::Unsigned; }
    [[nodiscard]] bool IsFloat() const { return kind_ == Kind::Float; }
    [[nodiscard]] bool IsString() const { return kind_ == Kind::String; }
    [[nodiscard]] bool IsArray() const { return kind_ == Kind::Array; }
    [[nodiscard]] bool IsObject() const { return kind_ == Kind::Object; }

    [[nodiscard]] bool AsBool() const { return kind_ == Kind::Bool && number_.boolean; }
    [[nodiscard]] double AsDouble() const;
    [[nodiscard]] std::int64_t AsInt64() const;
    [[nodiscard]] std::uint64_t AsUint64() const;
    [[nodiscard]] const std::string& AsString() const { return text_; }

    /// Elements of an array or members of an object; 0 for anything else.
    [[nodiscard]] std::size_t Size() const;
    [[nodiscard]] bool Empty() const { return Size() == 0; }
    [[nodiscard]] const std::vector<ContentValue>& Elements() const { return elements_; }
    /// An element of an array; a null value beyond its end.
    [[nodiscard]] const ContentValue& operator[](std::size_t index) const;
    [[nodiscard]] const std::vector<Member>& Members() const { return members_; }
    /// A member of an object; nullptr when there is none.
    [[nodiscard]] const ContentValue* Find(std::string_view key) const;
    [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// A member of an object; a null value when there is none.
    [[nodiscard]] const ContentValue& operator[](std::string_view key) const;

    /// Appends an element (the value becomes an array if it was null).
    ContentValue& Append(ContentValue element);
    /// Sets a member (the value becomes an object if it was null); a name already there is replaced.
    ContentValue& Set(std::string key, ContentValue value);

    /// "null", "boolean", "number", "string", "array" or "object" (for error messages).
    [[nodiscard]] const char* KindName() const;
    /// The value as compact JSON text.
    [[nodiscard]] std::string Dump() const;

private:
    Kind kind_ = Kind::Null;
    union Number {
        bool boolean;
        std::int64_t integer;
        std::uint64_t whole;
        double real;
    } number_{};
    std::string text_;
    std::vector<ContentValue> elements_;
    std::vector<Member> members_;
};

struct ContentValue::Member {
    std::string key;
    ContentValue value;
};

// Defined once Member is complete: clang instantiates the members' destructor for them.
inline ContentValue::ContentValue(int value) : ContentValue(static_cast<std::int64_t>(value)) {}
inline ContentValue::ContentValue(float value) : ContentValue(static_cast<double>(value)) {}
inline ContentValue::ContentValue(const char* value) : ContentValue(std::string(value)) {}

} // namespace Platform
