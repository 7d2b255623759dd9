#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

/// The 16-byte MD5 digest of `bytes` (RFC 1321). Used to name downloads in the bundle cache, not
/// for security. Our own rather than libcrypto's: OpenSSL 3 deprecates its one-shot MD5, and the
/// game links no OpenSSL of its own (curl brings it on the desktop only, the web build has none).
[[nodiscard]] std::array<std::uint8_t, 16> Md5(std::string_view bytes);

/// The MD5 digest as 32 lower-case hex digits.
[[nodiscard]] std::string Md5Hex(std::string_view bytes);

} // namespace Platform
