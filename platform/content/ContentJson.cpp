#include "platform/content/ContentJson.h"

#include <vector>

namespace Platform {
namespace {

using Json = nlohmann::json;

// Builds the document as nlohmann's own DOM reader does, and keeps track of where it is so that
// an error can name its JSON pointer and nesting can be cut off before it gets too deep.
class TrackingSax {
public:
    TrackingSax(Json& root, std::size_t maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return EnterValue() && dom_.null(); }
    bool boolean(bool v) { return EnterValue() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return EnterValue() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return EnterValue() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return EnterValue() && dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return EnterValue() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return EnterValue() && dom_.binary(v); }

    bool start_object(std::size_t n) { return EnterContainer(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return EnterContainer(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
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
        bool isArray = false;
        std::size_t nextIndex = 0;
        std::string key;
    };

    bool EnterValue() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().nextIndex;
        return true;
    }

    bool EnterContainer(bool isArray) {
        EnterValue();
        if (frames_.size() >= maxDepth_) {
            pointer_ = Pointer(false);
            message_ = "nested deeper than " + std::to_string(maxDepth_) + " levels of arrays and objects";
            return false;
        }
        frames_.push_back({isArray, 0, {}});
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

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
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

std::optional<nlohmann::json> ParseContentJson(std::string_view text, const std::string& file, ContentReport& report,
                                               std::size_t maxDepth) {
    Json root;
    TrackingSax sax(root, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception& e) {
        // The DOM builder throws for sizes it cannot hold; the text is unusable all the same.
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
