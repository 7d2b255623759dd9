/*
 * Converts between a version's 16 bytes and its hex text. Parse checks the length first, then
 * turns each digit into four bits through HexValue; ToString walks the bytes in the same order, so
 * upper-case input comes back in lower case.
 */
#include "platform/services/BundleVersion.h"

#include <algorithm>

namespace Platform {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<BundleVersion> BundleVersion::Parse(std::string_view text, std::string& error) {
    if (text.empty()) return BundleVersion();
    if (text.size() != 32) {
        error = "bundle version '" + std::string(text) + "' has " + std::to_string(text.size()) +
                " characters, expected 32 hex digits";
        return std::nullopt;
    }
    Bytes bytes{};
    for (std::size_t i = 0; i < 32; ++i) {
        int value = HexValue(text[i]);
        if (value < 0) {
            error = "bundle version '" + std::string(text) + "' has a non-hex character at position " +
                    std::to_string(i + 1);
            return std::nullopt;
        }
        // The first digit of a pair is shifted up when the second arrives: "a7" gives 0x0a, then
        // 0xa0 | 7 = 0xa7. This relies on the bytes starting at zero.
        bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] << 4 | value);
    }
    return BundleVersion(bytes);
}

std::string BundleVersion::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : bytes_) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

bool BundleVersion::IsZero() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace Platform
