#pragma once

#include <optional>
#include <string_view>

namespace Platform {

/// Whether the device asks for less motion on screen. On the desktop the environment variable
/// ILVO_REDUCE_MOTION says so ("1", "true", "yes" or "on"; "0", "false", "no" or "off" say no);
/// a build for a browser asks the browser's reduced-motion media query.
class DeviceMotionPreference {
public:
    static constexpr const char* kVariable = "ILVO_REDUCE_MOTION";

    /// Looked up afresh at every call.
    [[nodiscard]] bool PrefersReducedMotion() const;

    /// Makes PrefersReducedMotion report `reduce` regardless of the device (tests).
    void SetOverride(bool reduce) { override_ = reduce; }
    void ClearOverride() { override_.reset(); }

    /// Reads the variable's text: true, false, or nothing when it says neither.
    [[nodiscard]] static std::optional<bool> FromText(std::string_view text);

private:
    std::optional<bool> override_;
};

} // namespace Platform
