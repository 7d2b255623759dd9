#include "platform/services/PlayerJson.h"

namespace Platform {

std::optional<nlohmann::json> ParsePlayerJson(std::string_view text, std::string& error) {
    bool tooDeep = false;
    // The parser and the value's destruction work without recursion; the callback only keeps
    // the value from growing past the limit, and what lies below is dropped as it is read.
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (depth >= kMaxPlayerJsonDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                             event == nlohmann::json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    try {
        nlohmann::json value = nlohmann::json::parse(text, limitDepth);
        if (tooDeep) {
            error = "arrays and objects nest deeper than " + std::to_string(kMaxPlayerJsonDepth) + " levels";
            return std::nullopt;
        }
        return value;
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's messages start with "[json.exception.parse_error.101] "; the rest names the place.
        std::string what = e.what();
        if (!what.empty() && what.front() == '[') {
            std::size_t end = what.find("] ");
            if (end != std::string::npos) what = what.substr(end + 2);
        }
        error = what;
        return std::nullopt;
    }
}

} // namespace Platform
