#include "platform/content/ContentJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace Platform {
namespace {

using Json = nlohmann::json;

// Builds the document as our own values, and keeps track of where it is so that an error can
// name its JSON pointer and nesting can be cut off before it gets too deep.
class TrackingSax {
public:
    TrackingSax(ContentValue& root, std::size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(ContentValue()); }
    bool boolean(bool v) { return Put(ContentValue(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(ContentValue(static_cast<std::int64_t>(v))); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(ContentValue(static_cast<std::uint64_t>(v))); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(ContentValue(v)); }
    bool string(Json::string_t& v) { return Put(ContentValue(std::move(v))); }
    bool binary(Json::binary_t&) { return false; } // not produced by JSON text

    bool start_object(std::size_t) { return EnterContainer(false); }
    bool key(Json::string_t& k) {
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return EnterContainer(true); }
    bool end_array() {
        frames_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        pointer_ = Pointer(true);
        // nlohmann's out_of_range 406 is the only number error: a literal beyond the double range.
        if (e.id == 406) {
            message_ = "a number beyond the range of a double";
        } else {
            std::string what = e.what();
            std::size_t tagEnd = what.find("] ");
            message_ = "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
        }
        return false;
    }

    [[nodiscard]] const std::string& Message() const { return message_; }
    [[nodiscard]] const std::string& ErrorPointer() const { return pointer_; }

private:
    struct Frame {
        ContentValue* value = nullptr;
        bool isArray = false;
        std::size_t nextIndex = 0;
        std::string key;
    };

    // Adds a value where the parser is: the root, the next element, or the member just named.
    // A container's own slot does not move while it is being filled, since its parent only grows
    // once it is complete.
    ContentValue* Place(ContentValue v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.isArray) {
            ++f.nextIndex;
            return &f.value->Append(std::move(v));
        }
        return &f.value->Set(f.key, std::move(v));
    }

    bool Put(ContentValue v) {
        Place(std::move(v));
        return true;
    }

    bool EnterContainer(bool isArray) {
        if (frames_.size() >= maxDepth_) {
            if (!frames_.empty() && frames_.back().isArray) ++frames_.back().nextIndex;
            pointer_ = Pointer(false);
            message_ = "nested deeper than " + std::to_string(maxDepth_) + " levels of arrays and objects";
            return false;
        }
        ContentValue* slot = Place(isArray ? ContentValue::EmptyArray() : ContentValue::EmptyObject());
        frames_.push_back({slot, isArray, 0, {}});
        return true;
    }

    // The pointer of the value being read; `pending` names the innermost array's element that
    // has not started yet (a value that failed to parse).
    [[nodiscard]] std::string Pointer(bool pending) const {
        std::string out;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.isArray) {
                const bool innermost = i + 1 == frames_.size();
                std::size_t index = (pending && innermost) || f.nextIndex == 0 ? f.nextIndex : f.nextIndex - 1;
                out += "/" + std::to_string(index);
            } else {
                out = JsonPointerChild(out, f.key);
            }
        }
        return out;
    }

    ContentValue& root_;
    std::size_t maxDepth_;
    std::vector<Frame> frames_;
    std::string message_;
    std::string pointer_;
};

} // namespace

std::string JsonPointerChild(const std::string& parent, std::string_view key) {
    std::string out = parent + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::optional<ContentValue> ParseContentJson(std::string_view text, const std::string& file, ContentReport& report,
                                             std::size_t maxDepth) {
    ContentValue root;
    TrackingSax sax(root, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception& e) {
        // The parser throws for sizes it cannot hold; the text is unusable all the same.
        report.Add(file, "", std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
    if (!ok) {
        report.Add(file, sax.ErrorPointer(), sax.Message().empty() ? "not valid JSON" : sax.Message());
        return std::nullopt;
    }
    return root;
}

} // namespace Platform
