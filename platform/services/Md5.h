#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

/// The 16-byte MD5 digest of `bytes` (RFC 1321). Used to name downloads in the bundle cache, not
/// for security.
[[nodiscard]] std::array<std::uint8_t, 16> Md5(std::string_view bytes);

/// The MD5 digest as 32 lower-case hex digits.
[[nodiscard]] std::string Md5Hex(std::string_view bytes);

} // namespace Platform
