#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

/// The CRC-32 (IEEE 802.3, as in zip and PNG) of `bytes`; asset bundles are checked against it.
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes);

} // namespace Platform
