/*
 * Settles the reduced-motion question from the override, else from the environment text, and falls
 * back to false.
 */
#include "platform/services/DeviceMotionPreference.h"

#include "platform/services/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace Platform {

std::optional<bool> DeviceMotionPreference::FromText(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, so characters pass as unsigned; "ON" matches "on",
    // but " on" with a space matches nothing.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
    if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

bool DeviceMotionPreference::PrefersReducedMotion() const {
    // Tests whether an override is present, not its value, so an override of false beats a
    // variable set to "1".
    if (override_) return *override_;
    const char* text = std::getenv(kVariable);
    if (!text || !*text) return false;
    const auto reduce = FromText(text);
    if (!reduce) {
        Log::Warning(std::string(kVariable) + ": \"" + text + "\" is neither on (1, true, yes) nor off (0, false, no)");
    }
    return reduce.value_or(false);
}

} // namespace Platform
