#pragma once

#include "framework/core/MonoListener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tovanel::ILVO {

/// Developer shortcut for devices with a keyboard: type a level number, press Return, and the
/// game manager starts the level with that levelIndex (locked or not). Return with nothing
/// usable typed only forgets the digits; a number no level has does nothing.
class Cheats final : public Framework::MonoListener {
public:
    /// Subscribes to frame ticks.
    void Awake() override;
    /// Collects this frame's typed number and acts on Return.
    void OnUpdate() override;

    /// A whole number as the shortcut reads it: optional sign, decimal digits, white space
    /// around; std::nullopt for anything else or a value outside 32 bits.
    [[nodiscard]] static std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

    std::string levelNumber; ///< the digits typed so far
};

} // namespace Tovanel::ILVO
