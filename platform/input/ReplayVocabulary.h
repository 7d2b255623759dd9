#pragma once

#include "platform/input/InputTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace Platform::ReplayText {

/// The words a replay file uses for touch actions and keys, read and written alike.
[[nodiscard]] std::optional<TouchAction> TouchActionNamed(std::string_view word);
[[nodiscard]] const char* TouchActionWord(TouchAction action);
[[nodiscard]] std::optional<Key> KeyNamed(std::string_view word);
[[nodiscard]] const char* KeyWord(Key key);

} // namespace Platform::ReplayText
