#pragma once

#include <string_view>

namespace Tovanel::Framework {

/// Small toolbox operations of the framework.
class Helpers {
public:
    Helpers() = delete;

    /// True (and errorMessage logged at error level) when testObject is null; false otherwise.
    [[nodiscard]] static bool CheckIfNull(const void* testObject, std::string_view errorMessage);
    /// Stores 1 (true) or 0 (false) under key in the preference store.
    static void SetPlayerPrefsBool(std::string_view key, bool value);
    /// True exactly when the integer stored under key is 1 (a missing key reads 0).
    [[nodiscard]] static bool GetPlayerPrefsBool(std::string_view key);
};

} // namespace Tovanel::Framework
